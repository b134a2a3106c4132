/*
 * Runs the whole tester application against a small installation in a temporary folder and checks
 * what it shows and what it leaves on disk. A test may add a learner, write a settings or test
 * file, and then starts TesterApp with command-line arguments and replaced services for chance,
 * sound, program start and the clock. Modal dialogs block the call that opens them, so the action
 * for a dialog must be queued beforehand with onNextDialog. Results are read back from the
 * database tables, the offline file in "tdata" and the status and command files of the live view.
 * Advancing m_now moves the application's clock; attempt time moves through TimerTimer.
 */
#include "HelpFixtures.h"
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "common/Lines.h"
#include "common/MessageRegistry.h"
#include "results/AttemptSignals.h"
#include "results/Details.h"
#include "results/LearnerTime.h"
#include "results/LiveCommands.h"
#include "results/ResultFile.h"
#include "results/UserApi.h"
#include "richtext/RtfWriter.h"
#include "store/ResultsSchema.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"
#include "tester/MainWindow.h"
#include "tester/ResultsWindow.h"
#include "tester/TesterApp.h"
#include "tester/core/Messages.h"
#include "tst_testerwindows_support.h"
#include "ui/HtmlLabel.h"
#include "ui/ManualViewer.h"
#include "ui/ScriptedMessageService.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Names, captions and answers are kept as Windows-1251 bytes in test files and in the database, so
// expected values are converted before comparing.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Runs an action on the modal dialog that the next exec() opens.
void onNextDialog(std::function<void(QWidget *)> action)
{
    // A zero timer fires at the first turn of an event loop, which is normally the one that exec()
    // starts. It must therefore be set before the call that blocks. The action is copied into the
    // lambda because this function returns long before it runs.
    QTimer::singleShot(0, [action] {
        // If no modal window is open when the timer fires, the action is dropped without a word;
        // tests that depend on it check a flag or a value that it sets.
        if (QWidget *dialog = QApplication::activeModalWidget())
            action(dialog);
    });
}

}  // namespace

class TesterAppTest : public QObject
{
    Q_OBJECT
    ui::ScriptedMessageService *m_messages = nullptr;
    // Kept between init and cleanup so that the message service of the test run is put back
    // afterwards.
    std::unique_ptr<ui::MessageService> m_previous;
    // Removes its folder when it is destroyed, which happens at the latest when the next init
    // replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends in a slash, since paths are made by appending names to it.
    QString m_folder;
    // Paths of the sounds asked for, in order; nothing is played.
    QStringList m_sounds;
    // Stands still until a test moves it.
    QDateTime m_now;
    // The user record for the database interface that the tests open themselves; it is not the one
    // inside the application, which app.user() gives.
    TTestUser m_user;
    // Prompts for opening the database without anybody at the screen: messages are swallowed and a
    // sign-in is refused.
    struct Quiet : TesterPrompts {
        void showMessage(const QString &) override {}
        std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
    } m_quiet;

    TesterApp::Services services()
    {
        TesterApp::Services s;
        s.random = [](quint32) { return 0u; };
        // Reports success without starting a program.
        s.startDetached = [](const QString &, const QStringList &) { return true; };
        s.playSound = [this](const QString &path) { m_sounds.append(path); };
        s.clock = [this] { return m_now; };
        return s;
    }

    // A folder with the hand-off word, a database with one learner and a one-question test.
    void makeInstallation()
    {
        QFile kelvra(m_folder + QStringLiteral("kelvra.ini"));
        // A check that fails here returns from the helper alone, but the failure is recorded for
        // the test all the same.
        QVERIFY(kelvra.open(QIODevice::WriteOnly));
        // The word that the settings switch is checked against. The command line carries its
        // digest, not the word.
        kelvra.write("[security]\r\nOptionsWord=school-word\r\n");
        kelvra.close();
        QDir(m_folder).mkpath(QStringLiteral("DB"));
        // The folder is made first, and the tables are then created in it.
        schema::createDatabase(m_folder + QStringLiteral("DB/"));
        TKVTest test;
        ResetTest(test);
        test.Header.Details.Name = cp(QStringLiteral("Арифметика"));
        // The question has no text; the right answer is "4", which the helpers below type in.
        test.Questions.Enter.append(TEnterQuestion{{}, "4\r\n"});
        test.Questions.QuestionTable.append({qkEnter, 0, {}, 1, {}});
        SaveTest(test, m_folder + QStringLiteral("math.test"));
    }

    // A group with the learner "Петров" (empty password) in the installation's database.
    void addPetrov()
    {
        // A relative folder with a backslash, as written on Windows; the application resolves it
        // to the "DB/" folder of the installation.
        IniFile(m_folder + QStringLiteral("tester.ini")).writeString("show", "DBDir", "DB\\");
        TDBData data;
        // The last field is the folder for offline files, left empty because nothing is attempted
        // here.
        TUserAPI api(data, m_user, m_quiet, {m_folder + QStringLiteral("DB/"), false, {}});
        QVERIFY(api.PrepareDB());
        const qint32 group = addGroup(data, cp(QStringLiteral("9А")));
        // The first learner of a new database gets number 1, the number under which the tests of
        // extra time store their entry, and takes row 0 of the sign-in list.
        addLearner(data, cp(QStringLiteral("Петров")), EmptyPasswordDigest(), group, 0);
    }

    // Signs the learner in when the sign-in window opens, after running the action.
    static void signInOnOpen(std::function<void()> before = {})
    {
        // The optional step runs while the sign-in window is already open but nobody is signed in
        // yet. Tests use it to break the database at just that moment.
        onNextDialog([before](QWidget *dialog) {
            if (before)
                before();
            // The password field is left alone, which matches the empty password that addPetrov
            // stored.
            dialog->findChild<QListWidget *>(QStringLiteral("Users"))->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
    }

    // "timed.test": one question to be answered "4", in the given minutes.
    void saveTimedTest(int limitMinutes)
    {
        TKVTest test;
        ResetTest(test);
        test.Header.Details.ShowWelcome = false;
        // Minutes become a fraction of a day: 10 gives 10/1440. Zero stays zero and means no
        // limit.
        test.Header.Details.TimeLimit = limitMinutes / (24.0 * 60);
        test.Questions.Enter.append(TEnterQuestion{{}, "4\r\n"});
        test.Questions.QuestionTable = {{qkEnter, 0, {}, 1, {}}};
        SaveTest(test, m_folder + QStringLiteral("timed.test"));
    }

    // Answers the one question and gives the line "Отведено времени" of the results window, or
    // "(hidden)" when it is not shown.
    static QString allowedTimeAtEnd(TesterApp &app)
    {
        QString shown;
        // Queued before the click on BtnCheck: accepting the last answer opens the results window
        // and returns only when that is closed.
        onNextDialog([&](QWidget *results) {
            const auto *line = results->findChild<QLabel *>(QStringLiteral("LAllowedTime"));
            // The row that holds the line is hidden, not the line, so the parent is asked. The
            // question is put relative to the results window, so the state of windows above it
            // does not matter.
            shown = line->parentWidget()->isVisibleTo(results) ? line->text() : QStringLiteral("(hidden)");
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        // Stopped so that a tick can't change the time while the results are being read.
        app.mainWindow()->timer()->stop();
        app.mainWindow()->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("4"));
        app.mainWindow()->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        return shown;
    }

    // Answers the one question of "math.test" and closes the results window; true when it was shown.
    static bool answerAndCloseResults(TesterApp &app)
    {
        TFMain *w = app.mainWindow();
        w->timer()->stop();
        w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("4"));
        bool shown = false;
        onNextDialog([&shown](QWidget *results) {
            // The object name proves that the dialog caught is the results window and not some
            // message that came first.
            shown = results->objectName() == QLatin1String("FResults");
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        // The signal comes during the click below, so the spy has to be listening before it.
        QSignalSpy ended(&app, &TesterApp::finished);
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        // Both must hold: the results were seen, and the application announced the end exactly
        // once.
        return shown && ended.count() == 1;
    }

    QStringList offlineFiles() const
    {
        // A folder that does not exist gives an empty list, so this also serves runs that must
        // write nothing.
        return QDir(m_folder + QStringLiteral("tdata")).entryList(QDir::Files);
    }

    // The run's one offline result file, read back; its name goes to name.
    ResultFileRecord onlyOfflineRecord(QString &name) const
    {
        const QStringList files = offlineFiles();
        if (files.size() != 1) {
            // QVERIFY contains a bare return and can't be used in a function with a result, hence
            // the direct call. The name is left as it was in this case.
            QTest::qFail(qPrintable(QStringLiteral("offline files: ") + files.join(u' ')), __FILE__, __LINE__);
            return {};
        }
        name = files.first();
        QFile offline(m_folder + QStringLiteral("tdata/") + name);
        if (!offline.open(QIODevice::ReadOnly))
            QTest::qFail("the offline file can't be read", __FILE__, __LINE__);
        return readResultFile(offline);
    }

    static void damage(const QString &table)
    {
        // Truncating replaces the whole table by text that has no table structure; the file itself
        // stays, so the failure comes from reading it, not from finding it.
        QFile file(table);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a table");
    }

private Q_SLOTS:
    void init()
    {
        auto service = std::make_unique<ui::ScriptedMessageService>();
        // Taken before the service is handed over; the tests read boxes and queue answers through
        // this pointer.
        m_messages = service.get();
        m_previous = ui::setMessageService(std::move(service));
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path() + QLatin1Char('/');
        m_sounds.clear();
        // A fixed moment, so that times written to status files can be compared exactly.
        m_now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
        makeInstallation();
    }
    void cleanup() { ui::setMessageService(std::move(m_previous)); }

    void rightTokenShowsOnlyTheSettings()
    {
        // The token is made the way the other program would make it: the digest of the word in
        // "kelvra.ini".
        const QString token = QString::fromLatin1(DigestText("school-word"));
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), token}, services());
        bool dialogSeen = false;
        // The dialog opens inside start(), so its action is queued first. It switches one option
        // off and saves.
        onNextDialog([&](QWidget *dialog) {
            dialogSeen = dialog->objectName() == QLatin1String("FOptionsDlg");
            dialog->findChild<QCheckBox *>(QStringLiteral("Time"))->setChecked(false);
            dialog->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
        });
        // False here is no failure: the run was for the settings and there is no attempt to go on
        // with.
        QVERIFY(!app.start());
        QVERIFY(dialogSeen);
        QVERIFY(!app.mainWindow());
        QCOMPARE(IniFile(m_folder + QStringLiteral("tester.ini")).readString("show", "Time"), QByteArray("0"));
    }

    void wrongTokenIsIgnored()
    {
        const QString missing = m_folder + QStringLiteral("none.test");
        // A wrong token is followed by a file that does not exist. The one message about that file
        // shows that the switch was passed over and the rest of the command line still read.
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), QStringLiteral("0123"), QStringLiteral("/file"), missing},
                      services());
        QVERIFY(!app.start());
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Указанный файл теста не найден:\n\r") + missing});
        QCOMPARE(m_messages->boxes().first().caption, QStringLiteral("Ошибка"));
    }

    // A settings file beyond the limits is named once, read as the defaults and left as it
    // was: the run goes on.
    void tooLargeSettingsAreReportedAndKept()
    {
        const QString settings = m_folder + QStringLiteral("tester.ini");
        // The setting comes first and is well formed, but as many line ends as the limit allows
        // follow it, so the file as a whole is over the limit.
        const QByteArray content = "[show]\r\nTime=0\r\n" + QByteArray(IniFile::kMaxLines, '\n');
        writeAll(settings, content);
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        app.mainWindow()->timer()->stop();
        QCOMPARE(m_messages->texts(), QStringList{tooLargeFileText(settings)});
        // The file says 0, so true can come only from the defaults.
        QVERIFY(app.options().Time);
        // The file must not be written anew with defaults, which would lose what the administrator
        // had in it.
        QCOMPARE(readAll(settings), content);
    }

    // The hand-off word can't be read from a file beyond the limits: admin's request to open
    // the settings is refused with the reason.
    void tooLargeHandOffFileIsReported()
    {
        const QString kelvra = m_folder + QStringLiteral("kelvra.ini");
        // The word is there and the token below is the right one; the size alone makes the file
        // unreadable.
        writeAll(kelvra, "[security]\r\nOptionsWord=school-word\r\n" + QByteArray(IniFile::kMaxBytes, ' '));
        const QString token = QString::fromLatin1(DigestText("school-word"));
        const QString missing = m_folder + QStringLiteral("none.test");
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), token, QStringLiteral("/file"), missing},
                      services());
        QVERIFY(!app.start());
        // Two messages in this order: the settings request is refused with its reason, and then
        // the run goes on to the file that is missing.
        QCOMPARE(m_messages->texts(), QStringList({tooLargeFileText(kelvra),
                                                   QStringLiteral("Указанный файл теста не найден:\n\r") + missing}));
    }

    void educationRunNeedsNoSignIn()
    {
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        QVERIFY(app.mainWindow());
        // The switch selects the mode, so no dialog asks for it.
        QVERIFY(app.mainWindow()->education());
        // -1 stands for nobody signed in.
        QCOMPARE(app.user().UserId, -1);
        app.mainWindow()->timer()->stop();
    }

    // The main window stays on top of all others: the results open as its transient, or a
    // window manager keeps them behind it and the learner can neither see nor close them.
    void resultsOpenAboveTheMainWindow()
    {
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        TFMain *w = app.mainWindow();
        QWindow *resultsParent = nullptr;
        onNextDialog([&resultsParent](QWidget *results) {
            // The handle exists once the native window has been made. The parent is noted while
            // the dialog is open, because the results window is closed again before the
            // comparison.
            resultsParent = results->windowHandle() ? results->windowHandle()->transientParent() : nullptr;
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        w->timer()->stop();
        w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("4"));
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        // Needed before the comparison: two null pointers would be equal as well.
        QVERIFY(w->windowHandle());
        QCOMPARE(resultsParent, w->windowHandle());
    }

    void educationRefusedByTheTestAsksForControl()
    {
        TKVTest test;
        ResetTest(test);
        // The test file itself forbids the mode that the command line asks for.
        test.Header.Security.AllowEducation = false;
        test.Questions.Enter.append(TEnterQuestion{{}, "4\r\n"});
        test.Questions.QuestionTable.append({qkEnter, 0, {}, 1, {}});
        SaveTest(test, m_folder + QStringLiteral("control.test"));
        // The question is put inside start(), so the reply is queued first. "No" turns down the
        // offered control mode, and the run ends without an attempt.
        m_messages->queueAnswer(ui::Answer::No);
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("control.test"), QStringLiteral("/education")}, services());
        QVERIFY(!app.start());
        QCOMPARE(m_messages->boxes().first().caption, QStringLiteral("Только режим контроля"));
    }

    void testWithoutQuestionsEndsWithAMessage()
    {
        TKVTest empty;
        ResetTest(empty);
        SaveTest(empty, m_folder + QStringLiteral("empty.test"));
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("empty.test"), QStringLiteral("/education")}, services());
        QVERIFY(!app.start());
        // Exactly one box: the missing questions are reported once and nothing follows.
        QCOMPARE(m_messages->boxes().size(), 1);
        QVERIFY(m_messages->texts().first().contains(QStringLiteral("нет ни одного вопроса")));
    }

    void controlAttemptIsRecorded()
    {
        // Three questions: a typed answer (answered right), a single choice (answered wrong)
        // and an ordering put in order (right).
        TKVTest test;
        ResetTest(test);
        test.Header.Details.Name = cp(QStringLiteral("Итоговый"));
        // Keeps "a" as Variant0, which the wrong answer below clicks.
        test.Header.Details.ShuffleAnswers = false;
        test.Header.Details.ShowWelcome = false;
        test.Header.Details.Criteries.Marks = cp(QStringLiteral("Хорошо\r\nПлохо\r\n"));
        // One threshold for two marks. Two right of three are 67 %, which is over 60, so the first
        // mark, "Хорошо", is due.
        test.Header.Details.Criteries.Thresholds = {60};
        test.Questions.Enter.append(TEnterQuestion{richtext::rtfFromPlainText(QStringLiteral("2+2=")), "4\r\n"});
        // The right variant is number 1, "b".
        test.Questions.Radio.append(TRadioQuestion{{}, 1, "a\r\nb\r\n"});
        test.Questions.Sort.append(TSortQuestion{{}, "1\r\n2\r\n"});
        test.Questions.QuestionTable = {{qkEnter, 0, {}, 1, {}}, {qkRadio, 0, {}, 1, {}}, {qkSort, 0, {}, 1, {}}};
        SaveTest(test, m_folder + QStringLiteral("final.test"));
        addPetrov();
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("final.test"), QStringLiteral("/control")}, services());
        onNextDialog([](QWidget *dialog) {
            dialog->findChild<QListWidget *>(QStringLiteral("Users"))->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
        QVERIFY(app.start());
        TFMain *w = app.mainWindow();
        w->timer()->stop();
        w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("4"));
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        w->findChild<QRadioButton *>(QStringLiteral("Variant0"))->click();
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        QMap<QString, QString> shown;
        // Reads the results while their window is open and then closes it; without the closing
        // click the last BtnCheck would never return.
        onNextDialog([&](QWidget *results) {
            for (const char *name : {"LRightQ", "LLeftQ", "LBalls"})
                shown[QString::fromLatin1(name)] = results->findChild<QLabel *>(QString::fromLatin1(name))->text();
            // The mark is kept as markup, so its plain text is compared.
            shown[QStringLiteral("LMark")] = results->findChild<ui::HtmlLabel *>(QStringLiteral("LMark"))->plainText();
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        QSignalSpy ended(&app, &TesterApp::finished);
        // The ordering question comes mixed; it is put right before being accepted as the last
        // one.
        testerwindows::sortInto(w, {"1", "2"});
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(shown[QStringLiteral("LRightQ")], QStringLiteral("2"));
        QCOMPARE(shown[QStringLiteral("LLeftQ")], QStringLiteral("1"));
        // Points and their share of the greatest possible sum: 2 of 3, rounded from 66.7.
        QCOMPARE(shown[QStringLiteral("LBalls")], QStringLiteral("2(67%)"));
        QCOMPARE(shown[QStringLiteral("LMark")], QStringLiteral("Ваша оценка:Хорошо"));

        // The attempt in "Tests.d", with every question's text and answer.
        TDBData data;
        TTestUser reader;
        // A second set of tables is opened from the folder, so the checks see what reached the
        // disk rather than what the application holds.
        TUserAPI api(data, reader, m_quiet, {m_folder + QStringLiteral("DB/"), false, {}});
        QVERIFY(api.PrepareDB());
        TFileTable &tests = data.TestsTable;
        QCOMPARE(tests.RecordCount(), 1);
        tests.First();
        QCOMPARE(tests.FieldByName(QStringLiteral("Caption")).asString(), cp(QStringLiteral("Итоговый")));
        QCOMPARE(tests.FieldByName(QStringLiteral("Questions")).asInteger(), 3);
        QCOMPARE(tests.FieldByName(QStringLiteral("Questions_right")).asInteger(), 2);
        QCOMPARE(tests.FieldByName(QStringLiteral("Balls")).asInteger(), 2);
        QCOMPARE(tests.FieldByName(QStringLiteral("Mark")).asString(), cp(QStringLiteral("Хорошо")));
        const double started = tests.FieldByName(QStringLiteral("Time_start")).asDateTime();
        // Only the order of the two times is checked, together with the start being set at all.
        QVERIFY(started > 0 && started <= tests.FieldByName(QStringLiteral("Time_end")).asDateTime());
        // Answers are kept as one packed field per attempt and have to be decoded into entries,
        // one for each question.
        const QVector<DetailsEntry> details = decodeDetails(tests.FieldByName(QStringLiteral("Details")).asBlob());
        QCOMPARE(details.size(), 3);
        QCOMPARE(details[0].QuestionText, QByteArray("2+2="));
        QCOMPARE(details[0].AnswerText, QByteArray("4"));
        // The wrong choice is recorded by the text of its variant, with no points.
        QCOMPARE(details[1].AnswerText, QByteArray("a"));
        QCOMPARE(details[1].Balls, 0);
        // The lines are listed in the order given, each followed by "; ".
        QCOMPARE(details[2].AnswerText, QByteArray("1; 2; "));

        // And the offline file, finished.
        QString name;
        const ResultFileRecord record = onlyOfflineRecord(name);
        // The finishing time is zero until the attempt ends, so a value here tells a finished
        // record from one left half done.
        QVERIFY(record.Finished != 0);
        QCOMPARE(record.Balls, 2);
        // The offline file must carry the same entries as the database, as an import would rely on
        // them.
        QCOMPARE(record.Entries, details);
    }

    void fileSwitchWithoutAValueNamesNoFile()
    {
        // The switch is the last argument, so there is nothing to take as its value.
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/file")}, services());
        // Should the catalogue open instead, it is closed so the test ends.
        onNextDialog([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        QVERIFY(!app.start());
        QCoreApplication::processEvents();  // the guard must not cancel a later test's window
        // The message ends after its line break, because the file name is empty.
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Указанный файл теста не найден:\n\r")});
    }

    void refusedFileHasOnlyItsOwnMessage()
    {
        QFile file(m_folder + QStringLiteral("math.test"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype id = bytes.indexOf("KVzLib");
        QVERIFY(id >= 0);
        // The replacement has the same length, so the rest of the file keeps its place and the
        // identifier is the one thing that differs.
        bytes.replace(id, 6, "XXzLib");
        // Goes back to the start and overwrites in place; the length does not change, so nothing
        // is left over at the end.
        file.seek(0);
        file.write(bytes);
        file.close();
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(!app.start());
        QCOMPARE(m_messages->boxes().size(), 1);
        // A refused file yields no questions either, but the complaint about missing questions
        // must not follow the real reason.
        QVERIFY(!m_messages->texts().first().contains(QStringLiteral("нет ни одного вопроса")));
    }

    // A results database that fails between sign-in and the end of the attempt: the learner
    // sees why, the attempt goes on, the results window is shown and the offline file keeps
    // the finished attempt for a later import.
    void databaseFailureKeepsTheAttempt_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("beforeTheRecord");
        // Two moments and three kinds of failure make six rows.
        for (const bool before : {true, false}) {
            const char *when = before ? "before the unfinished record" : "before the final save";
            for (const char *failure : {"damaged table", "folder gone", "folder read-only"})
                QTest::addRow("%s %s", failure, when) << QString::fromLatin1(failure) << before;
        }
    }
    void databaseFailureKeepsTheAttempt()
    {
        QFETCH(QString, failure);
        QFETCH(bool, beforeTheRecord);
        addPetrov();
        const QString db = m_folder + QStringLiteral("DB/");
        // Captures copies, so it can run later from the sign-in dialog as well as directly.
        auto fail = [failure, db] {
            if (failure == QLatin1String("damaged table")) {
                damage(db + QStringLiteral("Tests.d"));
            } else if (failure == QLatin1String("folder gone")) {
                QDir(db).removeRecursively();
            } else {
                // Root may write anywhere: a folder where the lock file goes stops it as well, at once.
                QDir(db).mkdir(QStringLiteral("Tables.lock"));
                // Takes away the right to write while reading and entering stay allowed, so the
                // tables can still be opened.
                QFile::setPermissions(db, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            }
        };
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/control")}, services());
        // In the first case the database breaks between the opening of the sign-in window and its
        // confirmation, so the record made at the start already fails. In the other case the start
        // goes through and the save at the end fails.
        signInOnOpen(beforeTheRecord ? std::function<void()>(fail) : std::function<void()>());
        QVERIFY(app.start());
        if (!beforeTheRecord)
            fail();
        QVERIFY(answerAndCloseResults(app));
        // Gives the write permission back, or the temporary folder could not be cleared away.
        // Where the folder is gone, the call has no effect.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString shownDb = QStringLiteral("Папка базы данных: ") + db;
        const QStringList texts = m_messages->texts();
        // Looks through all messages, since the failure may be told more than once or along with
        // others; on a miss the whole list is printed.
        QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.contains(shownDb); }),
                 qPrintable(texts.join(QStringLiteral(" | "))));
        QString name;
        const ResultFileRecord record = onlyOfflineRecord(name);
        QVERIFY(record.Finished != 0);
        // "math.test" has one question, answered right.
        QCOMPARE(record.Balls, 1);
        QCOMPARE(record.UserName, cp(QStringLiteral("Петров")));
        // The last message names the offline file, so the learner or teacher knows what to import.
        QVERIFY(m_messages->texts().last().contains(name));
    }

    void damagedLearnerTableAtSignInEndsWithTheCause()
    {
        addPetrov();
        // The table of learners breaks before the start, so there is nobody to choose from and the
        // run ends with one message that gives the folder and the cause.
        damage(m_folder + QStringLiteral("DB/Users.d"));
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/control")}, services());
        QVERIFY(!app.start());
        QCOMPARE(m_messages->boxes().size(), 1);
        QVERIFY(m_messages->texts().first().contains(QStringLiteral("Папка базы данных: ") + m_folder +
                                                     QStringLiteral("DB/")));
        QVERIFY(m_messages->texts().first().contains(QStringLiteral("Причина: ")));
    }

    // The workshop's trial run: the whole attempt and its results, no sign-in, nothing written.
    // The room sees the attempt: its status at the start, at each answer, every beat, at the
    // end, and gone a minute after it.
    // "times.test": two questions in ten minutes.
    void saveTimesTest()
    {
        TKVTest test;
        ResetTest(test);
        test.Header.Details.Name = cp(QStringLiteral("Таблица умножения"));
        test.Header.Details.ShowWelcome = false;
        // Ten minutes, that is 600 seconds on the attempt's clock.
        test.Header.Details.TimeLimit = 10.0 / (24 * 60);
        test.Questions.Enter.append(TEnterQuestion{{}, "4\r\n"});
        test.Questions.Enter.append(TEnterQuestion{{}, "9\r\n"});
        // The second field picks the question from the list of its kind: 0 is the one answered
        // "4", 1 the one answered "9".
        test.Questions.QuestionTable = {{qkEnter, 0, {}, 1, {}}, {qkEnter, 1, {}, 1, {}}};
        SaveTest(test, m_folder + QStringLiteral("times.test"));
    }

    // Petrov's control attempt of "times.test", its clock stopped; nothing when it did not start.
    std::unique_ptr<TesterApp> startTimesAttempt()
    {
        auto app = std::make_unique<TesterApp>(layout::Places::portable(m_folder),
                                               QStringList{m_folder + QStringLiteral("times.test"), QStringLiteral("/control")},
                                               services());
        // Queued before start(), which opens the sign-in window and waits in it.
        signInOnOpen();
        if (!app->start())
            return nullptr;
        // The attempt's clock now moves only when a test calls TimerTimer, whatever happens to
        // m_now.
        app->mainWindow()->timer()->stop();
        return app;
    }

    // Reads the status file as the teacher's side would. Empty when the file can't be opened or
    // its content is no valid status.
    static std::optional<live::Status> liveStatusOf(const TesterApp &app)
    {
        QFile file(app.liveStatusFile());
        return file.open(QIODevice::ReadOnly) ? live::fromJson(file.readAll()) : std::nullopt;
    }

    void controlAttemptKeepsALiveStatus()
    {
        saveTimesTest();
        addPetrov();
        const std::unique_ptr<TesterApp> started = startTimesAttempt();
        QVERIFY(started);
        TesterApp &app = *started;
        TFMain *w = app.mainWindow();
        const auto status = [&] { return liveStatusOf(app); };
        // Called by hand in place of the periodic beat. No time has passed since the start, so the
        // checks below see the opening state.
        app.liveBeat();
        QCOMPARE(QFileInfo(app.liveStatusFile()).path(), m_folder + QStringLiteral("DB/Live"));
        std::optional<live::Status> s = status();
        QVERIFY(s);
        QCOMPARE(s->learner, QStringLiteral("Петров"));
        QCOMPARE(s->group, QStringLiteral("9А"));
        QCOMPARE(s->caption, QStringLiteral("Таблица умножения"));
        // The status carries the number of the attempt's record, by which commands and signals
        // find it.
        QCOMPARE(s->attempt, app.user().TestId);
        // Questions are counted from 1 in the status, while w->current() counts from 0.
        QCOMPARE(s->question, 1);
        QCOMPARE(s->questions, 2);
        QCOMPARE(s->answered, 0);
        QCOMPARE(s->secondsLeft, 600);
        QCOMPARE(s->state, live::State::Answering);

        // The learner leaves the tester for three seconds of the attempt clock.
        w->applicationStateChanged(Qt::ApplicationInactive);
        // Three ticks while the application is inactive count as time away; the one after the
        // return does not. All four are taken from the limit, so 600 becomes 596.
        for (int i = 0; i < 3; ++i)
            w->TimerTimer();
        w->applicationStateChanged(Qt::ApplicationActive);
        w->TimerTimer();
        // Four seconds after the last writing the beat writes nothing, so the sequence stays 1.
        // One second more makes five, and the status is written again.
        m_now = m_now.addSecs(4);
        app.liveBeat();
        QCOMPARE(status()->sequence, 1);
        m_now = m_now.addSecs(1);
        app.liveBeat();
        s = status();
        QCOMPARE(s->sequence, 2);
        // One departure, however many ticks it lasts.
        QCOMPARE(s->focusLosses, 1);
        QCOMPARE(s->secondsAway, 3);
        QCOMPARE(s->secondsLeft, 596);

        // An answer is written at once.
        const int current = w->current();
        // The answer is chosen by the question on screen, so the test does not depend on the order
        // in which the two are put.
        w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(current == 0 ? QStringLiteral("4") : QStringLiteral("9"));
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        s = status();
        // The clock has not moved since the last beat: the answer itself caused the writing.
        QCOMPARE(s->sequence, 3);
        QCOMPARE(s->answered, 1);
        QCOMPARE(s->question, 2);

        std::optional<live::Status> atResults;
        onNextDialog([&](QWidget *results) {
            // Read while the results window is open, when the attempt has just ended and its
            // status file still exists.
            atResults = status();
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        // The other question remains, so the two answers change places.
        w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(current == 0 ? QStringLiteral("9") : QStringLiteral("4"));
        w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        QVERIFY(atResults);
        QCOMPARE(atResults->state, live::State::Finished);
        // The leavings stay with the recorded attempt.
        QCOMPARE(attemptsignals::read(m_folder + QStringLiteral("DB/"), app.user().TestId),
                 (attemptsignals::Signals{1, 3}));
        // The status of a finished attempt is kept for 60 seconds: it is still there at 59 and
        // gone at 60.
        m_now = m_now.addSecs(59);
        app.liveBeat();
        QVERIFY(QFileInfo::exists(app.liveStatusFile()));
        m_now = m_now.addSecs(1);
        app.liveBeat();
        QVERIFY(!QFileInfo::exists(app.liveStatusFile()));
    }

    // The teacher's hand on a running attempt: more time, applied once and told to the learner,
    // then the end, recorded as when time runs out.
    void teacherCommandsReachTheAttempt()
    {
        saveTimesTest();
        addPetrov();
        const std::unique_ptr<TesterApp> started = startTimesAttempt();
        QVERIFY(started);
        TesterApp &app = *started;
        TFMain *w = app.mainWindow();
        app.liveBeat();
        const QString commands = live::commandsFolderOf(m_folder + QStringLiteral("DB/"));
        // A copy of the status serves as the address for commands, as it does for a teacher who
        // picks a learner from the list.
        const live::Status running = *liveStatusOf(app);
        // A command for another attempt is nothing to this one.
        live::Status other = running;
        // The next attempt number, which is not this one's. The command is to end the attempt, so
        // if the number were not compared the checks below would find a finished window.
        other.attempt = running.attempt + 1;
        live::issue(commands, live::newCommand(other, live::CommandKind::End, 0, m_now));
        const live::Command more = live::newCommand(running, live::CommandKind::AddTime, 5, m_now);
        live::issue(commands, more);

        // Far enough from the last beat for the status to be written again.
        m_now = m_now.addSecs(5);
        app.liveBeat();
        // 600 seconds and five minutes more. The five seconds added to m_now cost nothing, as the
        // attempt's timer is stopped.
        QCOMPARE(w->clock().remainingSeconds(), qint64(900));
        QVERIFY(w->findChild<ui::HtmlLabel *>(QStringLiteral("LInfo"))->plainText().contains(QStringLiteral("Учитель добавил 5 мин.")));
        std::optional<live::Status> s = liveStatusOf(app);
        QCOMPARE(s->secondsLeft, 900);
        // The command is reported with its identifier and the moment it was applied; the
        // identifier is what keeps it from being applied twice.
        QCOMPARE(s->applied, (QVector<live::Applied>{{more.id, live::CommandKind::AddTime, 5, m_now}}));
        // The time allowed kept with the attempt grows with it.
        QCOMPARE(attemptsignals::readAllowed(m_folder + QStringLiteral("DB/"), running.attempt)->allowedSeconds,
                 qint32(600 + 300));
        // Seen again at the next beats: applied once.
        for (int beat = 0; beat < 2; ++beat) {
            // The command file still lies in the folder at these beats.
            m_now = m_now.addSecs(5);
            app.liveBeat();
        }
        QCOMPARE(w->clock().remainingSeconds(), qint64(900));
        // The report must not grow with repeated beats either.
        QCOMPARE(liveStatusOf(app)->applied.size(), 1);

        live::issue(commands, live::newCommand(running, live::CommandKind::End, 0, m_now));
        std::optional<live::Status> atResults;
        bool timedOutShown = false;
        // The beat below ends the attempt and opens the results window itself, so the action is
        // queued before it, as with a last answer.
        onNextDialog([&](QWidget *results) {
            atResults = liveStatusOf(app);
            // The label for an attempt that ran out of time is shown for one ended by the teacher
            // too.
            timedOutShown = !results->findChild<QLabel *>(QStringLiteral("LTimer"))->isHidden();
            results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
        });
        QSignalSpy ended(&app, &TesterApp::finished);
        m_now = m_now.addSecs(5);
        app.liveBeat();
        QCOMPARE(ended.count(), 1);
        QVERIFY(w->finished());
        QCOMPARE(atResults->state, live::State::EndedByTeacher);
        // Both commands are listed in the order in which they were applied.
        QCOMPARE(atResults->applied.size(), 2);
        QCOMPARE(atResults->applied[1].kind, live::CommandKind::End);
        QVERIFY(timedOutShown);
        QVERIFY(m_messages->texts().contains(QStringLiteral("Учитель завершил попытку.")));
        // Recorded as a timed-out attempt.
        TDBData data;
        TTestUser reader;
        TUserAPI api(data, reader, m_quiet, {m_folder + QStringLiteral("DB/"), false, {}});
        QVERIFY(api.PrepareDB());
        // The record is found by the attempt's own number.
        QVERIFY(data.TestsTable.Locate(QStringLiteral("Id"), app.user().TestId));
        // A timed-out attempt is marked by an ending added to the caption of the test.
        QCOMPARE(data.TestsTable.FieldByName(QStringLiteral("Caption")).asString(),
                 cp(QStringLiteral("Таблица умножения(таймер)")));
    }

    // An installed tester believes no command that its own user (a learner) could have written.
    void commandFromALearnerWritablePlaceRefused()
    {
        saveTimesTest();
        addPetrov();
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("times.test"), QStringLiteral("/control")}, services());
        // Starts from the rules of an installed tester and then declares every path writable by
        // the tester's user, so wherever the command lies it can't count as the teacher's.
        teachers::Trust learnerWritable = teachers::Trust::installed();
        learnerWritable.writableByMe = [](const QString &) { return true; };
        // Set before start(), so that the rules apply from the first look at the teacher's files.
        app.setTeachersTrust(learnerWritable);
        signInOnOpen();
        QVERIFY(app.start());
        app.mainWindow()->timer()->stop();
        app.liveBeat();
        live::issue(live::commandsFolderOf(m_folder + QStringLiteral("DB/")),
                    live::newCommand(*liveStatusOf(app), live::CommandKind::End, 0, m_now));
        m_now = m_now.addSecs(5);
        app.liveBeat();
        // Refusing leaves the attempt as it was: still running, with nothing reported as applied.
        QVERIFY(!app.mainWindow()->finished());
        QVERIFY(liveStatusOf(app)->applied.isEmpty());
        QCOMPARE(liveStatusOf(app)->state, live::State::Answering);
        // The teacher's page learns why the command waits.
        QVERIFY2(liveStatusOf(app)->commandsRefused.contains(QStringLiteral("this user may write it")),
                 qPrintable(liveStatusOf(app)->commandsRefused));
    }

    // An installed tester grants the extra time that only a teacher could have written: not one
    // in the database folder, which the learners write (where `kelvra db learner-time` run by a
    // learner put it), nor one in the teachers' folder that its own user may write. A portable
    // tester grants it wherever it lies, as before.
    void extraTimeOnlyFromWhatATeacherWrote_data()
    {
        // The last column tells the outcome in seconds: 600 is the bare limit of ten minutes, 1200
        // the limit with 100 % added. An installed tester reaches 1200 in one row, where the table
        // is out of the learner's reach.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("inDatabaseFolder");
        QTest::addColumn<bool>("learnerMayWrite");
        QTest::addColumn<qint64>("remaining");
        QTest::newRow("written by a learner in the database folder") << true << true << true << qint64(600);
        QTest::newRow("learner may write the teachers' table") << true << false << true << qint64(600);
        QTest::newRow("written by a teacher") << true << false << false << qint64(1200);
        QTest::newRow("portable, in the database folder") << false << true << true << qint64(1200);
        QTest::newRow("portable, in the teachers' folder") << false << false << true << qint64(1200);
    }
    void extraTimeOnlyFromWhatATeacherWrote()
    {
        QFETCH(bool, installed);
        QFETCH(bool, inDatabaseFolder);
        QFETCH(bool, learnerMayWrite);
        QFETCH(qint64, remaining);
        saveTimedTest(10);
        addPetrov();
        const QString db = m_folder + QStringLiteral("DB/");
        // 100 % and no minutes for learner 1.
        learnertime::write(db, 1, learnertime::ExtraTime{100, 0, {}});
        // The entry is written to the teachers' folder; the rename moves the table to where
        // learners can write.
        if (inDatabaseFolder)
            QVERIFY(QFile::rename(learnertime::folderOf(db) + learnertime::kTable, db + learnertime::kTable));
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("timed.test"), QStringLiteral("/control")}, services());
        // A portable tester keeps the rules it starts with, which ask nothing about writers.
        if (installed) {
            teachers::Trust trust = teachers::Trust::installed();
            // The table of extra time alone is writable, and only in the rows that say so, so a
            // refusal can be traced to that file.
            trust.writableByMe = [=](const QString &path) {
                return learnerMayWrite && path.endsWith(learnertime::kTable);
            };
            // Ownership is granted throughout, which leaves the right to write as the single point
            // in question.
            trust.ownedByTeachers = [](const QString &) { return true; };
            app.setTeachersTrust(trust);
        }
        signInOnOpen();
        QVERIFY(app.start());
        app.mainWindow()->timer()->stop();
        QCOMPARE(app.mainWindow()->clock().remainingSeconds(), remaining);
        // Refused extra time is no word to the learner.
        QCOMPARE(m_messages->texts(), remaining == 600 ? QStringList()
                                                       : QStringList{QStringLiteral("Дополнительное время: +100 %")});
    }

    // A tester started again on an attempt whose status file reports a command applied does
    // not apply it again, and goes on reporting it.
    void commandAppliedBeforeARestartIsNotAppliedAgain()
    {
        saveTimesTest();
        addPetrov();
        const std::unique_ptr<TesterApp> first = startTimesAttempt();
        QVERIFY(first);
        first->liveBeat();
        // What the tester of the next attempt found before it stopped: the command applied.
        live::Status before = *liveStatusOf(*first);
        // Takes the next number as that of the coming attempt; the check after the second start
        // confirms it.
        before.attempt = first->user().TestId + 1;
        const live::Command more = live::newCommand(before, live::CommandKind::AddTime, 5, m_now);
        // Says that the five minutes were already given, although this test never gave them.
        before.applied = {{more.id, more.kind, more.minutes, m_now}};
        live::StatusWriter(live::folderOf(m_folder + QStringLiteral("DB/")), [this] { return m_now; }, {}).write(before);
        // The command file is still there after the restart, as it would be in a real folder.
        live::issue(live::commandsFolderOf(m_folder + QStringLiteral("DB/")), more);

        const std::unique_ptr<TesterApp> again = startTimesAttempt();
        QVERIFY(again);
        QCOMPARE(again->user().TestId, before.attempt);
        for (int beat = 0; beat < 2; ++beat) {
            m_now = m_now.addSecs(5);
            again->liveBeat();
        }
        // 600 and not 900: the report in the old status is enough to hold the command back.
        QCOMPARE(again->mainWindow()->clock().remainingSeconds(), qint64(600));
        // The earlier entry is carried over unchanged, with its first time of application.
        QCOMPARE(liveStatusOf(*again)->applied, before.applied);
    }

    void extraTimeOfTheLearner_data()
    {
        using attemptsignals::AllowedTime;
        QTest::addColumn<int>("limitMinutes");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("addedLater");  // seconds the teacher gives while the attempt runs
        // The three numbers are the test's own limit in seconds, the percentage and the seconds
        // allowed in all: ten minutes with 50 % are {600, 50, 900}.
        QTest::addColumn<AllowedTime>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half again") << 10 << 50 << 0 << qint64(900) << QStringLiteral("Дополнительное время: +50 %") << 0
                                    << AllowedTime{600, 50, 900} << QStringLiteral("10 мин (+50 %: 15 мин)");
        QTest::newRow("minutes") << 10 << 0 << 15 << qint64(1500) << QStringLiteral("Дополнительное время: +15 мин") << 0
                                 << AllowedTime{600, 0, 1500} << QStringLiteral("10 мин (+15 мин: 25 мин)");
        // A percentage of no limit adds nothing: the learner is told nothing, and zeros are kept.
        QTest::newRow("untimed test") << 0 << 50 << 0 << qint64(0) << QString() << 0 << AllowedTime{0, 0, 0}
                                      << QStringLiteral("без ограничения");
        QTest::newRow("none set") << 10 << 0 << 0 << qint64(600) << QString() << 0 << AllowedTime{600, 0, 600}
                                  << QStringLiteral("10 мин");
        // The kept value is read before the later addition and so is still 900. The results show
        // both parts: 15 minutes and 5 more make 20.
        QTest::newRow("time added later") << 10 << 50 << 0 << qint64(900) << QStringLiteral("Дополнительное время: +50 %")
                                          << 300 << AllowedTime{600, 50, 900} << QStringLiteral("10 мин (+50 % +5 мин: 20 мин)");
    }
    void extraTimeOfTheLearner()
    {
        QFETCH(int, limitMinutes);
        QFETCH(int, percent);
        QFETCH(int, minutes);
        QFETCH(qint64, remaining);
        QFETCH(QString, told);
        QFETCH(int, addedLater);
        QFETCH(attemptsignals::AllowedTime, kept);
        QFETCH(QString, shown);
        saveTimedTest(limitMinutes);
        addPetrov();
        const QString db = m_folder + QStringLiteral("DB/");
        // A learner with neither gets no entry at all, which is the ordinary case.
        if (percent || minutes)
            learnertime::write(db, 1, learnertime::ExtraTime{percent, minutes, "ПМПК"});
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("timed.test"), QStringLiteral("/control")}, services());
        signInOnOpen();
        QVERIFY(app.start());
        app.mainWindow()->timer()->stop();
        // The clock already holds the whole time at the start; it is not extended halfway.
        QCOMPARE(app.mainWindow()->clock().remainingSeconds(), remaining);
        QCOMPARE(m_messages->texts(), told.isEmpty() ? QStringList() : QStringList{told});
        // Kept as the attempt starts: a later change of the learner's extra time leaves it.
        QCOMPARE(attemptsignals::readAllowed(db, app.user().TestId), kept);
        // Removes the learner's entry while the attempt runs. The results must still show the
        // extra time, so they have to take it from what was kept with the attempt.
        learnertime::write(db, 1, std::nullopt);
        // Written straight to the attempt's record, without a command, so the running clock does
        // not change; only the line in the results does.
        if (addedLater)
            QVERIFY(attemptsignals::addAllowedSeconds(db, app.user().TestId, addedLater));

        QCOMPARE(allowedTimeAtEnd(app), shown);
    }

    void educationShowsTheTestsOwnTime()
    {
        // The learner's extra time is for recorded attempts; nothing is kept of this one.
        saveTimedTest(10);
        addPetrov();
        learnertime::write(m_folder + QStringLiteral("DB/"), 1, learnertime::ExtraTime{50, 0, {}});
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("timed.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        // Without a sign-in there is no learner to take extra time from, though learner 1 has 50
        // %.
        QCOMPARE(allowedTimeAtEnd(app), QStringLiteral("10 мин"));
        // The table of allowed times is made for recorded attempts, so it must not even exist
        // here.
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("DB/") + attemptsignals::kTimeTable));
    }

    void educationWritesNoLiveStatus()
    {
        addPetrov();
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        // The beat must do nothing in this mode, whether before or after the attempt ends.
        app.liveBeat();
        QVERIFY(answerAndCloseResults(app));
        QVERIFY(app.liveStatusFile().isEmpty());
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("DB/Live")));
    }

    void previewRecordsNothing_data()
    {
        QTest::addColumn<bool>("stripAccess");
        QTest::addColumn<QString>("mode");
        QTest::newRow("control") << false << QStringLiteral("/control");
        QTest::newRow("restricted access") << true << QStringLiteral("/control");
        QTest::newRow("education") << false << QStringLiteral("/education");
    }
    void previewRecordsNothing()
    {
        QFETCH(bool, stripAccess);
        QFETCH(QString, mode);
        addPetrov();
        IniFile(m_folder + QStringLiteral("tester.ini")).writeString("show", "StripAccess", stripAccess ? "1" : "0");
        // With this setting the tester would be started again after an attempt; a preview has to
        // leave it out.
        IniFile(m_folder + QStringLiteral("tester.ini")).writeString("show", "Restart", "1");
        // The table's bytes from before the run, compared again at the end: not even a rewritten
        // header may pass.
        const QByteArray testsBefore = [&] {
            QFile f(m_folder + QStringLiteral("DB/Tests.d"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QStringList started;
        TesterApp::Services s = services();
        // Notes each program that would be started in place of starting it.
        s.startDetached = [&](const QString &program, const QStringList &) { started.append(program); return true; };
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), TesterApp::previewSwitch(), mode}, s);
        // A sign-in window would be cancelled, and the start would fail.
        onNextDialog([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        QVERIFY(app.start());
        QCoreApplication::processEvents();  // the guard above finds nothing to cancel
        QVERIFY(app.mainWindow()->windowTitle().contains(QStringLiteral("Предпросмотр")));
        // Not kept above the workshop's windows, its test check among them.
        QVERIFY(!app.mainWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(app.resultsWindow()->windowTitle().contains(QStringLiteral("Предпросмотр")));
        QVERIFY(answerAndCloseResults(app));
        QCOMPARE(app.user().UserId, -1);
        QFile tests(m_folder + QStringLiteral("DB/Tests.d"));
        // Opening is checked here, because two failed readings would both give empty content and
        // look equal.
        QVERIFY(tests.open(QIODevice::ReadOnly));
        QCOMPARE(tests.readAll(), testsBefore);
        // No offline file either, although control mode writes one in an ordinary run.
        QVERIFY(offlineFiles().isEmpty());
        QVERIFY(app.liveStatusFile().isEmpty());
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("DB/Live")));
        QVERIFY(started.isEmpty());  // no restart into a recorded run
        QCOMPARE(m_messages->unexpected(), 0);
    }

    // The windows are made after the translation module: each is translated as it is made,
    // and the about box translates them again without taking the caption given since.
    void languageFileTranslatesEachWindowAsItIsMade()
    {
        QDir(m_folder).mkpath(QStringLiteral("Languages/English"));
        QFile file(m_folder + QStringLiteral("Languages/English/tester.lang"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Entries name the window, then the child where there is one, then the property; messages
        // have a section of their own. The file is in Windows-1251.
        file.write(cp(QStringLiteral("[Translations]\r\nFMain.Caption=Testing\r\nFMain.LQuestion.Caption=Question\r\n"
                                     "FResults.Caption=Results\r\nFAbout.Caption=About\r\n"
                                     "[Messages]\r\nsYourMark=Your mark:\r\n")));
        file.close();
        IniFile(m_folder + QStringLiteral("tester.ini")).writeString("show", "Language", "English");
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        TFMain *window = app.mainWindow();
        window->timer()->stop();
        QCOMPARE(window->windowTitle(), QStringLiteral("Testing"));
        auto *question = window->findChild<QLabel *>(QStringLiteral("LQuestion"));
        QCOMPARE(question->text(), QStringLiteral("Question"));
        QCOMPARE(app.resultsWindow()->windowTitle(), QStringLiteral("Results"));
        // Messages are translated along with the windows.
        QCOMPARE(typesStrRes().text(QStringLiteral("sYourMark")), QStringLiteral("Your mark:"));

        // Two changes made after the start, to see which of them a second translation undoes.
        window->setWindowTitle(QStringLiteral("Testing: Ivanov"));
        question->setText(QStringLiteral("changed"));
        QString aboutCaption;
        onNextDialog([&](QWidget *dialog) {
            aboutCaption = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        });
        // Opening the about box translates the windows again: the label returns to its translated
        // text, while the caption of the main window must stay as it was set.
        window->findChild<QAction *>(QStringLiteral("AAbout"))->trigger();
        QCOMPARE(aboutCaption, QStringLiteral("About"));
        QCOMPARE(question->text(), QStringLiteral("Question"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Testing: Ivanov"));
        // The messages are shared by the whole process, so the English text would stay for the
        // tests that follow.
        typesStrRes().restoreBuiltIn();
    }

    // "Язык интерфейса:" lists the language folders; a new choice is saved and said to show
    // from the next start.
    void settingsChooseTheLanguage()
    {
        // An empty folder is enough for a language to be offered.
        QDir(m_folder).mkpath(QStringLiteral("Languages/English"));
        const QString token = QString::fromLatin1(DigestText("school-word"));
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), token}, services());
        QStringList choices;
        onNextDialog([&](QWidget *dialog) {
            auto *language = dialog->findChild<QComboBox *>(QStringLiteral("Language"));
            for (int i = 0; i < language->count(); ++i)
                choices.append(language->itemText(i));
            // The item is found by its data, the folder's name, which is also what gets saved.
            language->setCurrentIndex(language->findData(QStringLiteral("English")));
            dialog->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
        });
        QVERIFY(!app.start());
        // The built-in language comes first, followed by the folder found.
        QCOMPARE(choices, QStringList({QStringLiteral("Русский"), QStringLiteral("English")}));
        QCOMPARE(IniFile(m_folder + QStringLiteral("tester.ini")).readString("show", "Language"), QByteArray("English"));
        QCOMPARE(m_messages->texts(), QStringList{testerText("sLanguageNextStart")});
    }

    void alarmComesFromTheProgramFolder()
    {
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        QVERIFY(answerAndCloseResults(app));
        // The path is asked for at the end of the attempt even though no such file exists in this
        // installation; the list shows that it happens once.
        QCOMPARE(m_sounds, QStringList{m_folder + QStringLiteral("Sounds/Alarm.wav")});
    }

    void installedSuiteUsesTheMachinesPlaces()
    {
        // Settings, data and read-only files each in their own folder, as a package lays them out.
        const layout::Places places{m_folder + QStringLiteral("lib/"),
                                    {m_folder + QStringLiteral("lib/"), m_folder + QStringLiteral("share/")},
                                    m_folder + QStringLiteral("etc/"),
                                    m_folder + QStringLiteral("var/"),
                                    m_folder + QStringLiteral("logs/")};
        QDir(m_folder).mkpath(QStringLiteral("share/Sounds"));
        // The sound lies in the second of the two read-only folders, so the search has to go past
        // the first. An empty file will do, as it is never played.
        QFile alarm(m_folder + QStringLiteral("share/Sounds/Alarm.wav"));
        QVERIFY(alarm.open(QIODevice::WriteOnly));
        alarm.close();
        QDir(m_folder).mkpath(QStringLiteral("etc"));
        // Relative again. It must be resolved against the folder for data, not against the one
        // where this settings file lies.
        IniFile(places.settings + QStringLiteral("tester.ini")).writeString("show", "DBDir", "DB\\");
        QDir(m_folder).mkpath(QStringLiteral("var/DB"));
        schema::createDatabase(places.data + QStringLiteral("DB/"));
        TDBData data;
        TUserAPI api(data, m_user, m_quiet, {places.data + QStringLiteral("DB/"), false, {}});
        QVERIFY(api.PrepareDB());
        addLearner(data, cp(QStringLiteral("Петров")), EmptyPasswordDigest(), addGroup(data, cp(QStringLiteral("9А"))), 0);

        TesterApp app(places, {m_folder + QStringLiteral("math.test"), QStringLiteral("/control")}, services());
        signInOnOpen();
        QVERIFY(app.start());
        QCOMPARE(app.options().DBDir, places.data + QStringLiteral("DB/"));
        QVERIFY(answerAndCloseResults(app));
        QCOMPARE(m_sounds, QStringList{m_folder + QStringLiteral("share/Sounds/Alarm.wav")});
        QCOMPARE(QDir(places.data + QStringLiteral("tdata")).entryList(QDir::Files).size(), 1);
        // Opened anew after the attempt, so that the record is read from the folder itself.
        TDBData after;
        TUserAPI reader(after, m_user, m_quiet, {places.data + QStringLiteral("DB/"), false, {}});
        QVERIFY(reader.PrepareDB());
        QCOMPARE(after.TestsTable.RecordCount(), 1);
        // Nothing may be written beside the program, where an installed tester has no right to
        // write.
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("lib/tdata")));
        QCOMPARE(m_messages->unexpected(), 0);
    }

    void retakeNeedsTheUnlockCode_data()
    {
        // An empty value stands for a password box that was cancelled, which differs from an empty
        // text typed in.
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("starts");
        QTest::newRow("right code") << std::optional<QString>(QStringLiteral("ключ")) << true;
        // The same word in capitals: the code is compared with regard to case.
        QTest::newRow("wrong code") << std::optional<QString>(QStringLiteral("КЛЮЧ")) << false;
        QTest::newRow("cancelled") << std::optional<QString>() << false;
    }
    void retakeNeedsTheUnlockCode()
    {
        QFETCH(std::optional<QString>, typed);
        IniFile ini(m_folder + QStringLiteral("tester.ini"));
        ini.writeString("show", "RetestAllow", "0");
        // The code is stored scrambled, so the test has to write it the way the settings dialog's
        // reader expects.
        ini.writeString("show", "RetestKey", ScrambleText(cp(QStringLiteral("ключ"))));
        ini.writeString("show", "DBDir", "DB\\");

        // An earlier attempt of the learner at this test.
        TDBData data;
        TTestUser user;
        struct Quiet : TesterPrompts {
            void showMessage(const QString &) override {}
            std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
        } prompts;
        TUserAPI api(data, user, prompts, {m_folder + QStringLiteral("DB/"), false, m_folder + QStringLiteral("tdata/")});
        QVERIFY(api.PrepareDB());
        const qint32 group = addGroup(data, cp(QStringLiteral("9А")));
        // The learner is put into the user record directly, in place of a sign-in, so that the
        // next call can register an attempt for him.
        user.UserId = addLearner(data, cp(QStringLiteral("Петров")), EmptyPasswordDigest(), group, 0);
        user.Name = cp(QStringLiteral("Петров"));
        // The caption equals the name of "math.test", which is how the earlier attempt is
        // recognised as one at the same test.
        api.RegisterInfo(cp(QStringLiteral("Арифметика")));

        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/control")}, services());
        // The sign-in window: pick the learner and confirm with the empty password.
        onNextDialog([](QWidget *dialog) {
            dialog->findChild<QListWidget *>(QStringLiteral("Users"))->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
        // The password is asked for inside start(), after the sign-in, so the reply waits in the
        // queue.
        m_messages->queuePassword(typed);
        // Compares with the column "starts" of the current row.
        QTEST(app.start(), "starts");
        // One alarm in all three rows: it sounds when the retake is noticed, before the code is
        // judged.
        QCOMPARE(m_sounds, QStringList{m_folder + QStringLiteral("Sounds/Alarm.wav")});
        QVERIFY(m_messages->texts().contains(
            QStringLiteral("Вы уже проходили данный тест. Для повторного запуска необходим пароль разблокировки.")));
        if (app.mainWindow())
            app.mainWindow()->timer()->stop();
    }

    // F1 opens the learner's page of the window in front, in the language of the tester. The
    // attempt and its results stay on top of the desktop: their page opens in the tester's own
    // reader, in front of them, rather than in a browser behind them.
    void helpKeyInTheTestersWindows_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("topic");
        // Tells where the page opens: true for the tester's own reader, false for the browser.
        QTest::addColumn<bool>("inside");
        QTest::newRow("attempt") << "" << "ru" << "FMain" << "learner.html#attempt" << true;
        QTest::newRow("attempt in English") << "English" << "en" << "FMain" << "learner.html#attempt" << true;
        QTest::newRow("results") << "" << "ru" << "FResults" << "learner.html#results" << true;
        QTest::newRow("mode") << "English" << "en" << "FTestType" << "learner.html#mode" << false;
    }
    void helpKeyInTheTestersWindows()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QFETCH(QString, window);
        QFETCH(QString, topic);
        QFETCH(bool, inside);
        // Made before the application so that the manual is in place; it collects the pages that
        // would go to the browser.
        ManualFixture manual;
        IniFile(m_folder + QStringLiteral("tester.ini")).writeText("show", "Language", setting);
        QStringList arguments{m_folder + QStringLiteral("math.test")};
        // The page the reader shows over the window it was asked from.
        QUrl read;
        // The reader is sought among the children of the window that asked for help, so one opened
        // over another window does not count. The address stays empty unless the reader is
        // visible.
        auto readerOver = [&read](QWidget *asked) {
            if (auto *reader = asked->findChild<ui::TFManual *>())
                read = reader->isVisible() ? reader->page() : QUrl();
        };
        // With no mode on the command line, start() opens the dialog for choosing one. F1 is
        // pressed there first, and then the education mode is chosen so that the run can go on.
        if (window == QLatin1String("FTestType")) {
            onNextDialog([](QWidget *dialog) {
                QTest::keyClick(dialog, Qt::Key_F1);
                dialog->findChild<QRadioButton *>(QStringLiteral("Education"))->click();
                dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
            });
        } else {
            arguments.append(QStringLiteral("/education"));
        }
        TesterApp app(layout::Places::portable(m_folder), arguments, services());
        QVERIFY(app.start());
        TFMain *w = app.mainWindow();
        w->timer()->stop();
        if (window == QLatin1String("FMain")) {
            // The key is pressed in the answer field, where a learner's focus would be, and has to
            // reach the window's help from there.
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("GroupEnter")), Qt::Key_F1);
            readerOver(w);
        }
        if (window == QLatin1String("FResults")) {
            w->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("4"));
            // Looked at before the results are closed, as the reader belongs to that window.
            onNextDialog([&readerOver](QWidget *results) {
                QTest::keyClick(results, Qt::Key_F1);
                readerOver(results);
                results->findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
            });
            w->findChild<QPushButton *>(QStringLiteral("BtnCheck"))->click();
        }
        const QUrl page = manual.page(language, topic);
        // The two comparisons together make sure that the page opens in one place and not in both.
        QCOMPARE(read, inside ? page : QUrl());
        QCOMPARE(manual.opened, inside ? QVector<QUrl>() : QVector<QUrl>{page});
        QCOMPARE(m_messages->unexpected(), 0);
    }

    void helpKeyInTheSettingsDialog()
    {
        ManualFixture manual;
        const QString token = QString::fromLatin1(DigestText("school-word"));
        TesterApp app(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), token}, services());
        onNextDialog([](QWidget *dialog) {
            QTest::keyClick(dialog, Qt::Key_F1);
            // Closes the dialog without saving; the page asked for has been noted by then.
            static_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!app.start());
        // The settings are the administrator's business, so the key leads to that manual, and to
        // the browser, since no attempt window is in the way.
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(QStringLiteral("ru"), QStringLiteral("admin.html#tester-settings"))});
    }

    void helpKeyWithoutTheManual()
    {
        ManualFixture manual;
        // Takes the manual away before the application starts.
        manual.uninstall();
        TesterApp app(layout::Places::portable(m_folder), {m_folder + QStringLiteral("math.test"), QStringLiteral("/education")}, services());
        QVERIFY(app.start());
        app.mainWindow()->timer()->stop();
        QTest::keyClick(app.mainWindow(), Qt::Key_F1);
        QCOMPARE(m_messages->texts(), QStringList{kHelpNotFound});
        // A missing manual is told as information, not as an error, and nothing is opened.
        QCOMPARE(m_messages->boxes().first().icon, ui::Icon::Information);
        QVERIFY(manual.opened.isEmpty());
    }
};

// Adds the class to the common test runner. The moc code is included after it because the Q_OBJECT
// class is defined in this source file.
KELVRA_REGISTER_TEST(TesterAppTest)
#include "tst_testerapp.moc"
