/*
 * Runs whole attempts through AttemptSession without a window and compares the results with what
 * the register, report, item analysis, district reading, offline file and live status show. init()
 * gives each test its own database, offline folder and learner. A recorded attempt goes through
 * recordStart() and start(), then show() and accept() for each question. Tests call tick() and
 * beat() themselves and set m_now, so nothing waits for a real clock.
 */
#include "AdminFixtures.h"
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "district/SchoolRegister.h"
#include "results/AnalysisAttempts.h"
#include "results/AttemptSession.h"
#include "results/Attempts.h"
#include "results/Report.h"
#include "results/ResultFile.h"
#include "richtext/RtfWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using adminfixtures::cp;

namespace {

const QString kTitle = QStringLiteral("Проверка");

// Five questions, one of each kind in kind order, priced 2, 1, 3, 1, 2 (9 in all); marks "5"
// from 80 %, "4" from 50 %, "3" below.
TKVTest fiveKinds(double timeLimitSeconds = 0)
{
    TKVTest t;
    ResetTest(t);
    TTestDetails &d = t.Header.Details;
    d.Name = cp(kTitle);
    d.ShuffleAnswers = false;
    d.ShowWelcome = false;
    // TimeLimit is a fraction of a day: 600 seconds are stored as 600 / 86400, about 0.0069, and 0
    // stays 0, which means no limit.
    d.TimeLimit = timeLimitSeconds / 86400;
    d.Criteries.Marks = "5\r\n4\r\n3\r\n";
    // Two thresholds serve three marks; the last mark takes whatever is below 50.
    d.Criteries.Thresholds = {80, 50};
    auto rtf = [](QStringView text) { return richtext::rtfFromPlainText(text.toString()); };
    TQuestions &q = t.Questions;
    q.Radio.append(TRadioQuestion{rtf(u"Столица?"), 1, cp(u"Тверь\r\nМосква\r\n")});
    q.Check.append(TCheckQuestion{rtf(u"Чётные"), "2\r\n3\r\n4\r\n", {true, false, true}});
    q.Sopost.append(TSopostQuestion{rtf(u"Пары"), cp(u"Кот\r\nПёс\r\n"), cp(u"мяу\r\nгав\r\n")});
    q.Enter.append(TEnterQuestion{rtf(u"2+2="), "4\r\n"});
    q.Sort.append(TSortQuestion{rtf(u"По порядку"), "a\r\nb\r\nc\r\n"});
    const QVector<qint8> prices{2, 1, 3, 1, 2};
    for (quint8 kind = 0; kind < 5; ++kind)
        q.QuestionTable.append({kind, 0, {}, prices[kind], {}});
    d.QuestionCount = 5;
    return t;
}

// The answer a learner gives to the question as shown, right or wrong, found by the texts on
// screen as a learner finds it.
ShownAnswer answerTo(const ShownQuestion &q, bool right)
{
    ShownAnswer a;
    switch (q.kind) {
    case qkRadio:
        // The index is looked up in the variants as shown, so it fits their order on screen and
        // not the stored one.
        a.radioSelected = int(q.variants.indexOf(cp(right ? u"Москва" : u"Тверь")));
        break;
    case qkCheck:
        // One flag is added per variant in the order shown. The right answer ticks 2 and 4; the
        // wrong one ticks 2 and 3, so it is partly right and must still score nothing.
        for (const QByteArray &variant : q.variants)
            a.checkTicked.append(variant == "2" || variant == (right ? "4" : "3"));
        break;
    case qkSopost:
        // The wrong answer crosses the two pairs but is otherwise complete: each left text still
        // has one partner.
        a.pairs = {{cp(u"Кот"), cp(right ? u"мяу" : u"гав")}, {cp(u"Пёс"), cp(right ? u"гав" : u"мяу")}};
        break;
    case qkEnter:
        a.entered = right ? "4" : "5";
        break;
    case qkSort:
        a.sortItems = right ? QByteArrayList{"a", "b", "c"} : QByteArrayList{"c", "b", "a"};
        break;
    }
    return a;
}

}  // namespace

class AttemptSessionTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<adminfixtures::Database> m_db;
    // Ends with a slash, as init() builds it, and lies inside the fixture's own directory.
    QString m_offline;
    // The time the session is told. It moves only when a test assigns it, so recorded times can be
    // compared exactly.
    QDateTime m_now;
    QStringList m_log;
    // Set anew by init() for each test, since the learner belongs to that test's database.
    qint32 m_learner = -1;

    // Settings for an attempt that is written to the register. The offline folder is given even
    // when offlineFile is false, so that the switch alone decides whether a file appears.
    AttemptSession::Settings recorded(bool offlineFile = true) const
    {
        AttemptSession::Settings s;
        s.recorded = true;
        s.dbDir = m_db->dbDir;
        s.offlineFile = offlineFile;
        s.offlineFolder = m_offline;
        s.station = QStringLiteral("room-1");
        return s;
    }

    // The random source draws 0 every time, which makes the order of questions and answers
    // repeatable. The other two services capture this: a test lets time pass by changing m_now
    // between calls, and log lines gather in m_log. The session must therefore not outlive the
    // test object.
    std::unique_ptr<AttemptSession> sessionOf(TKVTest &test, const AttemptSession::Settings &settings)
    {
        return std::make_unique<AttemptSession>(
            test, SignedInUser{cp(u"Петров"), m_learner}, settings,
            AttemptSession::Services{[](quint32) { return 0u; }, [this] { return m_now; },
                                     [this](const QString &line) { m_log.append(line); }});
    }

    // Answers every question: right where `right` says so for the question's kind.
    static void answerAll(AttemptSession &session, const QVector<bool> &rightByKind)
    {
        // Begins at the first shown index and then follows the one accept() names; an empty result
        // means no question is left and ends the loop.
        std::optional<int> next = 0;
        while (next) {
            const ShownQuestion shown = session.show(*next);
            // The list is indexed by the question's kind and not by its place, so the same answers
            // come out right in whatever order the questions are shown.
            next = session.accept(answerTo(shown, rightByKind[shown.kind])).next;
        }
    }

    // A status file that cannot be opened gives nullopt. Tests that dereference the result at once
    // rely on the session having written its status before.
    std::optional<live::Status> statusOf(const AttemptSession &session) const
    {
        QFile file(session.liveStatusFile());
        return file.open(QIODevice::ReadOnly) ? live::fromJson(file.readAll()) : std::nullopt;
    }

    // The attempt's record in "Tests.d" as admin reads it.
    std::optional<admin::AttemptView> registered(qint32 attempt)
    {
        // The fixture's database was opened in init(), before the attempt was recorded, so its
        // tables are loaded again before reading.
        m_db->database->ReloadTables();
        return admin::AttemptBrowser(*m_db->database).attempt(attempt);
    }

private Q_SLOTS:
    void init()
    {
        // The database comes first: the offline folder lies in its directory, and the learner is
        // added to it.
        m_db = std::make_unique<adminfixtures::Database>();
        m_offline = m_db->dir.filePath(QStringLiteral("tdata")) + QLatin1Char('/');
        QDir().mkpath(m_offline);
        m_now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
        m_log.clear();
        m_learner = m_db->learner(u"Петров", m_db->group(u"9А"));
    }

    // A whole attempt through the session alone, read back by everyone who reads attempts.
    void wholeAttemptReadsTheSameEverywhere()
    {
        // Shows that the session runs in a process with no GUI application.
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
        TKVTest test = fiveKinds();
        const auto session = sessionOf(test, recorded());
        QVERIFY(session->recordStart().isEmpty());
        // The register's id for the attempt, there once recordStart() has run. An unrecorded
        // attempt keeps -1, which is why 0 and above is required here.
        const qint32 id = session->learner().TestId;
        QVERIFY(id >= 0);
        session->start();
        QCOMPARE(session->items().size(), 5);
        // Right: single choice, matching, typed answer; wrong: multiple choice, ordering.
        answerAll(*session, {true, false, true, true, false});
        QVERIFY(session->finished());
        QCOMPARE(session->ending(), std::optional(AttemptSession::End::Answered));
        QVERIFY(session->endProblems().isEmpty());

        const AttemptSummary tally = SummarizeAttempt(test, session->items());
        QCOMPARE(tally.questions, 5);
        QCOMPARE(tally.right, 3);
        QCOMPARE(tally.skipped, 0);
        // Kinds 0, 2 and 3 are right, at prices 2, 3 and 1. That is 6 of 9 points, 66.7 %, which
        // lies between 50 and 80 and gives "4".
        QCOMPARE(tally.points, 2 + 3 + 1);
        QCOMPARE(tally.mark, std::optional(u"4"_qs));
        const QString mark = *tally.mark;

        // The register: the attempt's record and its "Details", question by question.
        const std::optional<admin::AttemptView> view = registered(id);
        QVERIFY(view);
        QCOMPARE(view->Caption, kTitle);
        QCOMPARE(view->Statistics.Questions, tally.questions);
        QCOMPARE(view->Statistics.QuestionsRight, tally.right);
        QCOMPARE(view->Statistics.QuestionsProp, tally.skipped);
        QCOMPARE(view->Statistics.Balls, tally.points);
        QCOMPARE(view->Statistics.Mark, mark);
        QCOMPARE(view->Statistics.TimeStart, m_now);
        QCOMPARE(view->Answers.size(), 5);
        const QStringList wordings{u"Столица?"_qs, u"Чётные"_qs, u"Пары"_qs, u"2+2="_qs, u"По порядку"_qs};
        // Indexed by stored question. Answers made of several parts carry "; " after each part,
        // the last one too; the second shows the wrongly ticked 3 and the fifth the reversed
        // order.
        const QStringList answers{u"Москва"_qs, u"2; 3; "_qs, u"Кот - мяу; Пёс - гав; "_qs, u"4"_qs, u"c; b; a; "_qs};
        for (int i = 0; i < 5; ++i) {
            // items() follows the order shown, and Question leads back to the stored question.
            // Number counts from 1, hence the + 1 below.
            const TShowQuestionsItem &item = session->items()[i];
            QCOMPARE(view->Answers[i].Number, item.Question + 1);
            QCOMPARE(view->Answers[i].Balls, item.Balls);
            QCOMPARE(view->Answers[i].Question.trimmed(), wordings[item.Question]);
            QCOMPARE(view->Answers[i].Answer, answers[item.Question]);
        }
        // Two zeros say that the signals were kept and the learner was never away; an empty
        // optional would not compare equal.
        QCOMPARE(view->Away, std::optional(attemptsignals::Signals{0, 0}));

        // The report.
        admin::ReportFilter filter;
        filter.Groups = {u"9А"_qs};
        filter.Tests = {kTitle};
        const QVector<admin::ReportRow> rows = admin::ReportBuilder(*m_db->database).build(filter);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].AttemptId, id);
        QCOMPARE(rows[0].Balls, tally.points);
        QCOMPARE(rows[0].Mark, mark);

        // The item analysis: each question right or wrong as it was scored.
        const AnalysisAttempts analysed = collectAnalysisAttempts(m_db->data, {cp(kTitle), {}, {}, {}});
        QCOMPARE(analysed.attempts.size(), 1);
        QCOMPARE(analysed.attempts[0].balls, tally.points);
        // This percentage is the share of questions, 3 of 5 or 60, and not the share of points, 6
        // of 9.
        QCOMPARE(analysed.attempts[0].percent, 100.0 * tally.right / tally.questions);
        const ItemAnalysisResult analysis = analyseItems(analysed.attempts);
        QCOMPARE(analysis.items.size(), 5);
        // With a single attempt, a question's facility can only be 100 when it was answered right
        // or 0 when wrong.
        const QVector<double> facility{100, 0, 100, 100, 0};
        for (int q = 0; q < 5; ++q) {
            QCOMPARE(analysis.items[q].number, q + 1);
            QCOMPARE(analysis.items[q].facility, facility[q]);
        }

        // The district push's reading of the school's register.
        const district::SchoolRegister school = district::readSchoolRegister(m_db->dbDir);
        QCOMPARE(school.attempts.size(), 1);
        SharedTexts texts;
        // The answers are joined to the register row in this step, and must later equal the
        // entries of the offline file.
        const district::AttemptRow pushed = district::withAnswers(school.attempts[0], texts);
        QCOMPARE(pushed.key, id);
        // A column without a value becomes "null", which toInt() turns into 0, so it cannot pass
        // for one of the counts above 0.
        auto number = [&](int column) { return pushed.values[column].value_or("null").toInt(); };
        QCOMPARE(number(district::AttemptQuestions), tally.questions);
        QCOMPARE(number(district::AttemptRight), tally.right);
        QCOMPARE(number(district::AttemptSkipped), tally.skipped);
        QCOMPARE(number(district::AttemptBalls), tally.points);
        QCOMPARE(number(district::AttemptItems), tally.questions);
        QCOMPARE(number(district::AttemptItemsRight), tally.right);
        // The mark is UTF-8 in the district row, while the offline file below holds it in the same
        // code page as the question texts.
        QCOMPARE(*pushed.values[district::AttemptMark], mark.toUtf8());

        // The offline file: the same attempt, finished.
        QFile offline(session->offlineFile());
        QVERIFY(offline.open(QIODevice::ReadOnly));
        const ResultFileRecord file = readResultFile(offline);
        QCOMPARE(file.Finished, 1);
        QCOMPARE(file.TestId, id);
        QCOMPARE(file.QuestionsRight, tally.right);
        QCOMPARE(file.Balls, tally.points);
        QCOMPARE(file.Mark, cp(mark));
        QCOMPARE(file.Entries, pushed.answers);

        // The room saw the end.
        const std::optional<live::Status> status = statusOf(*session);
        QVERIFY(status);
        QCOMPARE(status->state, live::State::Finished);
        QCOMPARE(status->answered, 5);
        QCOMPARE(status->learner, u"Петров"_qs);
        QCOMPARE(status->group, u"9А"_qs);
    }

    // The time runs out: the attempt ends and is recorded as the tester records it, the
    // unanswered questions skipped, the caption marked.
    void timeRunningOutEndsTheAttempt()
    {
        TKVTest test = fiveKinds(10);
        const auto session = sessionOf(test, recorded());
        QVERIFY(session->recordStart().isEmpty());
        session->start();
        const ShownQuestion first = session->show(0);
        // Four questions are still open, so accept() has to name a next one.
        QVERIFY(session->accept(answerTo(first, true)).next);
        // Being away covers nine of the ten ticks and is one absence, which is recorded below as 1
        // and 9.
        session->setAway(true);
        for (int second = 0; second < 9; ++second)
            QVERIFY(!session->tick());
        session->setAway(false);
        QVERIFY(!session->finished());
        QCOMPARE(session->clock().remainingSeconds(), qint64(1));
        // The tenth second reaches the limit, and this one call returns true.
        QVERIFY(session->tick());
        QVERIFY(session->finished());
        QCOMPARE(session->ending(), std::optional(AttemptSession::End::TimedOut));
        // Once the attempt has ended, a further tick reports nothing and adds no second: the
        // elapsed time stays at 10.
        QVERIFY(!session->tick());
        QCOMPARE(session->clock().elapsedSeconds(), qint64(10));

        const std::optional<admin::AttemptView> view = registered(session->learner().TestId);
        QVERIFY(view);
        QCOMPARE(view->Caption, kTitle + u"(таймер)"_qs);
        QCOMPARE(view->Statistics.Questions, 5);
        QCOMPARE(view->Statistics.QuestionsProp, 4);
        QCOMPARE(view->Statistics.QuestionsRight, 1);
        // The one answered question is whichever was shown first, so its price is found through
        // the first item instead of being written as a number.
        QCOMPARE(view->Statistics.Balls, int(test.Questions.QuestionTable[session->items()[0].Question].Price));
        QCOMPARE(view->Away, std::optional(attemptsignals::Signals{1, 9}));
        QCOMPARE(statusOf(*session)->state, live::State::TimedOut);
    }

    // The teacher's more time and end, each applied once, kept with the attempt and reported.
    void teacherCommandsAreAppliedOnce()
    {
        TKVTest test = fiveKinds(600);
        const auto session = sessionOf(test, recorded());
        QVERIFY(session->recordStart().isEmpty());
        session->start();
        session->show(0);
        QVERIFY(session->beat().isEmpty());
        // newCommand() takes a running status, so a beat has to write the status file first. This
        // copy serves for both commands.
        const live::Status running = *statusOf(*session);
        const QString commands = live::commandsFolderOf(m_db->dbDir);
        const live::Command more = live::newCommand(running, live::CommandKind::AddTime, 5, m_now);
        live::issue(commands, more);

        m_now = m_now.addSecs(5);
        QCOMPARE(session->beat().size(), 1);
        // Five minutes are 300 seconds: 600 + 300 = 900. No tick was made, so the whole limit is
        // still left.
        QCOMPARE(session->clock().remainingSeconds(), qint64(900));
        // The test does not withdraw the command, so two more beats show that it is not applied
        // again; a repeat would give 1200.
        for (int beat = 0; beat < 2; ++beat) {
            m_now = m_now.addSecs(5);
            QVERIFY(session->beat().isEmpty());
        }
        QCOMPARE(session->clock().remainingSeconds(), qint64(900));
        // m_now has moved on by 5 seconds twice since the command took effect, so going back 10
        // gives the time of that beat.
        QCOMPARE(statusOf(*session)->applied, (QVector<live::Applied>{{more.id, live::CommandKind::AddTime, 5, m_now.addSecs(-10)}}));
        // The values are the test's own limit, the learner's extra percentage and the limit in the
        // end. The teacher's minutes change only the last.
        QCOMPARE(session->allowedAtEnd(), (attemptsignals::AllowedTime{600, 0, 900}));

        live::issue(commands, live::newCommand(running, live::CommandKind::End, 0, m_now));
        m_now = m_now.addSecs(5);
        QCOMPARE(session->beat().size(), 1);
        QCOMPARE(session->ending(), std::optional(AttemptSession::End::EndedByTeacher));
        m_now = m_now.addSecs(5);
        // A beat after the end has nothing new to report, yet the status must still list both
        // commands as applied.
        QVERIFY(session->beat().isEmpty());
        const live::Status ended = *statusOf(*session);
        QCOMPARE(ended.state, live::State::EndedByTeacher);
        QCOMPARE(ended.applied.size(), 2);
        // An end by the teacher marks the caption in the same way as a limit that runs out.
        QCOMPARE(registered(session->learner().TestId)->Caption, kTitle + u"(таймер)"_qs);
        QVERIFY(m_log.contains(u"Hint> the teacher added 5 min"_qs));
    }

    void offlineFileFollowsTheSetting_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void offlineFileFollowsTheSetting()
    {
        QFETCH(bool, on);
        TKVTest test = fiveKinds();
        const auto session = sessionOf(test, recorded(on));
        QVERIFY(session->recordStart().isEmpty());
        // Read before any question is shown, so it tells that the file is already there once
        // recordStart() returns.
        const QStringList atStart = QDir(m_offline).entryList(QDir::Files);
        QCOMPARE(atStart.size(), on ? 1 : 0);
        session->start();
        answerAll(*session, {true, true, true, true, true});
        // The same names as at the start: the finished attempt goes into the file made then, not
        // into a second one.
        QCOMPARE(QDir(m_offline).entryList(QDir::Files), atStart);
        QCOMPARE(session->offlineFile().isEmpty(), !on);
        if (!on)
            return;
        QFile offline(session->offlineFile());
        QVERIFY(offline.open(QIODevice::ReadOnly));
        const ResultFileRecord record = readResultFile(offline);
        QCOMPARE(record.Finished, 1);
        QCOMPARE(record.Balls, 9);
        QCOMPARE(record.UserName, cp(u"Петров"));
    }

    // A register that fails is said as values; the attempt goes on and the offline file keeps it.
    void registerFailuresAreValues_data()
    {
        using Kinds = QVector<RecordProblem::Kind>;
        QTest::addColumn<QString>("failure");
        QTest::addColumn<Kinds>("atStart");
        QTest::addColumn<Kinds>("atEnd");
        // The expected kinds count repeats: a missing folder is told twice as the attempt starts
        // and once as it ends.
        QTest::newRow("folder gone") << u"folder gone"_qs
                                     << Kinds{RecordProblem::Kind::DatabaseUnavailable, RecordProblem::Kind::DatabaseUnavailable}
                                     << Kinds{RecordProblem::Kind::DatabaseUnavailable};
        QTest::newRow("damaged attempts table") << u"damaged"_qs << Kinds{RecordProblem::Kind::DatabaseError}
                                                << Kinds{RecordProblem::Kind::DatabaseError};
    }
    void registerFailuresAreValues()
    {
        using Kinds = QVector<RecordProblem::Kind>;
        QFETCH(QString, failure);
        QFETCH(Kinds, atStart);
        QFETCH(Kinds, atEnd);
        if (failure == u"damaged"_qs) {
            QFile tests(m_db->dbDir + QStringLiteral("Tests.d"));
            // Truncating leaves a file that can be opened but holds no table, so the failure is
            // one of content and is told as a different kind from a missing folder.
            QVERIFY(tests.open(QIODevice::WriteOnly | QIODevice::Truncate));
            tests.write("not a table");
        } else {
            // The folder is removed before the session exists, so its first use of the register
            // already meets the failure.
            QVERIFY(QDir(m_db->dbDir).removeRecursively());
        }
        TKVTest test = fiveKinds();
        const auto session = sessionOf(test, recorded());
        auto kinds = [](const RecordProblems &problems) {
            Kinds k;
            for (const RecordProblem &p : problems) {
                k.append(p.kind);
                // An error that carries no message turns the whole result into an empty list. Both
                // rows expect at least one kind, so the comparison then fails.
                if (p.kind == RecordProblem::Kind::DatabaseError && (!p.error || p.error->message().isEmpty()))
                    return Kinds{};
            }
            return k;
        };
        QCOMPARE(kinds(session->recordStart()), atStart);
        session->start();
        answerAll(*session, {true, true, true, true, true});
        QVERIFY(session->finished());
        QCOMPARE(kinds(session->endProblems()), atEnd);
        QFile offline(session->offlineFile());
        QVERIFY(offline.open(QIODevice::ReadOnly));
        // With every answer right, the file holds the full 2 + 1 + 3 + 1 + 2 = 9 points even
        // though the register could not take them.
        QCOMPARE(readResultFile(offline).Balls, 9);
    }

    // Education and trial runs record nothing; a wrong answer in education offers the hint.
    void unrecordedAttemptWritesNothing()
    {
        TKVTest test = fiveKinds(600);
        // fiveKinds() adds one table row per kind in kind order, so the kind can serve as the
        // row's index.
        test.Questions.QuestionTable[qkEnter].Hint = cp(u"сложите");
        AttemptSession::Settings settings = recorded();
        settings.recorded = false;
        settings.education = true;
        // Kept from before the session is made, so that any change to the table's bytes shows in
        // the comparison at the end.
        const QByteArray testsBefore = readAll(m_db->dbDir + QStringLiteral("Tests.d"));
        const auto session = sessionOf(test, settings);
        QVERIFY(!session->grantExtraTime());
        QVERIFY(session->recordStart().isEmpty());
        session->start();
        std::optional<int> next = 0;
        while (next) {
            const ShownQuestion shown = session->show(*next);
            const ShownAnswer wrong = answerTo(shown, false);
            // Only the typed question was given a hint, so the other four offer none although
            // their answers are wrong too. The hint is asked for before accept() takes the answer.
            QCOMPARE(session->hintFor(wrong).has_value(), shown.kind == qkEnter);
            next = session->accept(wrong).next;
        }
        QVERIFY(session->finished());
        QVERIFY(session->beat().isEmpty());
        QCOMPARE(session->learner().TestId, -1);
        QCOMPARE(readAll(m_db->dbDir + QStringLiteral("Tests.d")), testsBefore);
        QVERIFY(QDir(m_offline).entryList(QDir::Files).isEmpty());
        QVERIFY(session->liveStatusFile().isEmpty());
        QCOMPARE(session->allowedAtEnd(), (attemptsignals::AllowedTime{600, 0, 600}));
    }

    // Answers given all at once in the order of a sheet, last question first, and no clock
    // ticking: recorded as when they come one by one.
    void answersInAnyOrderWithoutAClock()
    {
        TKVTest test = fiveKinds(600);
        const auto session = sessionOf(test, recorded(false));
        QVERIFY(session->recordStart().isEmpty());
        session->start();
        // The index accept() returns is ignored here: the caller chooses the order, from 4 down to
        // 0. The check in the loop shows that the attempt stays open until the fifth answer.
        for (int i = int(session->items().size()) - 1; i >= 0; --i) {
            QVERIFY(!session->finished());
            const ShownQuestion shown = session->show(i);
            session->accept(answerTo(shown, shown.kind != qkSort));
        }
        QCOMPARE(session->ending(), std::optional(AttemptSession::End::Answered));
        QCOMPARE(session->clock().elapsedSeconds(), qint64(0));
        const std::optional<admin::AttemptView> view = registered(session->learner().TestId);
        QCOMPARE(view->Caption, kTitle);
        QCOMPARE(view->Statistics.QuestionsRight, 4);
        QCOMPARE(view->Statistics.Balls, 2 + 1 + 3 + 1);
        // The mark goes by points: 77.8 % is below 80, whereas four of five questions would be
        // exactly 80 % and give "5".
        QCOMPARE(view->Statistics.Mark, u"4"_qs);  // 7 of 9 points
    }

    // The learner's extra time lengthens a recorded attempt and is kept with it as it starts.
    void extraTimeIsGrantedAndKept()
    {
        TKVTest test = fiveKinds(600);
        learnertime::write(m_db->dbDir, m_learner, learnertime::ExtraTime{50, 0, "ПМПК"});
        const auto session = sessionOf(test, recorded());
        // Granting comes before recordStart(), so that the time kept as the attempt starts already
        // includes the extra.
        QCOMPARE(session->grantExtraTime(), std::optional(learnertime::ExtraTime{50, 0, "ПМПК"}));
        QVERIFY(session->recordStart().isEmpty());
        session->start();
        // The 50 is a percentage: half of 600 seconds is 300, so the clock starts with 900.
        QCOMPARE(session->clock().remainingSeconds(), qint64(900));
        QCOMPARE(attemptsignals::readAllowed(m_db->dbDir, session->learner().TestId),
                 std::optional(attemptsignals::AllowedTime{600, 50, 900}));
    }
};

KELVRA_REGISTER_TEST(AttemptSessionTest)
#include "tst_attemptsession.moc"
