/*
 * Drives the tester's attempt window through its child widgets, found by object name, and checks
 * scores, indicators, moves, hints, the time limit and the keyboard. A typical test takes the five
 * questions of makeTest, changes a setting or the order of the question table, builds the window
 * with a random source that yields zero, starts the attempt and stops the real timer, so that time
 * passes through direct calls of TimerTimer. The helper answer replies rightly or wrongly to the
 * kind on screen. Message boxes go to a scripted service installed around the test.
 */
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "richtext/RtfWriter.h"
#include "tester/MainWindow.h"
#include "tester/MatchingBoard.h"
#include "tst_testerwindows_support.h"
#include "ui/LedStrip.h"
#include "ui/ScriptedMessageService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

// Test data and recorded answers are Windows-1251 bytes while widgets show Unicode, so expected
// values for items() pass through here.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Five questions, one per kind, in kind order; variants in stored order.
TKVTest makeTest()
{
    TKVTest t;
    ResetTest(t);
    TTestDetails &d = t.Header.Details;
    d.Name = cp(QStringLiteral("Проверка"));
    d.ShuffleAnswers = false;
    d.ShowWelcome = false;
    d.Criteries.Marks = "5\r\n4\r\n3\r\n";
    // Three marks go with two thresholds: the last mark has no threshold of its own.
    d.Criteries.Thresholds = {80, 50};
    auto rtf = [](const char *text) { return richtext::rtfFromPlainText(QString::fromUtf8(text)); };
    TQuestions &q = t.Questions;
    // The right variant is given by its zero-based line: 1 is "Москва". The helper answer relies
    // on this when it clicks Variant1.
    q.Radio.append(TRadioQuestion{rtf("Столица?"), 1, cp(QStringLiteral("Тверь\r\nМосква\r\n"))});
    // One flag per line: "2" and "4" are right, "3" is not.
    q.Check.append(TCheckQuestion{rtf("Чётные"), "2\r\n3\r\n4\r\n", {true, false, true}});
    // Line i of the left column belongs to line i of the right one, so the stored order is the
    // solution.
    q.Sopost.append(TSopostQuestion{rtf("Пары"), cp(QStringLiteral("Кот\r\nПёс\r\n")), cp(QStringLiteral("мяу\r\nгав\r\n"))});
    q.Enter.append(TEnterQuestion{rtf("2+2="), "4\r\n"});
    // The lines are stored in the right order; the window has to mix them before showing them.
    q.Sort.append(TSortQuestion{rtf("По порядку"), "a\r\nb\r\nc\r\n"});
    // Row number and kind are equal here, so a test can bring a kind to the front with
    // swapItemsAt(0, kind). The second field is the place in that kind's own list, 0 since each
    // list holds one question.
    for (quint8 kind = 0; kind < 5; ++kind)
        q.QuestionTable.append({kind, 0, {}, 1, cp(QStringLiteral("подсказка %1").arg(kind))});
    d.QuestionCount = 5;
    return t;
}

// Zero is below any positive bound, so it is a valid draw whatever range is asked for, and a run
// can be repeated exactly.
RandomSource firstAlways()
{
    return [](quint32) { return 0u; };
}

}  // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
    ui::ScriptedMessageService *m_messages = nullptr;
    // The service that was in place before the test; it is held here so that cleanup can put it
    // back.
    std::unique_ptr<ui::MessageService> m_previous;
    // Handed to the window's constructor, so a test has to change it before it builds the window.
    TShowOptions m_options;

    // Stops the whole run with the name of the missing widget, so callers can use the result
    // without a null check.
    template <typename T>
    static T *child(QWidget *w, const char *name)
    {
        T *found = w->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // For looking at the window by hand: KELVRA_SCREENSHOTS=folder.
    static void saveScreenshot(TFMain &w, const char *name)
    {
        const QString folder = qEnvironmentVariable("KELVRA_SCREENSHOTS");
        // Without the variable the window is neither resized nor shown, so an ordinary run of the
        // test is not affected by the call.
        if (folder.isEmpty())
            return;
        w.setInfo(QStringLiteral("Контрольное тестирование.<br>Тестируемый: Иванов Иван"));
        w.resize(800, 600);
        w.show();
        w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    // The question pages begin at index 1 of the stack: page 1 gives 0, the single choice. Page 0
    // gives -1, which matches no case in answer.
    static int shownKind(TFMain &w) { return child<QStackedWidget>(&w, "Container")->currentIndex() - 1; }

    // Walks the labels until the accessor returns null, so the accessor must do that past the last
    // label. Gives the first label with this text, or -1.
    static int labelIndex(const std::function<QLabel *(int)> &label, const QString &text)
    {
        for (int i = 0; label(i); ++i) {
            if (label(i)->text() == text)
                return i;
        }
        return -1;
    }
    // Joins two labels by their texts, left side first, and so does not depend on the order in
    // which the board shows them.
    static void pair(MatchingBoard &board, const QString &left, const QString &right)
    {
        board.clickLeft(labelIndex([&](int i) { return board.leftLabel(i); }, left));
        board.clickRight(labelIndex([&](int i) { return board.rightLabel(i); }, right));
    }

    // Gives the right answer (or a wrong one) to the question on screen.
    static void answer(TFMain &w, bool right)
    {
        // Choice questions are answered by position, which holds only while ShuffleAnswers is off,
        // as makeTest sets it.
        switch (shownKind(w)) {
        case qkRadio:
            child<QRadioButton>(&w, right ? "Variant1" : "Variant0")->click();
            break;
        case qkCheck: {
            auto *list = child<QListWidget>(&w, "GroupCheck");
            // "2" is ticked either way. The wrong answer adds "3" in place of "4", so it is a
            // partly right set that must still score nothing.
            list->item(0)->setCheckState(Qt::Checked);
            list->item(right ? 2 : 1)->setCheckState(Qt::Checked);
            break;
        }
        case qkSopost: {
            // The right column comes shuffled: the labels are found by their texts.
            auto *board = child<MatchingBoard>(&w, "PanelSop");
            const QString cat = QStringLiteral("Кот"), dog = QStringLiteral("Пёс");
            const QString meow = QStringLiteral("мяу"), woof = QStringLiteral("гав");
            // The wrong answer crosses both pairs, so the board is complete in either case and the
            // question can be accepted.
            pair(*board, cat, right ? meow : woof);
            pair(*board, dog, right ? woof : meow);
            break;
        }
        case qkEnter:
            QTest::keyClicks(child<QLineEdit>(&w, "GroupEnter"), right ? QStringLiteral("4") : QStringLiteral("5"));
            break;
        case qkSort:
            // The wrong order is the right one reversed.
            testerwindows::sortInto(&w, right ? QStringList{"a", "b", "c"} : QStringList{"c", "b", "a"});
            break;
        }
    }

private Q_SLOTS:
    void init()
    {
        auto service = std::make_unique<ui::ScriptedMessageService>();
        // The plain pointer is taken before the move, which leaves the local pointer empty.
        m_messages = service.get();
        m_previous = ui::setMessageService(std::move(service));
        m_options = TShowOptions{};
    }
    // The scripted service is no longer in place after this, so m_messages must not be used until
    // the next init sets it.
    void cleanup() { ui::setMessageService(std::move(m_previous)); }

    // Goes through all five kinds in one attempt, answering right and wrong by turns, and then
    // compares the outcome of each question with its indicator.
    void controlAttemptScoresEveryKind()
    {
        TKVTest test = makeTest();
        TFMain w(test, m_options, firstAlways());
        // An empty value means that the hook has not run, which a plain bool could not tell from
        // "ended, but not by time".
        std::optional<bool> finishedByTime;
        w.setHooks({{}, {}, [&](bool timedOut) { finishedByTime = timedOut; }, {}});
        w.startAttempt();
        // From here no tick can arrive by itself, however slowly the test runs.
        w.timer()->stop();
        QCOMPARE(child<QLabel>(&w, "LQuestionCount")->text(), QStringLiteral("5"));
        const QVector<bool> rightOnes{true, false, true, false, true};
        const QStringList pages{"PRadioQ", "PCheckQ", "PSopostQ", "PEnterQ", "PSortQ"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(shownKind(w), i);
            QCOMPARE(child<QStackedWidget>(&w, "Container")->currentWidget()->objectName(), pages[i]);
            QCOMPARE(child<QLabel>(&w, "LCurrentQuestion")->text(), QString::number(i + 1));
            answer(w, rightOnes[i]);
            // Accepting also moves to the next question, which is why the next turn of the loop
            // expects the next kind; the fifth click ends the attempt.
            child<QPushButton>(&w, "BtnCheck")->click();
        }
        QCOMPARE(finishedByTime, std::optional<bool>(false));
        auto *leds = child<ui::TJvLEDScrollingWindow>(&w, "LEDScrollingWindow");
        for (int i = 0; i < 5; ++i) {
            QVERIFY(w.items()[i].Answered);
            QCOMPARE(w.items()[i].Balls, qint8(rightOnes[i] ? 1 : 0));
            QCOMPARE(leds->led(i)->currentColor(), rightOnes[i] ? ui::TKVJvLED::kGreen : ui::TKVJvLED::kRed);
        }
        // What is recorded is the text of the chosen variant, not its number.
        QCOMPARE(w.items()[0].AnswerText, cp(QStringLiteral("Москва")));
        // Pairs are written in the order of the left column, each followed by "; ", the last one
        // included.
        QCOMPARE(w.items()[2].AnswerText, cp(QStringLiteral("Кот - мяу; Пёс - гав; ")));
        // The question is stored as RTF but recorded as plain text.
        QCOMPARE(w.items()[0].QuestionText, cp(QStringLiteral("Столица?")));
        QCOMPARE(m_messages->unexpected(), 0);
    }

    // Accepting with no variant chosen brings one message and leaves the question open.
    void nothingToAccept()
    {
        TKVTest test = makeTest();
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        child<QPushButton>(&w, "BtnCheck")->click();
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Вы не выделили ни одного ответа.")});
        QVERIFY(!w.items()[0].Answered);
    }

    // A wrong answer is settled in two steps when the question has a hint: the first click swaps
    // the accept button for the hint button and records nothing; the click on the hint shows it,
    // records the answer as wrong and moves on.
    void educationWrongAnswerOffersTheHint()
    {
        TKVTest test = makeTest();
        TFMain w(test, m_options, firstAlways());
        QByteArray hintShown;
        w.setHooks({[&](const QByteArray &hint) { hintShown = hint; }, {}, {}, {}});
        w.setEducation(true);
        w.startAttempt();
        w.timer()->stop();
        answer(w, false);
        child<QPushButton>(&w, "BtnCheck")->click();
        QVERIFY(!w.items()[0].Answered);
        // The window is never shown here, so isVisible would be false for every child; isHidden
        // tells whether the button itself was hidden.
        QVERIFY(!child<QPushButton>(&w, "BtnHint")->isHidden());
        QVERIFY(child<QPushButton>(&w, "BtnCheck")->isHidden());
        child<QPushButton>(&w, "BtnHint")->click();
        QCOMPARE(hintShown, cp(QStringLiteral("подсказка 0")));
        QVERIFY(w.items()[0].Answered);
        QCOMPARE(child<ui::TJvLEDScrollingWindow>(&w, "LEDScrollingWindow")->led(0)->currentColor(), ui::TKVJvLED::kRed);
        QVERIFY(child<QPushButton>(&w, "BtnHint")->isHidden());
        QCOMPARE(w.current(), 1);
    }

    void educationWrongAnswerWithoutHintIsAcceptedAtOnce()
    {
        TKVTest test = makeTest();
        // Row 0 is the question on screen first. With no hint to offer, the wrong answer must be
        // recorded by the first click.
        test.Questions.QuestionTable[0].Hint.clear();
        TFMain w(test, m_options, firstAlways());
        w.setEducation(true);
        w.startAttempt();
        w.timer()->stop();
        answer(w, false);
        child<QPushButton>(&w, "BtnCheck")->click();
        QVERIFY(w.items()[0].Answered);
        QVERIFY(child<QPushButton>(&w, "BtnHint")->isHidden());
    }

    void timeLimitEndsTheAttempt()
    {
        TKVTest test = makeTest();
        // Time limits are fractions of a day, so this is ten seconds.
        test.Header.Details.TimeLimit = 10.0 / 86400;
        TFMain w(test, m_options, firstAlways());
        std::optional<bool> finishedByTime;
        w.setHooks({{}, {}, [&](bool timedOut) { finishedByTime = timedOut; }, {}});
        w.startAttempt();
        w.timer()->stop();
        // Nine ticks leave one second of the ten; the attempt must still be running, and the tenth
        // tick ends it.
        for (int i = 0; i < 9; ++i)
            w.TimerTimer();
        QVERIFY(!finishedByTime);
        QCOMPARE(child<QLabel>(&w, "LTimeExp")->text(), QStringLiteral("0:00:01"));
        w.TimerTimer();
        QCOMPARE(finishedByTime, std::optional<bool>(true));
        // This label holds the time spent, 0:00:10 after ten ticks, while LTimeExp above holds the
        // time that remains.
        QCOMPARE(child<QLabel>(&w, "LTimeLeft")->text(), QStringLiteral("0:00:10"));
        QVERIFY(w.finished());
    }

    void skippedQuestionComesBackAfterTheLast()
    {
        TKVTest test = makeTest();
        test.Header.Details.AllowSkip = true;
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        answer(w, true);
        child<QPushButton>(&w, "BtnCheck")->click();
        QCOMPARE(w.current(), 1);
        // Question 1 is passed over unanswered. Answering 2 and 3 leads to 3 and 4, and answering
        // 4 leads back to 1, the one still open.
        child<QPushButton>(&w, "BtnForward")->click();
        QCOMPARE(w.current(), 2);
        saveScreenshot(w, "tester_main_matching");
        for (int expected : {3, 4, 1}) {
            answer(w, true);
            child<QPushButton>(&w, "BtnCheck")->click();
            QCOMPARE(w.current(), expected);
        }
    }

    void withoutSkippingTheMovesAreOff()
    {
        TKVTest test = makeTest();
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        QVERIFY(child<QPushButton>(&w, "BtnForward")->isHidden());
        QVERIFY(child<QPushButton>(&w, "BtnBack")->isHidden());
        // The slot is called directly: the window itself has to refuse the jump, beyond hiding its
        // two buttons.
        w.LEDClick(3);
        QCOMPARE(w.current(), 0);
    }

    void indicatorClickJumpsToAnUnansweredQuestion()
    {
        TKVTest test = makeTest();
        test.Header.Details.AllowSkip = true;
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        answer(w, true);
        child<QPushButton>(&w, "BtnCheck")->click();
        // A real click on the fourth indicator also checks that the strip is connected to the
        // window; the call below goes straight to the slot.
        QTest::mouseClick(child<ui::TJvLEDScrollingWindow>(&w, "LEDScrollingWindow")->led(3), Qt::LeftButton);
        QCOMPARE(w.current(), 3);
        w.LEDClick(0);  // answered: nothing happens
        QCOMPARE(w.current(), 3);
    }

    void matchingAllowsAsManyPairsAsTheShorterSide()
    {
        MatchingBoard board;
        board.resize(400, 120);
        board.setItems({"a", "b", "c", "d"}, {"1", "2", "3", "4", "5"});
        // Four items face five, so there is room for four pairs.
        QCOMPARE(board.Pairs().size(), 4);
        board.clickLeft(0);
        board.clickRight(0);
        // The second pair starts from the right column: a pair may be begun on either side.
        board.clickRight(1);
        board.clickLeft(1);
        QCOMPARE(board.pairTexts(), (QVector<QPair<QByteArray, QByteArray>>{{"a", "1"}, {"b", "2"}}));
        // Pairing "a" again moves its line to the new partner.
        board.clickLeft(0);
        board.clickRight(4);
        QCOMPARE(board.pairTexts(), (QVector<QPair<QByteArray, QByteArray>>{{"a", "5"}, {"b", "2"}}));
        // "1" became free when "a" moved to "5", so "c" can take it and a third pair appears.
        QTest::mouseClick(board.leftLabel(2), Qt::LeftButton);
        QTest::mouseClick(board.rightLabel(0), Qt::LeftButton);
        QCOMPARE(board.pairTexts().size(), 3);
    }

    void orderingButtonsWithNothingSelected()
    {
        TKVTest test = makeTest();
        // Brings the ordering question, row 4, to the front.
        test.Questions.QuestionTable.swapItemsAt(0, 4);
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        auto *list = child<QListWidget>(&w, "SortList");
        auto texts = [list] {
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown.append(list->item(i)->text());
            return shown;
        };
        // The lines come mixed, so the checks compare with the order first shown rather than with
        // a, b, c.
        const QStringList shown = texts();
        list->setCurrentRow(-1);
        child<QPushButton>(&w, "SortListUp")->click();
        child<QPushButton>(&w, "SortListDown")->click();
        QCOMPARE(texts(), shown);
        // The last of three lines has nowhere lower to go; moving it up then puts it in row 1, and
        // the selection must follow it.
        list->setCurrentRow(2);
        child<QPushButton>(&w, "SortListDown")->click();
        QCOMPARE(texts(), shown);
        child<QPushButton>(&w, "SortListUp")->click();
        QCOMPARE(list->item(1)->text(), shown[2]);
        QCOMPARE(list->currentRow(), 1);
    }

    // ShuffleAnswers off keeps the variants of choice questions in place; ordering lines and the
    // right column of matching are shuffled all the same, and never shown solved.
    void withoutShufflingOnlyChoicesKeepTheirOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("single choice") << int(qkRadio) << QStringList{u"Тверь"_qs, u"Москва"_qs};
        QTest::newRow("multiple choice") << int(qkCheck) << QStringList{"2", "3", "4"};
        QTest::newRow("ordering") << int(qkSort) << QStringList{"a", "b", "c"};
        QTest::newRow("matching, right column") << int(qkSopost) << QStringList{u"мяу"_qs, u"гав"_qs};
    }
    void withoutShufflingOnlyChoicesKeepTheirOrder()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, stored);
        TKVTest test = makeTest();
        // For kind 0 the row is swapped with itself, which changes nothing.
        test.Questions.QuestionTable.swapItemsAt(0, kind);
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        QStringList shown;
        switch (kind) {
        case qkRadio:
            for (int i = 0; i < stored.size(); ++i)
                shown.append(child<QRadioButton>(&w, qPrintable(QStringLiteral("Variant%1").arg(i)))->text());
            break;
        case qkCheck:
        case qkSort: {
            auto *list = child<QListWidget>(&w, kind == qkCheck ? "GroupCheck" : "SortList");
            for (int i = 0; i < list->count(); ++i)
                shown.append(list->item(i)->text());
            break;
        }
        case qkSopost: {
            auto *board = child<MatchingBoard>(&w, "PanelSop");
            QCOMPARE(board->leftLabel(0)->text(), u"Кот"_qs);
            for (int i = 0; board->rightLabel(i); ++i)
                shown.append(board->rightLabel(i)->text());
            break;
        }
        }
        // Checked first, so that a missing variant can't pass for a changed order in the next
        // comparison.
        QCOMPARE(shown.size(), stored.size());
        QCOMPARE(shown == stored, kind == qkRadio || kind == qkCheck);
    }

    void enterInTheTypedAnswerAccepts()
    {
        TKVTest test = makeTest();
        test.Questions.QuestionTable.swapItemsAt(0, qkEnter);
        TFMain w(test, m_options, firstAlways());
        w.startAttempt();
        w.timer()->stop();
        QCOMPARE(shownKind(w), int(qkEnter));
        auto *edit = child<QLineEdit>(&w, "GroupEnter");
        // The trailing space does not spoil the match with "4", yet the recorded answer keeps it
        // as typed.
        QTest::keyClicks(edit, QStringLiteral("4 "));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(w.items()[0].Answered);
        QCOMPARE(w.items()[0].Balls, qint8(1));
        QCOMPARE(w.items()[0].AnswerText, QByteArray("4 "));
        QCOMPARE(w.current(), 1);
    }

    void aTypedAnswerQuestionTakesTheKeys()
    {
        // A choice first, accepted with the button; the typed-answer question comes next.
        TKVTest test = makeTest();
        test.Questions.QuestionTable.swapItemsAt(1, qkEnter);
        TFMain w(test, m_options, firstAlways());
        w.show();
        w.activateWindow();
        // Qt gives the keyboard focus to a widget of the active window, so this test has to show
        // its window and wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.startAttempt();
        w.timer()->stop();
        QCOMPARE(shownKind(w), int(qkRadio));
        answer(w, true);
        auto *accept = child<QPushButton>(&w, "BtnCheck");
        // With the focus on the button, Space presses it. If the window left the focus there, the
        // digit typed next would never reach the answer field.
        accept->setFocus();
        QTest::keyClick(accept, Qt::Key_Space);
        QCOMPARE(shownKind(w), int(qkEnter));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&w, "GroupEnter"));
        // The keys the learner types go where the focus is: into the answer, not onto the button.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_messages->boxes().size(), 0);
        QVERIFY(w.items()[1].Answered);
        QCOMPARE(w.items()[1].Balls, qint8(1));
    }

    void panelsFollowTheSettings()
    {
        TKVTest test = makeTest();
        // The options are read when the window is built, and the attempt need not start for the
        // panels to be hidden.
        m_options.Time = false;
        m_options.Indicators = false;
        TFMain w(test, m_options, firstAlways());
        QVERIFY(child<QWidget>(&w, "PTime")->isHidden());
        QVERIFY(child<QWidget>(&w, "PIndicates")->isHidden());
        QVERIFY(!child<QWidget>(&w, "PQuestion")->isHidden());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below, after the definition.
KELVRA_REGISTER_TEST(MainWindowTest)
#include "tst_mainwindow.moc"
