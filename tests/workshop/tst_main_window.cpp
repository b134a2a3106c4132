/*
 * Tests the workshop's main window from the author's side: adding, moving and deleting questions,
 * storing what is typed, saving, opening, closing and previewing. A test triggers actions and
 * buttons by name, then compares the widgets with the document behind them. Answers to message
 * boxes and file dialogs are queued before the action that asks for them, and a final unexpected()
 * of 0 shows that nothing else was asked. The modified mark runs through many tests, since it
 * decides whether the author is asked before work is replaced. The second class covers starting
 * up, with a test on the command line and with a saved layout.
 */
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"
#include "WorkshopTestHelpers.h"
#include "common/Cp1251.h"
#include "common/Lines.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"
#include "richtext/PlainText.h"
#include "workshop/FoldPanel.h"
#include "workshop/AnswerPanels.h"
#include "workshop/CheckWindow.h"
#include "workshop/QuestionTextEditor.h"
#include "workshop/WorkshopApp.h"
#include "workshop/core/Messages.h"
#include "workshop/core/QuestionList.h"

#include <QCloseEvent>
#include <QDir>
#include <functional>
#include <unistd.h>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace {

// A missing label gives a text with its name in it, so the comparison fails with a readable
// message instead of a null pointer.
QString label(const WorkshopFixture &f, const char *name)
{
    auto *l = f.child<QLabel>(name);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// The plain text of a stored question text, paragraph ends dropped.
QString richtextPlain(const QByteArray &rtf)
{
    // trimmed() strips spaces at both ends as well, so texts that differ only there compare as
    // equal.
    return richtext::rtfPlainText(rtf).trimmed();
}

// Types into the question text as the author does.
void typeQuestion(WorkshopFixture &f, const QString &text)
{
    QTextEdit *editor = f.window->questionEditor()->editor();
    editor->setFocus();
    typeText(editor, text);
}

// A test of n typed-answer questions whose texts are "1", "2", ...
void addNumberedQuestions(WorkshopFixture &f, int n)
{
    // A newly added question is the one on show, so the typing lands in it. Afterwards the last
    // question stays current, and callers click SBFirst when they need a known position.
    for (int i = 0; i < n; ++i) {
        f.trigger("AEnterNew");
        typeQuestion(f, QString::number(i + 1));
    }
}

// Types into a memo as the author does, pressing Enter for every line break.
void typeLines(QWidget *memo, const QString &text)
{
    memo->setFocus();
    // Sent one character at a time, so the memo sees a real Enter key and not a line break inside
    // pasted text.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(memo, Qt::Key_Return);
        else
            typeText(memo, QString(c));
    }
}

// What the memo of the first question was stored into.
QByteArray storedMemo(const TKVTest &test, const QString &memo)
{
    // Maps the widget's name to the field it is stored in. value(0) yields an empty item when the
    // list is empty, so a question that was not stored shows as a failed comparison and not as a
    // failed index.
    const TQuestions &q = test.Questions;
    if (memo == QLatin1String("MSopSource"))
        return q.Sopost.value(0).Left;
    if (memo == QLatin1String("MSopDest"))
        return q.Sopost.value(0).Right;
    if (memo == QLatin1String("MEnter"))
        return q.Enter.value(0).Answers;
    if (memo == QLatin1String("MHint"))
        return q.QuestionTable.value(0).Hint;
    // Any other name ends here, so a new memo needs its own branch above or it would be compared
    // with the comment.
    return q.QuestionTable.value(0).Comment;
}

// Reads the editor on screen and not the document, so it shows whether navigation really changed
// the view.
QString shownQuestionText(const WorkshopFixture &f)
{
    return f.window->questionEditor()->editor()->toPlainText();
}

}  // namespace

// Each test makes its own WorkshopFixture, with a window and folder of its own, so files and marks
// from one test do not reach the next.
class WorkshopMainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheStartPanel()
    {
        WorkshopFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Конструктор тестов"));
        // isVisibleTo tells whether the panel would be seen if the window were open. isVisible
        // would be false for everything here, as the window has not been shown.
        QVERIFY(!f.child<QWidget>("PQuestion")->isVisibleTo(f.window.get()));
        QVERIFY(f.child<QWidget>("FrActions")->isVisibleTo(f.window.get()));
        QVERIFY(!f.window->action("ARunTest")->isEnabled());
        QCOMPARE(label(f, "LMaxQuestion"), QStringLiteral("0"));
    }

    void newQuestionByKindShowsItsPanel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("panel");
        QTest::newRow("single") << "ASingleNew" << "PanelRadioCheck";
        QTest::newRow("multiple") << "AFewNew" << "PanelRadioCheck";
        QTest::newRow("matching") << "ACompareNew" << "PanelSopost";
        QTest::newRow("typed") << "AEnterNew" << "PanelEnter";
        QTest::newRow("ordering") << "ASortNew" << "PanelSort";
    }
    void newQuestionByKindShowsItsPanel()
    {
        QFETCH(QString, action);
        QFETCH(QString, panel);
        WorkshopFixture f;
        // The temporary from toLatin1() lives until the end of the full expression, so the pointer
        // is valid during the call but must not be kept in a variable.
        f.trigger(action.toLatin1().constData());
        QVERIFY(f.window->isModified());
        QVERIFY(f.child<QWidget>("PQuestion")->isVisibleTo(f.window.get()));
        QVERIFY(f.child<QWidget>(panel.toLatin1().constData())->isVisibleTo(f.window.get()));
        QCOMPARE(label(f, "LTecQuestion"), QStringLiteral("1"));
        QCOMPARE(label(f, "LMaxQuestion"), QStringLiteral("1"));
        QVERIFY(f.window->action("ARunTest")->isEnabled());
    }

    void newQuestionDialog()
    {
        WorkshopFixture f;
        onNextModal([](QWidget *dialog) {
            auto *kinds = dialog->findChild<QListWidget *>(QStringLiteral("MList"));
            // Rows count from 0, so this is the fourth kind in the list, and the question made
            // from it must be qkEnter.
            kinds->setCurrentRow(3);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        f.trigger("ANewQuestion");
        QCOMPARE(f.window->document().Questions.QuestionTable.size(), 1);
        QCOMPARE(int(f.window->document().Questions.QuestionTable[0].Kind), int(qkEnter));

        // Escape leaves the dialog without a choice, so the count stays at the 1 question made
        // above.
        onNextModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        f.trigger("ANewQuestion");
        QCOMPARE(f.window->document().Questions.QuestionTable.size(), 1);
    }

    void navigation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("to");
        // Positions count from 0. The long steps move by ten and stop at the ends: from 7 back
        // gives -3, held at 0; from 11 back gives 1; from 5 on gives 15, held at 11, the last of
        // 12.
        QTest::newRow("first") << 12 << 7 << "SBFirst" << 0;
        QTest::newRow("back ten from 7") << 12 << 7 << "SBPrev10" << 0;
        QTest::newRow("back ten from 11") << 12 << 11 << "SBPrev10" << 1;
        QTest::newRow("back at the start") << 12 << 0 << "SBPrev" << 0;
        QTest::newRow("back") << 12 << 5 << "SBPrev" << 4;
        QTest::newRow("next") << 12 << 5 << "SBNext" << 6;
        QTest::newRow("next at the end") << 12 << 11 << "SBNext" << 11;
        QTest::newRow("ten on near the end") << 12 << 5 << "SBNext20" << 11;
        // With 30 questions the step is not cut short, which shows that SBNext20 moves by ten: 0
        // becomes 10.
        QTest::newRow("ten on") << 30 << 0 << "SBNext20" << 10;
        QTest::newRow("last") << 12 << 3 << "SBLast" << 11;
    }
    void navigation()
    {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(QString, button);
        QFETCH(int, to);
        WorkshopFixture f;
        addNumberedQuestions(f, count);
        f.window->ShowQuestion(-1);
        // Go to the starting question through the buttons: first, then step.
        f.click("SBFirst");
        for (int i = 0; i < from; ++i)
            f.click("SBNext");
        QCOMPARE(f.window->currentIndex(), from);
        f.click(button.toLatin1().constData());
        QCOMPARE(f.window->currentIndex(), to);
        // Question texts are their own 1-based numbers, so position 4 must show "5" in the editor
        // and in the label alike.
        QCOMPARE(shownQuestionText(f), QString::number(to + 1));
        QCOMPARE(label(f, "LTecQuestion"), QString::number(to + 1));
    }

    void typedTextSurvivesNavigation()
    {
        WorkshopFixture f;
        f.trigger("ACompareNew");
        auto *left = f.child<QPlainTextEdit>("MSopSource");
        auto *right = f.child<QPlainTextEdit>("MSopDest");
        // Texts are set without a line end after the last line; the stored form checked at the end
        // has one.
        left->setPlainText(QStringLiteral("Москва\nПариж"));
        right->setPlainText(QStringLiteral("Россия\nФранция"));
        f.child<QPlainTextEdit>("MHint")->setPlainText(QStringLiteral("Столицы"));
        f.child<QSpinBox>("CounterPrice")->setValue(3);
        // Adding another question leaves the first one, and that is the moment its widgets have to
        // be stored.
        f.trigger("AEnterNew");
        // The matching memo may keep its old text only while it is hidden, because the question
        // now on show is of another kind.
        QVERIFY(left->toPlainText() != QStringLiteral("Москва\nПариж") || !left->isVisibleTo(f.window.get()));
        f.click("SBFirst");
        QCOMPARE(left->toPlainText(), QStringLiteral("Москва\nПариж"));
        QCOMPARE(right->toPlainText(), QStringLiteral("Россия\nФранция"));
        QCOMPARE(f.child<QPlainTextEdit>("MHint")->toPlainText(), QStringLiteral("Столицы"));
        QCOMPARE(f.child<QSpinBox>("CounterPrice")->value(), 3);
        const TKVTest &test = f.window->document();
        // The document is checked besides the widgets: line breaks become CR LF, and the last line
        // gets one as well.
        QCOMPARE(test.Questions.Sopost[0].Left, cp1251::fromUnicode(QStringLiteral("Москва\r\nПариж\r\n")));
        QCOMPARE(int(test.Questions.QuestionTable[0].Price), 3);
    }

    void duplicateDeleteAndMoveKeepTheTableConsistent()
    {
        WorkshopFixture f;
        addNumberedQuestions(f, 4);
        f.click("SBFirst");
        f.click("SBNext");
        f.click("SBNext");  // question 3
        f.trigger("ADoubleQuestion");
        // The copy goes to the end, not beside its source: with four questions it lands at
        // position 4 and becomes current.
        QCOMPARE(f.window->currentIndex(), 4);
        QCOMPARE(shownQuestionText(f), QStringLiteral("3"));
        QCOMPARE(f.window->document().Questions.Enter.size(), 5);

        f.click("SBFirst");
        f.trigger("ADelQuestion");  // removes "1"; "2" shows at the same position
        QCOMPARE(f.window->currentIndex(), 0);
        QCOMPARE(shownQuestionText(f), QStringLiteral("2"));
        // Four questions and one copy make five; the deletion leaves four.
        QCOMPARE(label(f, "LMaxQuestion"), QStringLiteral("4"));

        // Forward means towards the end. The texts stand as 2, 3, 4, 3 after the deletion, and
        // moving the first one on gives 3, 2, 4, 3, with the moved question still current.
        f.trigger("AQFront");
        QCOMPARE(f.window->currentIndex(), 1);
        QCOMPARE(shownQuestionText(f), QStringLiteral("2"));
        QStringList order;
        for (int i = 0; i < questionlist::questionCount(f.window->document()); ++i)
            order.append(richtextPlain(QuestionRichText(f.window->document(), i)));
        QCOMPARE(order, QStringList({"3", "2", "4", "3"}));
        // Table entries refer to Enter by index, so removing a question must also lower the
        // indexes above it. One left unadjusted would point past the end of the four remaining
        // items.
        for (const TQuestionTableItem &entry : f.window->document().Questions.QuestionTable)
            QVERIFY(entry.Index < f.window->document().Questions.Enter.size());
    }

    void movingPastTheEndsChangesNothing_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("first back") << false;
        QTest::newRow("last forward") << true;
    }
    void movingPastTheEndsChangesNothing()
    {
        QFETCH(bool, forward);
        WorkshopFixture f;
        // Two questions, so a move in the other direction would be possible; only the one past the
        // end must do nothing.
        f.trigger("AEnterNew");
        f.trigger("AEnterNew");
        forward ? f.click("SBLast") : f.click("SBFirst");
        // Make the document unmodified as a saved one is.
        f.messages->queueFile(f.folder + QStringLiteral("t.test"));
        f.trigger("ASaveAs");
        QVERIFY(!f.window->isModified());
        const int before = f.window->currentIndex();
        // A move that changes nothing must not set the mark either, or the author would be asked
        // to save an unchanged test.
        f.trigger(forward ? "AQFront" : "AQBack");
        QCOMPARE(f.window->currentIndex(), before);
        QVERIFY(!f.window->isModified());
    }

    void deletingTheOnlyQuestionShowsTheStartPanel()
    {
        WorkshopFixture f;
        f.trigger("ASingleNew");
        f.trigger("ADelQuestion");
        // With no question left the window returns to its starting state: no question panel, a
        // count of 0 and no test run.
        QVERIFY(!f.child<QWidget>("PQuestion")->isVisibleTo(f.window.get()));
        QCOMPARE(label(f, "LMaxQuestion"), QStringLiteral("0"));
        QVERIFY(!f.window->action("ARunTest")->isEnabled());
    }

    // Every edit of a question marks the test as changed, so that closing asks before losing it.
    void editsMarkTheTestModified_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("widget");
        QTest::newRow("question text") << "AEnterNew" << "REditor";
        QTest::newRow("typed answers") << "AEnterNew" << "MEnter";
        QTest::newRow("matching left") << "ACompareNew" << "MSopSource";
        QTest::newRow("matching right") << "ACompareNew" << "MSopDest";
        QTest::newRow("hint") << "AEnterNew" << "MHint";
        QTest::newRow("comment") << "AEnterNew" << "RCommentMemo";
        QTest::newRow("price") << "AEnterNew" << "CounterPrice";
    }
    void editsMarkTheTestModified()
    {
        QFETCH(QString, action);
        QFETCH(QString, widget);
        WorkshopFixture f;
        f.trigger(action.toLatin1().constData());
        // Adding the question has already set the mark, so the test is saved first; otherwise the
        // check at the end would pass without any edit.
        f.messages->queueFile(f.folder + QStringLiteral("t.test"));
        f.trigger("ASaveAs");
        QVERIFY(!f.window->isModified());
        QWidget *target = f.child<QWidget>(widget.toLatin1().constData());
        QVERIFY(target);
        // A spin box is set directly and the text widgets get a typed letter. QSpinBox reports a
        // value only when it changes, so 5 has to differ from a new question's price.
        if (auto *spin = qobject_cast<QSpinBox *>(target)) {
            spin->setValue(5);
        } else {
            target->setFocus();
            typeText(target, QStringLiteral("ж"));
        }
        QVERIFY(f.window->isModified());
    }

    // The file keeps CR LF line ends as the Windows edition writes them; an Enter after the
    // last item of a list adds no empty item.
    void memosAreStoredAsTheFileKeepsThem_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        // The lists of answers end in exactly one line end, whatever was typed after the last
        // item: "A, B" with two Enters is stored like "A, B" with one. An empty line between items
        // stays, since it keeps the two matching columns level.
        QTest::newRow("matching left, Enter at the end")
            << "ACompareNew" << "MSopSource" << "Москва\nПариж\n" << QByteArray("\xcc\xee\xf1\xea\xe2\xe0\r\n\xcf\xe0\xf0\xe8\xe6\r\n");
        QTest::newRow("matching right, two Enters at the end")
            << "ACompareNew" << "MSopDest" << "A\nB\n\n" << QByteArray("A\r\nB\r\n");
        QTest::newRow("matching, empty line between kept")
            << "ACompareNew" << "MSopDest" << "A\n\nB" << QByteArray("A\r\n\r\nB\r\n");
        QTest::newRow("typed answers, Enter at the end")
            << "AEnterNew" << "MEnter" << "4\nfour\n" << QByteArray("4\r\nfour\r\n");
        // Hint and comment are plain texts and not lists, so only the line ends are converted: no
        // CR LF is added after "B" in the hint, and the Enter typed in the comment is kept.
        QTest::newRow("hint on two lines") << "AEnterNew" << "MHint" << "A\nB" << QByteArray("A\r\nB");
        QTest::newRow("comment on two lines") << "AEnterNew" << "RCommentMemo" << "A\nB\n" << QByteArray("A\r\nB\r\n");
    }
    void memosAreStoredAsTheFileKeepsThem()
    {
        QFETCH(QString, action);
        QFETCH(QString, memo);
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        WorkshopFixture f;
        f.window->show();
        f.trigger(action.toLatin1().constData());
        auto *edit = f.child<QPlainTextEdit>(memo.toLatin1().constData());
        QVERIFY(edit);
        typeLines(edit, typed);
        // Writes the widgets of question 0 into the document directly, without leaving the
        // question first.
        f.window->StoreQuestion(0);
        QCOMPARE(storedMemo(f.window->document(), memo), stored);
    }

    // A file written with LF alone reads the same as one with CR LF.
    void memosReadEitherLineEnd_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
    }
    void memosReadEitherLineEnd()
    {
        QFETCH(QByteArray, lineEnd);
        WorkshopFixture f;
        TKVTest test;
        ResetTest(test);
        questionlist::AddQuestion(test, qkSopost);
        // The test is built without the window, so bare LF can get into the file, which typing in
        // the memos would not produce.
        test.Questions.QuestionTable[0].Hint = "A" + lineEnd + "B";
        test.Questions.Sopost[0].Left = "1" + lineEnd + "2" + lineEnd;
        const QString path = f.folder + QStringLiteral("ends.test");
        SaveTest(test, path);
        f.messages->queueFile(path);
        f.trigger("AOpen");
        QCOMPARE(f.child<QPlainTextEdit>("MHint")->toPlainText(), QStringLiteral("A\nB"));
        // The line end after "2" closes the item and is not shown as an empty third line.
        QCOMPARE(f.child<QPlainTextEdit>("MSopSource")->toPlainText(), QStringLiteral("1\n2"));
        // Storing again brings both variants to CR LF, so a file that came with LF alone is
        // changed to the usual form.
        f.window->StoreQuestion(0);
        QCOMPARE(f.window->document().Questions.QuestionTable[0].Hint, QByteArray("A\r\nB"));
        QCOMPARE(f.window->document().Questions.Sopost[0].Left, QByteArray("1\r\n2\r\n"));
    }

    void tickingAVariantMarksTheTestModified()
    {
        WorkshopFixture f;
        f.trigger("ASingleNew");
        f.messages->queueText(QStringLiteral("один"));
        f.messages->queueText(QStringLiteral("два"));
        f.trigger("RadioNewAskCmd");
        f.trigger("RadioNewAskCmd");
        f.messages->queueFile(f.folder + QStringLiteral("t.test"));
        f.trigger("ASaveAs");
        QVERIFY(!f.window->isModified());
        // Row 1 has been unticked since the save, so this is a real change of state; the mark must
        // follow from the tick alone, without typing.
        f.window->answerPanels()->radioList()->item(1)->setCheckState(Qt::Checked);
        QVERIFY(f.window->isModified());
    }

    void settingsDialogMarksTheTestModified()
    {
        WorkshopFixture f;
        f.trigger("AEnterNew");
        f.messages->queueFile(f.folder + QStringLiteral("t.test"));
        f.trigger("ASaveAs");
        onNextModal([](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("OptName"));
            name->setText(QStringLiteral("География"));
            // Enter on the dialog acts as OK, and the new name appears in the caption at once.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        f.trigger("AGeneral");
        QVERIFY(f.window->isModified());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Конструктор тестов -География"));

        f.messages->queueFile(f.folder + QStringLiteral("t.test"));
        f.trigger("ASave");
        QVERIFY(!f.window->isModified());
        // The dialog is opened again on a saved test and left by Escape: looking at the settings
        // is no change.
        onNextModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        f.trigger("AGeneral");
        QVERIFY(!f.window->isModified());
    }

    void closingAsksBeforeLosingChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        // The answer travels as an int in the data table and is cast back to ui::Answer when
        // queued.
        QTest::newRow("cancel keeps the program open") << int(ui::Answer::Cancel) << false << false;
        QTest::newRow("no closes without saving") << int(ui::Answer::No) << true << false;
        QTest::newRow("yes saves and closes") << int(ui::Answer::Yes) << true << true;
    }
    void closingAsksBeforeLosingChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        WorkshopFixture f;
        f.window->show();
        f.trigger("AEnterNew");
        const QString path = f.folder + QStringLiteral("closing.test");
        f.messages->queueAnswer(ui::Answer(answer));
        // A new test has no file name, so Yes leads to a save dialog. For No and Cancel nothing is
        // queued, and a save dialog opened by mistake would show up in unexpected().
        if (saved)
            f.messages->queueFile(path);
        QCloseEvent event;
        // sendEvent delivers the event before it returns, so the event can live on the stack and
        // its accepted flag can be read on the next line.
        QApplication::sendEvent(f.window.get(), &event);
        QCOMPARE(event.isAccepted(), closes);
        QCOMPARE(f.messages->texts().value(0), creatorText("sSaveTest"));
        QCOMPARE(QFileInfo::exists(path), saved);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // Yes at "save changes?" goes on only when the test was written; otherwise closing, New
    // and Open all stay on the document with the author's work in it.
    void failedSaveKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("reported");
        // An empty target stands for a cancelled save dialog, a relative one is placed under the
        // fixture's folder, and one with a leading slash is used as it is. The second column tells
        // whether a failed write adds a message.
        QTest::newRow("save as cancelled") << QString() << false;
        QTest::newRow("missing folder") << QStringLiteral("gone/test.test") << true;
        // No ordinary file can be created in /proc, even by root, so this row also holds where the
        // read-only folder has to be skipped.
        QTest::newRow("folder nobody may write into") << QStringLiteral("/proc/kelvra.test") << true;
        QTest::newRow("read-only folder") << QStringLiteral("readonly/test.test") << true;
    }
    void failedSaveKeepsTheDocument()
    {
        QFETCH(QString, target);
        QFETCH(bool, reported);
        WorkshopFixture f;
        if (target.startsWith(QStringLiteral("readonly/"))) {
            // Root is not bound by the permission bits, so the write would succeed and the test
            // would fail for no fault of the program.
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders");
            QVERIFY(QDir(f.folder).mkdir(QStringLiteral("readonly")));
            // Read and execute without write: the folder can be entered and listed, but no file
            // can be created in it.
            QVERIFY(QFile::setPermissions(f.folder + QStringLiteral("readonly"),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // nullopt is the cancelled dialog. Everything else becomes a full path, which is also used
        // at the end to check that no file appeared.
        const std::optional<QString> chosen = target.isEmpty() ? std::nullopt
                                              : target.startsWith(QLatin1Char('/')) ? std::optional(target)
                                                                                    : std::optional(f.folder + target);
        f.window->show();
        f.trigger("AEnterNew");
        typeQuestion(f, QStringLiteral("работа учителя"));
        // The three actions run one after another on the same document, so each has to leave the
        // text and the mark intact for the next. A failed check inside a lambda returns from that
        // lambda only.
        const std::function<void()> steps[] = {
            [&] {
                QCloseEvent event;
                QApplication::sendEvent(f.window.get(), &event);
                QVERIFY(!event.isAccepted());
            },
            [&] { f.trigger("ANew"); },
            [&] { f.trigger("AOpen"); },
        };
        for (const auto &step : steps) {
            // The boxes pile up over the steps, so the count before a step is kept and only those
            // after it are examined.
            const int boxesBefore = int(f.messages->boxes().size());
            f.messages->queueAnswer(ui::Answer::Yes);
            f.messages->queueFile(chosen);
            step();
            QCOMPARE(f.messages->pendingAnswers(), 0);  // no open dialog followed
            const QStringList shown = f.messages->texts().mid(boxesBefore);
            QCOMPARE(shown.value(0), creatorText("sSaveTest"));
            QCOMPARE(f.messages->boxes().value(boxesBefore + 1).kind, ui::ScriptedMessageService::Kind::SaveFile);
            // Two boxes are the save question and the save dialog; a write that fails adds a third
            // with the error. A cancelled dialog gets no message, as the author chose it.
            QCOMPARE(shown.size(), reported ? 3 : 2);
            QVERIFY(f.window->isModified());
            QCOMPARE(questionlist::questionCount(f.window->document()), 1);
            QCOMPARE(shownQuestionText(f), QStringLiteral("работа учителя"));
        }
        // A failed write must leave no file under the chosen name, not even an empty one.
        if (chosen)
            QVERIFY(!QFileInfo::exists(*chosen));
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // The tester lists only the tests of categories, so the save dialog starts in one.
    void saveDialogStartsInACategory_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("savedIn");
        QTest::addColumn<QString>("startsIn");
        QTest::newRow("no category yet") << QStringList() << QString() << "Tests/";
        QTest::newRow("new test starts in the category") << QStringList{"Физика"} << QString() << "Tests/Физика";
        // The test is saved in the second category on purpose: had it gone into the first,
        // starting in its own folder could not be told from starting in the first category.
        QTest::newRow("saved test starts in its own category")
            << QStringList{"Физика", "Химия"} << "Tests/Химия/t.test" << "Tests/Химия";
    }
    void saveDialogStartsInACategory()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, savedIn);
        QFETCH(QString, startsIn);
        WorkshopFixture f;
        QVERIFY(QDir().mkpath(f.folder + QStringLiteral("Tests")));
        for (const QString &category : categories)
            QVERIFY(QDir().mkpath(f.folder + QStringLiteral("Tests/") + category));
        f.trigger("AEnterNew");
        if (!savedIn.isEmpty()) {
            f.messages->queueFile(f.folder + savedIn);
            f.trigger("ASaveAs");
        }
        // Cancels the dialog, since only the folder it starts in matters here.
        f.messages->queueFile(std::nullopt);
        f.trigger("ASaveAs");
        QCOMPARE(f.messages->boxes().constLast().kind, ui::ScriptedMessageService::Kind::SaveFile);
        // cleanPath removes a closing slash, so "Tests/" and "Tests" count as the same folder.
        QCOMPARE(QDir::cleanPath(f.messages->boxes().constLast().folder), QDir::cleanPath(f.folder + startsIn));
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void savingIntoTheCatalogueRootAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("savedAs");
        QTest::newRow("yes saves in the root") << int(ui::Answer::Yes) << "Tests/корень.test";
        QTest::newRow("no asks for another place") << int(ui::Answer::No) << "Tests/Физика/физика.test";
    }
    void savingIntoTheCatalogueRootAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, savedAs);
        WorkshopFixture f;
        QVERIFY(QDir().mkpath(f.folder + QStringLiteral("Tests/Физика")));
        f.trigger("AEnterNew");
        // Queued in the order the program asks: a file in the root, the answer about it, then a
        // second file. After Yes the second file is not needed and stays in the queue.
        f.messages->queueFile(f.folder + QStringLiteral("Tests/корень.test"));
        f.messages->queueAnswer(ui::Answer(answer));
        f.messages->queueFile(f.folder + QStringLiteral("Tests/Физика/физика.test"));
        f.trigger("ASave");
        // Entry 0 belongs to the save dialog, so the question about the root is entry 1.
        QCOMPARE(f.messages->texts().value(1), creatorText("sSaveToRootQ"));
        QCOMPARE(f.window->document().FileName, f.folder + savedAs);
        QVERIFY(QFileInfo::exists(f.folder + savedAs));
        // The root file exists only after Yes; after No the first choice must leave nothing on
        // disk.
        QCOMPARE(QFileInfo::exists(f.folder + QStringLiteral("Tests/корень.test")), answer == int(ui::Answer::Yes));
        QVERIFY(!f.window->isModified());
    }

    void saveOfADeletedFileAsksForAName()
    {
        WorkshopFixture f;
        f.trigger("AEnterNew");
        const QString first = f.folder + QStringLiteral("first.test");
        f.messages->queueFile(first);
        f.trigger("ASave");
        QVERIFY(QFileInfo::exists(first));
        // The document still carries the name of the removed file. Saving must ask for a name
        // again and not quietly write to the old path.
        QFile::remove(first);
        const QString second = f.folder + QStringLiteral("second.test");
        f.messages->queueFile(second);
        f.trigger("ASave");
        QVERIFY(QFileInfo::exists(second));
        QCOMPARE(f.window->document().FileName, second);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void openReadsIntoAFreshDocument()
    {
        WorkshopFixture f;
        // The first test has settings the second one lacks.
        TKVTest first = makeSampleTest();
        // A quarter of a day, that is six hours. With AskCount it gives the first test values that
        // differ from those of a reset test.
        first.Header.Details.TimeLimit = 0.25;
        first.Header.Details.AskCount = 2;
        // With the digest of an empty password the file opens without a question; none is queued
        // here, and the last check wants no unexpected one.
        first.Header.Security.PasswordDigest = EmptyPasswordDigest();
        const QString firstPath = f.folder + QStringLiteral("first.test");
        SaveTest(first, firstPath);
        TKVTest second;
        ResetTest(second);
        second.Header.Details.Name = cp1251::fromUnicode(QStringLiteral("Второй"));
        questionlist::AddQuestion(second, qkSort);
        const QString secondPath = f.folder + QStringLiteral("second.test");
        SaveTest(second, secondPath);

        f.messages->queueFile(firstPath);
        f.trigger("AOpen");
        QCOMPARE(f.window->document().Header.Details.TimeLimit, 0.25);
        f.messages->queueFile(secondPath);
        f.trigger("AOpen");
        // Reading the second file over the first document would leave 0.25 and 2 behind, so both
        // must be back at zero.
        QCOMPARE(f.window->document().Header.Details.TimeLimit, 0.0);
        QCOMPARE(int(f.window->document().Header.Details.AskCount), 0);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Конструктор тестов -Второй"));
        QVERIFY(f.child<QWidget>("PanelSort")->isVisibleTo(f.window.get()));
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void openWithAWrongPasswordKeepsTheTestBeingEdited()
    {
        WorkshopFixture f;
        TKVTest locked = makeSampleTest();
        locked.Header.Security.PasswordDigest = DigestText(cp1251::fromUnicode(QStringLiteral("секрет")));
        const QString path = f.folder + QStringLiteral("locked.test");
        SaveTest(locked, path);
        f.trigger("AEnterNew");
        typeQuestion(f, QStringLiteral("мой вопрос"));
        f.messages->queueAnswer(ui::Answer::No);  // don't save
        f.messages->queueFile(path);
        f.messages->queuePassword(QStringLiteral("не тот"));
        f.trigger("AOpen");
        QVERIFY(f.messages->texts().contains(QStringLiteral("Пароль не верен")));
        // The refused file must not replace anything: the single question and its text are still
        // the author's.
        QCOMPARE(questionlist::questionCount(f.window->document()), 1);
        QCOMPARE(shownQuestionText(f), QStringLiteral("мой вопрос"));
        // Answering No to the save question kept the mark: the next replacement asks again.
        QVERIFY(f.window->isModified());
    }

    // The category manager opens a test through the main window: first question, caption, and
    // the changed mark as it was.
    void openingFromTheCategoryManager()
    {
        WorkshopFixture f;
        TKVTest test = makeSampleTest();
        test.Header.Security.PasswordDigest = EmptyPasswordDigest();
        test.Header.Details.Name = cp1251::fromUnicode(QStringLiteral("Из каталога"));
        const QString path = f.folder + QStringLiteral("catalogue.test");
        SaveTest(test, path);
        f.trigger("AEnterNew");
        f.click("SBFirst");
        // Adding a question has set the mark. It is checked here so that the same check after
        // opening shows a kept mark and not one newly set.
        QVERIFY(f.window->isModified());
        // No answer is queued, so this path must open the test without asking about the unsaved
        // question.
        f.window->openTestForEditing(path);
        QCOMPARE(f.window->currentIndex(), 0);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Конструктор тестов -Из каталога"));
        QCOMPARE(shownQuestionText(f).trimmed(), QStringLiteral("Столица России?"));
        QVERIFY(f.window->isModified());
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void previewWritesTheScratchFileAndStartsTheTester()
    {
        WorkshopFixture f;
        writeAll(f.folder + QStringLiteral("tester"), "#!/bin/sh\n");
        QFile::setPermissions(f.folder + QStringLiteral("tester"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.trigger("AEnterNew");
        typeQuestion(f, QStringLiteral("Сколько?"));
        const QString scratch = f.folder + QStringLiteral("editor.~test");
        f.trigger("ARunTest");
        // The command line is the program, the scratch file and the /preview switch, in that
        // order.
        QCOMPARE(f.started, QStringList{f.folder + QStringLiteral("tester ") + scratch + QStringLiteral(" /preview")});
        QVERIFY(f.window->checkWindow()->isVisible());
        // Writing the scratch file is not a save: the document takes neither its name nor an
        // unmodified mark, so closing still asks.
        QVERIFY(f.window->document().FileName.isEmpty());
        QVERIFY(f.window->isModified());
        TKVTest written;
        ScriptedUi fileUi;
        // Read back through the file library, which shows that the text typed just before the
        // preview was stored in time.
        QVERIFY(OpenTest(written, scratch, fileUi));
        QCOMPARE(written.Questions.Enter.size(), 1);
        QCOMPARE(richtextPlain(written.Questions.Enter[0].Text), QStringLiteral("Сколько?"));
    }

    void previewWithoutTheTesterSaysSo()
    {
        WorkshopFixture f;
        f.trigger("AEnterNew");
        f.trigger("ARunTest");
        QVERIFY(f.started.isEmpty());
        QCOMPARE(f.messages->texts(), QStringList{creatorText("sTesterEXENoFound")});
        // The scratch file is there although the tester is not, so it is written whether or not
        // the tester can be started.
        QVERIFY(QFileInfo::exists(f.folder + QStringLiteral("editor.~test")));
    }

    void checkWindowRowLeadsToTheQuestion()
    {
        WorkshopFixture f;
        addNumberedQuestions(f, 3);
        f.click("SBFirst");
        f.trigger("ACheckBugs");
        auto *bugs = f.window->checkWindow()->findChild<QTableWidget *>(QStringLiteral("Bug"));
        QVERIFY(bugs);
        // The row is found by its text, so the order and number of the other findings do not
        // matter. The message counts from 1, so question 3 is position 2 below.
        int row = -1;
        for (int i = 0; i < bugs->rowCount(); ++i) {
            if (bugs->item(i, 0)->text() == QStringLiteral("Вопрос 3 не содержит ни одного ответа."))
                row = i;
        }
        QVERIFY2(row >= 0, "no row for question 3");
        // The signal is emitted directly in place of a click on the row, so this checks the link
        // from the check window to the main window and not the table's own mouse handling.
        Q_EMIT f.window->checkWindow()->questionRequested(2);
        QCOMPARE(f.window->currentIndex(), 2);
        QCOMPARE(shownQuestionText(f), QStringLiteral("3"));
    }
};

// Covers what happens around a window's life: the arguments it is started with, and the layout it
// leaves for the next one.
class WorkshopStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startOpensATestNamedOnTheCommandLine_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file") << true;
        QTest::newRow("missing file") << false;
    }
    void startOpensATestNamedOnTheCommandLine()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString path = folder + QStringLiteral("Тест.test");
        if (exists) {
            TKVTest test = makeSampleTest();
            // Keeps the password question away, as the test expects start-up to show no box at
            // all.
            test.Header.Security.PasswordDigest = EmptyPasswordDigest();
            SaveTest(test, path);
        }
        ui::ScopedScriptedMessages messages;
        WorkshopServices services;
        services.layoutFile = folder + QStringLiteral("layout.ini");
        WorkshopApp app(layout::Places::portable(folder), {path}, services);
        app.start();
        TFMain *window = app.mainWindow();
        // The folder held no settings before, so start() must have written the file, with or
        // without a test to open.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Creator.ini")));
        QCOMPARE(window->findChild<QWidget *>(QStringLiteral("PQuestion"))->isVisibleTo(window), exists);
        QCOMPARE(window->document().FileName, exists ? path : QString());
        // A missing file is passed over without a message: the start panel shows and the document
        // has no name.
        QCOMPARE(messages->boxes().size(), 0);
    }

    void layoutIsKeptBetweenRuns()
    {
        WorkshopFixture f;
        f.child<FoldPanel>("RComment")->setCollapsed(false);
        // The window is destroyed before the second one is made, so that its layout is on disk
        // when the second reads it. The fixture itself stays alive and keeps the folder.
        f.window.reset();
        TCreatorOptions options;
        WorkshopServices services;
        services.layoutFile = f.folder + QStringLiteral("layout.ini");
        TFMain again(layout::Places::portable(f.folder), options, services);
        QVERIFY(!again.findChild<FoldPanel *>(QStringLiteral("RComment"))->isCollapsed());
        // The panel that was not touched is still folded, so the state is kept for each panel and
        // not as one setting for both.
        QVERIFY(again.findChild<FoldPanel *>(QStringLiteral("RQuestionOptions"))->isCollapsed());
    }
};

KELVRA_REGISTER_TEST(WorkshopMainWindowTest)
KELVRA_REGISTER_TEST(WorkshopStartTest)
#include "tst_main_window.moc"
