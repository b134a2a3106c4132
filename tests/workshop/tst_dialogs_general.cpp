/*
 * Tests the dialog with a test's general settings: its texts, its switches and how many questions
 * are asked. A callback queued with onNextModal acts on the controls as a user would, while edit()
 * waits for the dialog to close. After that the stored settings are checked on confirming, and the
 * whole test is compared with a copy where nothing may change. The number of asked questions is
 * shown in one control and changed through another, and its range depends on the test being
 * edited.
 */
#include "TestRunner.h"
#include "TestFixtures.h"
#include "tst_dialogs_support.h"

#include "workshop/GeneralOptionsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace dialogtests;

namespace {

// Enters the text through key events, so limits of the field such as its greatest length apply as
// they do for a user.
void retype(QWidget *dialog, const QString &name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// The count is changed through the "UpDown" spin box but read from this field, so the tests also
// check that the two stay linked.
QString shownCount(QWidget *dialog)
{
    return child<QLineEdit>(dialog, "OptShow")->text();
}

}  // namespace

// "Основные настройки теста".
class GeneralOptionsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWritesEveryControlBack()
    {
        TKVTest test = testWithQuestions(5);
        test.Header.Details.AskCount = 2;
        TFGeneralOpt dialog;
        onNextModal([](QWidget *modal) {
            QCOMPARE(modal->objectName(), u"FGeneralOpt"_qs);
            QCOMPARE(modal->windowTitle(), u"Основные настройки теста"_qs);
            retype(modal, "OptName", u"Физика, 9 класс"_qs);
            retype(modal, "OptAuthor", u"И. И. Петров"_qs);
            retype(modal, "YourMark", u"Итог:"_qs);
            // Each click flips a box, so the flags expected below are the opposites of what
            // testWithQuestions sets. Changing those starting values changes these expectations.
            child<QCheckBox>(modal, "AllowEducationMode")->click();
            child<QCheckBox>(modal, "AllowPropusk")->click();
            child<QCheckBox>(modal, "AllowWelcomeScreen")->click();
            child<QCheckBox>(modal, "OptShuffle")->click();
            child<QCheckBox>(modal, "OptShuffleQuestion")->click();
            // One step up from the AskCount of 2 set above.
            QTest::keyClick(child<QSpinBox>(modal, "UpDown"), Qt::Key_Up);
            QCOMPARE(shownCount(modal), u"3"_qs);
            saveScreenshot(modal, "general");
            click(modal, "BtnOk");
        });
        QVERIFY(dialog.edit(test));
        const TTestDetails &d = test.Header.Details;
        QCOMPARE(d.Name, cp1251::fromUnicode(u"Физика, 9 класс"_qs));
        QCOMPARE(d.Author, cp1251::fromUnicode(u"И. И. Петров"_qs));
        QCOMPARE(d.MarkCaption, cp1251::fromUnicode(u"Итог:"_qs));
        QCOMPARE(test.Header.Security.AllowEducation, false);
        QCOMPARE(d.AllowSkip, true);
        QCOMPARE(d.ShowWelcome, false);
        QCOMPARE(d.ShuffleQuestions, true);
        QCOMPARE(d.ShuffleAnswers, false);
        QCOMPARE(d.AskCount, quint16(3));
    }

    void cancelWritesNothing()
    {
        TKVTest test = makeSampleTest();
        const TKVTest before = test;
        TFGeneralOpt dialog;
        onNextModal([](QWidget *modal) {
            retype(modal, "OptName", u"другое"_qs);
            child<QCheckBox>(modal, "AllowPropusk")->click();
            QTest::keyClick(child<QSpinBox>(modal, "UpDown"), Qt::Key_Up);
            // Escape must discard the changes just as the Cancel button does.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test, before);
    }

    void confirmingUnchangedKeepsEverySetting_data()
    {
        QTest::addColumn<bool>("flags");
        QTest::newRow("all on") << true;
        QTest::newRow("all off") << false;
    }

    void confirmingUnchangedKeepsEverySetting()
    {
        QFETCH(bool, flags);
        TKVTest test = makeSampleTest();
        TTestDetails &d = test.Header.Details;
        // The flags are all on or all off, so a control that ignores the stored value and shows a
        // fixed state fails in one of the two runs.
        d.AllowSkip = d.ShowWelcome = d.ShuffleQuestions = d.ShuffleAnswers = flags;
        test.Header.Security.AllowEducation = flags;
        // The asked count is put at either end of its range, the full number of questions or 0.
        d.AskCount = flags ? d.QuestionCount : 0;
        const TKVTest before = test;
        TFGeneralOpt dialog;
        // Return in the name field confirms the dialog without any control having been touched.
        onNextModal([](QWidget *modal) { QTest::keyClick(child<QLineEdit>(modal, "OptName"), Qt::Key_Return); });
        QVERIFY(dialog.edit(test));
        // Comparing the whole test also catches a setting that is changed merely by being shown
        // and written back.
        QCOMPARE(test, before);
    }

    void askedCountRunsFromZeroToTheQuestionCount()
    {
        TKVTest test = testWithQuestions(20);
        TFGeneralOpt dialog;
        onNextModal([](QWidget *modal) {
            auto *upDown = child<QSpinBox>(modal, "UpDown");
            QCOMPARE(shownCount(modal), u"0"_qs);
            QCOMPARE(child<QLabel>(modal, "LCount")->text(), u"20"_qs);
            QCOMPARE(upDown->minimum(), 0);
            QCOMPARE(upDown->maximum(), 20);
            // The count is already at its minimum, so the step down must leave it at 0.
            QTest::keyClick(upDown, Qt::Key_Down);
            QCOMPARE(shownCount(modal), u"0"_qs);
            // Page Up moves a spin box by ten steps: 0 to 10, then 10 to 20. The single step after
            // that must stop at the maximum.
            QTest::keyClick(upDown, Qt::Key_PageUp);
            QCOMPARE(shownCount(modal), u"10"_qs);
            QTest::keyClick(upDown, Qt::Key_PageUp);
            QTest::keyClick(upDown, Qt::Key_Up);
            QCOMPARE(shownCount(modal), u"20"_qs);
            // The number itself can't be typed.
            typeText(child<QLineEdit>(modal, "OptShow"), u"7"_qs);
            QCOMPARE(shownCount(modal), u"20"_qs);
            click(modal, "BtnOk");
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Details.AskCount, quint16(20));
    }

    void theRangeFollowsEachTest()
    {
        // One dialog serves both tests, so limits set for the first must not remain for the
        // second.
        TFGeneralOpt dialog;
        TKVTest small = testWithQuestions(3);
        onNextModal([](QWidget *modal) { click(modal, "BtnCancel"); });
        dialog.edit(small);
        TKVTest large = testWithQuestions(12);
        // 9 is above the first test's maximum of 3. A spin box cuts values to its current range,
        // so the new maximum has to be set before the value, or 3 would be shown.
        large.Header.Details.AskCount = 9;
        onNextModal([](QWidget *modal) {
            QCOMPARE(child<QSpinBox>(modal, "UpDown")->maximum(), 12);
            QCOMPARE(shownCount(modal), u"9"_qs);
            click(modal, "BtnCancel");
        });
        QVERIFY(!dialog.edit(large));
    }

    void theNameIsAtMost255Characters()
    {
        TKVTest test = testWithQuestions(1);
        TFGeneralOpt dialog;
        onNextModal([](QWidget *modal) {
            // Of the 300 letters typed, the field keeps 255. Each is the single byte 0xFF in
            // Windows-1251, so the stored name is 255 bytes long.
            retype(modal, "OptName", QString(300, QChar(u'я')));
            click(modal, "BtnOk");
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Details.Name, QByteArray(255, char(0xFF)));
    }
};

KELVRA_REGISTER_TEST(GeneralOptionsDialogTest)
#include "tst_dialogs_general.moc"
