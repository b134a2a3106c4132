/*
 * Shows the results window for made-up attempts and reads what it displays from child widgets
 * found by object name. The helpers build a marked test and its answers; a test then sets the
 * options, creates TFResults, calls prepare, hands over the attempt and shows the window. Sounds
 * and program starts go to callbacks, so no test plays a file or launches a program. The event log
 * is opened before each test and read back by those that check creation, destruction and restart.
 */
#include "TestRunner.h"
#include "tst_testerwindows_support.h"

#include "tester/ResultsWindow.h"
#include "tester/TitleBar.h"
#include "ui/ColorScheme.h"
#include "ui/HtmlLabel.h"

#include <QDate>
#include <QLabel>
#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace testerwindows;

namespace {

// count asked questions of price 1; the first `right` answered right, the next `wrong` answered
// wrongly, the rest never answered.
QVector<TShowQuestionsItem> answers(int count, int right, int wrong)
{
    QVector<TShowQuestionsItem> items(count);
    for (int i = 0; i < count; ++i) {
        items[i].Question = quint16(i);
        // With answers(10, 6, 2), items 0 to 5 are right, 6 and 7 wrong, 8 and 9 unanswered. Wrong
        // and unanswered items both carry zero Balls, so Answered is what tells them apart.
        items[i].Answered = i < right + wrong;
        items[i].Balls = i < right ? 1 : 0;
    }
    return items;
}

// The header announces five more questions than were asked, so a window that mixed up the size of
// the test with the number asked would fail the comparison.
TKVTest markedTest(int count)
{
    TKVTest test = radioTest(u"Дроби"_qs, count);
    test.Header.Details.QuestionCount = quint16(count + 5);
    test.Header.Details.MarkCaption = cp1251::fromUnicode(u"Оценка: ");
    // Three marks stand against two thresholds, paired by position. The last mark has no threshold
    // and is given below 50: 90% earns the first, 50% the second, 12% the third.
    test.Header.Details.Criteries.Marks = cp1251::fromUnicode(u"отлично\r\nхорошо\r\nплохо\r\n");
    test.Header.Details.Criteries.Thresholds = {90, 50};
    return test;
}

QString text(QWidget *window, const char *name)
{
    return child<QLabel>(window, name)->text();
}

}  // namespace

// The results window "Результаты тестирования".
class TestResultsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Reset in init(), because tests change it. They do so before creating the window.
    TShowOptions m_options;
    QStringList m_sounds;

    // Call this before show(), since showing the window already plays the alarm. It also makes an
    // unexpected program start fail the test.
    void prepare(TFResults &window)
    {
        window.setSoundPlayer([this](const QString &path) { m_sounds.append(path); });
        window.setStarter([](const QString &, const QStringList &) {
            // QFAIL expands to a plain return, which would not compile in a lambda that returns
            // bool, so the function behind it is called directly.
            QTest::qFail("nothing may be started", __FILE__, __LINE__);
            return false;
        });
    }

private Q_SLOTS:
    // Runs before each test function and, for data-driven ones, before each row, so sounds and
    // options do not carry over.
    void init()
    {
        OpenEventLog(m_logDir.filePath("tester.log"));
        m_options = TShowOptions();
        m_sounds.clear();
    }
    // After a closing() row with restart the log is already closed when this runs.
    void cleanup() { CloseEventLog(); }

    // Exact halves go to the even neighbour: 12.5 gives 12, 37.5 gives 38, 0.5 gives 0 and 1.5
    // gives 2. Ordinary rounding away from zero would fail the first of these.
    void roundedPercent_data()
    {
        QTest::addColumn<int>("earned");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("1 of 8: half to even below") << 1 << 8 << 12;
        QTest::newRow("3 of 8: half to even above") << 3 << 8 << 38;
        QTest::newRow("5 of 8") << 5 << 8 << 62;
        QTest::newRow("1 of 200: half to zero") << 1 << 200 << 0;
        QTest::newRow("3 of 200") << 3 << 200 << 2;
        QTest::newRow("2 of 3") << 2 << 3 << 67;
        QTest::newRow("1 of 3") << 1 << 3 << 33;
        QTest::newRow("all") << 7 << 7 << 100;
        QTest::newRow("negative half") << -1 << 8 << -12;
        QTest::newRow("negative") << -2 << 3 << -67;
        // A zero total must give 0 and not reach a division.
        QTest::newRow("nothing to earn") << 0 << 0 << 0;
    }

    void roundedPercent()
    {
        QFETCH(int, earned);
        QFETCH(int, total);
        QFETCH(int, percent);
        QCOMPARE(RoundedPercent(earned, total), percent);
    }

    // A right answer to a question with a negative price earns negative points and still counts
    // as right, as the attempt is recorded.
    void negativePriceCountsAsRight()
    {
        TKVTest test = markedTest(2);
        // Balls equals the price, -1, for this item. Counting answers with Balls above zero would
        // give one right and one left instead of 2 and 0.
        test.Questions.QuestionTable[0].Price = -1;
        QVector<TShowQuestionsItem> items = answers(2, 2, 0);
        items[0].Balls = -1;
        TFResults window(m_options);
        prepare(window);
        window.setAttempt(test, items, "0:01:00", false);
        window.show();
        QCOMPARE(text(&window, "LRightQ"), QStringLiteral("2"));
        QCOMPARE(text(&window, "LLeftQ"), QStringLiteral("0"));
    }

    // The points text is earned points followed by the percentage, so 1 of 8 is "1(12%)" with the
    // half rounded to even. The rows at 90% and 50% sit exactly on a threshold, which shows that
    // reaching it is enough.
    void countsPointsAndMark_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("balls");
        QTest::addColumn<QString>("mark");
        QTest::newRow("1 of 8") << 8 << 1 << 7 << "1(12%)" << u"плохо"_qs;
        QTest::newRow("9 of 10, exactly the threshold") << 10 << 9 << 1 << "9(90%)" << u"отлично"_qs;
        QTest::newRow("5 of 10 with unanswered") << 10 << 5 << 0 << "5(50%)" << u"хорошо"_qs;
    }

    void countsPointsAndMark()
    {
        QFETCH(int, count);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, balls);
        QFETCH(QString, mark);
        TFResults window(m_options);
        prepare(window);
        window.setAttempt(markedTest(count), answers(count, right, wrong), "0:05:07", false);
        window.show();
        QCOMPARE(child<TitleBar>(&window, "LCaptionBar")->caption(), u"Дроби"_qs);
        // Comes from the header's QuestionCount, while the next label gives the number really
        // asked: 15 and 10 for a count of 10.
        QCOMPARE(text(&window, "LAllq"), QString::number(count + 5));
        QCOMPARE(text(&window, "LZadanoQ"), QString::number(count));
        QCOMPARE(text(&window, "LRightQ"), QString::number(right));
        // Wrong and unanswered together.
        QCOMPARE(text(&window, "LLeftQ"), QString::number(count - right));
        QCOMPARE(text(&window, "LBalls"), balls);
        QCOMPARE(child<ui::HtmlLabel>(&window, "LMark")->plainText(), u"Оценка: "_qs + mark);
        // The caption keeps the markup, with the header's MarkCaption in bold, while plainText()
        // above gives the same words without tags.
        QCOMPARE(child<ui::HtmlLabel>(&window, "LMark")->caption(), u"<b>Оценка: </b>"_qs + mark);
        QCOMPARE(text(&window, "LElapsedTime"), "0:05:07");
        QCOMPARE(text(&window, "LDate"), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        // Follows the last argument of setAttempt, which is false here; timeOutShown() passes
        // true.
        QVERIFY(!child<QLabel>(&window, "LTimer")->isVisible());
        // No time allowed given: the line is not shown.
        QVERIFY(!child<QWidget>(&window, "PAllowedTime")->isVisible());
        saveScreenshot(&window, "results");
    }

    void timeAllowedShown()
    {
        TFResults window(m_options);
        prepare(window);
        window.setAttempt(markedTest(4), answers(4, 2, 2), "0:31:00", false);
        window.setAllowedTime(u"30 мин (+50 %: 45 мин)"_qs);
        window.show();
        QVERIFY(child<QWidget>(&window, "PAllowedTime")->isVisible());
        QCOMPARE(text(&window, "LAllowedTime"), u"30 мин (+50 %: 45 мин)"_qs);
        saveScreenshot(&window, "results_allowed");
        // An empty text hides the line again, even in a window that is already on screen.
        window.setAllowedTime({});
        QVERIFY(!child<QWidget>(&window, "PAllowedTime")->isVisible());
    }

    void timeOutShown()
    {
        // Declared before the window that receives its address, so that it is destroyed after it.
        ui::StyleManager styles;
        styles.setTheme("XP Blue");
        TFResults window(m_options, &styles);
        prepare(window);
        window.setAttempt(markedTest(10), answers(10, 6, 2), "0:00:10", true);
        window.show();
        QVERIFY(child<QLabel>(&window, "LTimer")->isVisible());
        QCOMPARE(text(&window, "LTimer"), u"Тест был завершен по таймеру"_qs);
        // Six of ten are right, so two wrong and two unanswered make 4.
        QCOMPARE(text(&window, "LLeftQ"), "4");
        saveScreenshot(&window, "results_timer");
    }

    void visibilityBySettings_data()
    {
        QTest::addColumn<bool>("results");
        QTest::addColumn<bool>("trueFalse");
        QTest::addColumn<bool>("ballsPerc");
        QTest::newRow("everything") << true << true << true;
        QTest::newRow("no points") << true << true << false;
        QTest::newRow("no counts") << true << false << true;
        // The other two settings stay on here to show that a refusal overrides them.
        QTest::newRow("results refused") << false << true << true;
    }

    // isVisible() is false for a child while its window or a parent is hidden, so the checks come
    // after show(). Pan and Panel1 replace each other: one holds when results are allowed, the
    // other when they are refused.
    void visibilityBySettings()
    {
        QFETCH(bool, results);
        QFETCH(bool, trueFalse);
        QFETCH(bool, ballsPerc);
        m_options.Results = results;
        m_options.ShowTrueFalseRez = trueFalse;
        m_options.ShowBallsPercRez = ballsPerc;
        TFResults window(m_options);
        prepare(window);
        window.setAttempt(markedTest(4), answers(4, 2, 2), "0:01:00", false);
        window.show();
        QCOMPARE(child<QWidget>(&window, "Pan")->isVisible(), results);
        QCOMPARE(child<QWidget>(&window, "Panel1")->isVisible(), !results);
        QCOMPARE(child<QWidget>(&window, "PRightQ")->isVisible(), results && trueFalse);
        QCOMPARE(child<QWidget>(&window, "PLeftQ")->isVisible(), results && trueFalse);
        QCOMPARE(child<QWidget>(&window, "PBalls")->isVisible(), results && ballsPerc);
        QVERIFY(child<QWidget>(&window, "BtnClose")->isVisible());
        if (!results)
            saveScreenshot(&window, "results_refused");
    }

    // The window lives in an inner block because the DESTROY entry can be checked only after its
    // destructor has run.
    void alarmAndLogOnShow()
    {
        {
            TFResults window(m_options);
            prepare(window);
            window.setAttempt(markedTest(2), answers(2, 1, 1), "0:00:30", false);
            window.show();
            // From the program's folder, not from wherever the tester was started.
            QCOMPARE(m_sounds, QStringList{QCoreApplication::applicationDirPath() + "/Sounds/Alarm.wav"});
        }
        QVERIFY(logged("FResults", "CREATE"));
        QVERIFY(logged("FResults", "INIT"));
        QVERIFY(logged("FResults", "END INIT"));
        QVERIFY(logged("FResults", "DESTROY"));
    }

    // Five ways of closing, each with and without restart, make ten rows, with names such as
    // "Enter and restart".
    void closing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("restart");
        for (bool restart : {false, true}) {
            const char *suffix = restart ? " and restart" : "";
            for (const char *way : {"BtnClose", "BtnCloseUp", "Enter", "Escape", "Panel1"})
                QTest::addRow("%s%s", way, suffix) << QString::fromLatin1(way) << restart;
        }
    }

    void closing()
    {
        QFETCH(QString, way);
        QFETCH(bool, restart);
        m_options.Restart = restart;
        // Panel1 is visible only when results are refused, so the row that clicks it needs Results
        // off.
        m_options.Results = way != "Panel1";
        QStringList started;
        TFResults window(m_options);
        prepare(window);
        window.setTestFile("/tests/Физика/a.test");
        // Must follow prepare(), whose starter fails the test. This one records the program and
        // its arguments in a single list and reports success.
        window.setStarter([&](const QString &program, const QStringList &arguments) {
            started = QStringList{program} + arguments;
            return true;
        });
        window.setAttempt(markedTest(2), answers(2, 1, 1), "0:00:30", false);
        window.show();
        if (way == "BtnClose")
            child<QPushButton>(&window, "BtnClose")->click();
        else if (way == "BtnCloseUp")
            child<QToolButton>(&window, "BtnCloseUp")->click();
        else if (way == "Panel1")
            QTest::mouseClick(child<QWidget>(&window, "Panel1"), Qt::LeftButton);
        else
            QTest::keyClick(&window, way == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Without a restart nothing is started and the log stays open.
        if (!restart) {
            QVERIFY(started.isEmpty());
            QVERIFY(currentEventLog());
            return;
        }
        QCOMPARE(started, (QStringList{QCoreApplication::applicationFilePath(), "/tests/Физика/a.test"}));
        // The log was closed before the new tester started.
        QVERIFY(!currentEventLog());
        QFile log(m_logDir.filePath("tester.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        // The rows share one log path, so the search takes the last such entry and then looks for
        // TERMINATING after it. An entry left by an earlier row cannot satisfy the check.
        const qsizetype reExecute = bytes.lastIndexOf("FResults>ReExecute application (ShutDown LOGGING)");
        QVERIFY(reExecute >= 0);
        QVERIFY(bytes.indexOf("TERMINATING", reExecute) > reExecute);
    }
};

KELVRA_REGISTER_TEST(TestResultsWindow)
#include "tst_testerwindows_results.moc"
