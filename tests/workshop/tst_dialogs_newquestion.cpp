/*
 * Drives the dialog for choosing a question type with real clicks and key presses, then checks the
 * hint, the result of exec() and the kind reported after closing. The modal cases first hand a
 * lambda to onNextModal and then call exec(), since exec() blocks until the window closes; the
 * lambda works on the open window and ends by closing it. Widgets are found by object name, so
 * renaming one in the dialog breaks these tests.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "workshop/NewQuestionDialog.h"

#include <QLabel>
#include <QListWidget>

using namespace dialogtests;

namespace {

// The kind doubles as the row number, so the list order has to match the qk constants.
// visualItemRect answers in viewport coordinates, which is why the viewport gets the click and not
// the list itself.
void clickKind(QWidget *dialog, int kind)
{
    auto *list = child<QListWidget>(dialog, "MList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kind)).center());
}

QString hintOf(QWidget *dialog)
{
    return child<QLabel>(dialog, "MHint")->text();
}

}  // namespace

// "Новый вопрос".
class NewQuestionDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheFirstKindAndThePrompt()
    {
        TFNewQ dialog;
        QCOMPARE(dialog.objectName(), u"FNewQ"_qs);
        QCOMPARE(dialog.windowTitle(), u"Новый вопрос"_qs);
        // The first kind counts as selected from the start, while the hint still shows the prompt
        // and not the text of that kind.
        QCOMPARE(dialog.selectedKind(), int(qkRadio));
        QCOMPARE(hintOf(&dialog), u"Выберите тип вопроса."_qs);
        auto *list = child<QListWidget>(&dialog, "MList");
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(4)->text(), u"Последовательность действий"_qs);
    }

    void choosingAKindShowsItsHintAndOkAddsIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("hint");
        QTest::newRow("single choice") << 0 << u"Вопрос подразумевает один правильный вариант ответа."_qs;
        QTest::newRow("multiple choice") << 1 << u"Правильными ответами на вопрос являются несколько вариантов."_qs;
        QTest::newRow("matching") << 2 << u"Вопрос подразумевает попарное сопоставление элементов"_qs;
        QTest::newRow("typed answer") << 3 << u"Вопрос подразумевает самостоятельный ввод ответа"_qs;
        QTest::newRow("ordering") << 4
                                  << u"Вопрос подразумевает установку правильного порядка следования элементов"_qs;
    }

    void choosingAKindShowsItsHintAndOkAddsIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, hint);
        TFNewQ dialog;
        onNextModal([&](QWidget *modal) {
            QCOMPARE(modal, &dialog);
            clickKind(modal, kind);
            QCOMPARE(hintOf(modal), hint);
            saveScreenshot(modal, "newquestion");
            click(modal, "BtnOk");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedKind(), kind);
    }

    void okWithoutAKindAsksForOneAndStaysOpen()
    {
        TFNewQ dialog;
        onNextModal([](QWidget *modal) {
            // clearSelection() leaves the current row where it was, so the dialog must go by the
            // selection and not by the current row to notice that nothing is chosen.
            child<QListWidget>(modal, "MList")->clearSelection();
            click(modal, "BtnOk");
            QVERIFY(modal->isVisible());
            QCOMPARE(hintOf(modal), u"Вы должны выбрать тип вопроса"_qs);
            // OK has been refused, so something else must close the window or exec() would not
            // return.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.selectedKind(), -1);
    }

    void enterConfirmsAndEscapeCancels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void enterConfirmsAndEscapeCancels()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        TFNewQ dialog;
        onNextModal([&](QWidget *modal) {
            clickKind(modal, qkEnter);
            // The key goes to the list, not to the dialog: the list has to let Enter and Esc
            // through.
            QTest::keyClick(child<QListWidget>(modal, "MList"), Qt::Key(key));
        });
        QCOMPARE(dialog.exec(), result);
    }

    void keepsTheLastChoiceBetweenUses()
    {
        // One dialog object is run twice. The choice made before Cancel must still be there, hint
        // included, when it opens again.
        TFNewQ dialog;
        onNextModal([](QWidget *modal) {
            clickKind(modal, qkSopost);
            click(modal, "BtnCancel");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        onNextModal([](QWidget *modal) {
            QCOMPARE(hintOf(modal), u"Вопрос подразумевает попарное сопоставление элементов"_qs);
            click(modal, "BtnOk");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedKind(), int(qkSopost));
    }
};

KELVRA_REGISTER_TEST(NewQuestionDialogTest)
#include "tst_dialogs_newquestion.moc"
