// Speed of the administrator's daily work on the register of a school after some years:
// 20 groups of 25 learners with 40 finished attempts each (20 000 attempts of 10 questions).
// Prints "name: value" lines; every time is the median of several runs, in milliseconds.
// Beside it, the dry run of a regrade: 5 000 attempts of one test scored again after a key fix.
// Usage: admin_bench [FOLDER]  (a temporary folder by default; give one on the disk or the
// share to be measured).

#include "BenchTiming.h"
#include "admin/core/Attempts.h"
#include "admin/core/LiveRoom.h"
#include "admin/core/Register.h"
#include "admin/core/RegisterEditor.h"
#include "admin/core/Regrade.h"
#include "admin/core/Report.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/AttemptSignals.h"
#include "results/Details.h"
#include "results/LiveCommands.h"
#include "store/Backup.h"
#include "store/DBData.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"
#include "testdoc/Digest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using bench::medianMs;
using bench::print;

namespace {

constexpr int kGroups = 20;
constexpr int kLearnersPerGroup = 25;
constexpr int kAttemptsPerLearner = 40;
constexpr int kQuestions = 10;
constexpr int kRuns = 7;

const char16_t *const kTests[] = {u"Контрольная работа по физике, 9 класс", u"Итоговый тест по истории",
                                  u"Алгебра: квадратные уравнения", u"Русский язык: орфография",
                                  u"Химия: периодическая система"};
const char16_t *const kMarks[] = {u"неудовлетворительно", u"удовлетворительно", u"хорошо", u"отлично"};

// The tables and test documents hold their texts as CP1251 bytes, so the Cyrillic literals pass
// through here first.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// One or two of the ten questions stay unanswered, at places that shift with the attempt: attempt
// 1 leaves out q = 6, attempt 7 leaves out q = 0 and q = 7. The answer texts vary too, so the
// blobs are not all alike.
QByteArray details(int attempt)
{
    QVector<DetailsEntry> entries;
    for (int q = 0; q < kQuestions; ++q) {
        const bool answered = (attempt + q) % 7 != 0;
        entries.append({qint16(q), (attempt + q) % 3, quint8(answered),
                        cp(QStringLiteral("Вопрос %1: какая из перечисленных рек является самой длинной в Европе?").arg(q + 1)),
                        answered ? cp(QStringLiteral("Волга, ответ %1").arg(attempt % 13)) : QByteArray()});
    }
    return encodeDetails(entries);
}

// The three tables of a new, empty database, open for filling.
struct NewDatabase {
    TFileTable groups, users, tests;

    explicit NewDatabase(const QString &dbDir)
        : groups(nullptr, dbDir + schema::kGroupsTable)
        , users(nullptr, dbDir + schema::kUsersTable)
        , tests(nullptr, dbDir + schema::kTestsTable)
    {
        // The table objects were given just their paths above; the files must exist before Open,
        // so the database is created in between.
        schema::createDatabase(dbDir);
        groups.Open();
        users.Open();
        tests.Open();
    }
    // The filling code posts record by record and calls this once at the end, so the tables are
    // not written out for each record.
    void save()
    {
        groups.SaveChanges();
        users.SaveChanges();
        tests.SaveChanges();
    }
};

// Learners are numbered through the groups: group g holds (g - 1) * 25 + 1 to g * 25, so group 7
// has 151 to 175. main relies on these numbers when it picks a learner and a group to delete.
void buildDatabase(const QString &dbDir)
{
    NewDatabase db(dbDir);
    TFileTable &groups = db.groups, &users = db.users, &tests = db.tests;
    const double firstDay = datetime::fromDate(QDate(2021, 9, 1));
    int userId = 0, attemptId = 0;
    for (int g = 1; g <= kGroups; ++g) {
        groups.Append();
        groups.FieldByName("Id").setInteger(g);
        // Remainder and quotient by 7 together give each group its own name: group 1 is "6А",
        // group 7 is "5Б", group 20 is "11В".
        groups.FieldByName("Name").setString(cp(QStringLiteral("%1%2 класс").arg(5 + g % 7).arg(QChar(u'А' + g / 7))));
        groups.FieldByName("Comment").setString(cp(QStringLiteral("Классный руководитель №%1").arg(g)));
        groups.Post();
        for (int l = 0; l < kLearnersPerGroup; ++l) {
            ++userId;
            users.Append();
            users.FieldByName("User_Id").setInteger(userId);
            users.FieldByName("Name").setString(cp(QStringLiteral("Ученик%1 Имя%2").arg(userId).arg(l)));
            users.FieldByName("Password").setString(EmptyPasswordDigest());
            users.FieldByName("Group_Id").setInteger(g);
            users.FieldByName("Register_Date").setDateTime(firstDay);
            users.Post();
        }
    }
    // Attempts arrive over the years in the order learners take them, not learner by learner.
    const int learners = kGroups * kLearnersPerGroup;
    // Each round gives every learner one attempt, so learner 250 owns the ids 250, 750, 1250 and
    // so on up to 19750. The attempts of one learner lie scattered over the whole table, which is
    // what a lookup by learner has to cope with.
    for (int round = 0; round < kAttemptsPerLearner; ++round) {
        for (int learner = 1; learner <= learners; ++learner) {
            ++attemptId;
            // The division is between integers, so the day stays whole and 20 attempts share it:
            // ids 20 to 39 fall on the day after the first, and id 20000 on day 1000.
            const double day = firstDay + attemptId / 20;
            tests.Append();
            tests.FieldByName("Id").setInteger(attemptId);
            tests.FieldByName("Caption").setString(cp(QString::fromUtf16(kTests[attemptId % 5])));
            tests.FieldByName("User_Id").setInteger(learner);
            tests.FieldByName("Date").setDateTime(day);
            // Times are parts of a day added to the date: 0.4 is 9:36 and 0.42 is about 10:05.
            tests.FieldByName("Time_start").setDateTime(day + 0.4);
            tests.FieldByName("Time_end").setDateTime(day + 0.42);
            tests.FieldByName("Questions").setInteger(kQuestions);
            tests.FieldByName("Questions_right").setInteger(6);
            tests.FieldByName("Questions_prop").setInteger(1);
            // Points run from 0 to 20 and the mark is chosen by another remainder, so the two
            // don't agree with each other; they are here to fill the columns with varied values.
            tests.FieldByName("Balls").setInteger(attemptId % 21);
            tests.FieldByName("Mark").setString(cp(QString::fromUtf16(kMarks[attemptId % 4])));
            tests.FieldByName("Details").setBlob(details(attemptId));
            tests.Post();
        }
    }
    db.save();
}

// What the tester keeps beside every attempt: the time allowed, and the leavings of its window
// for three attempts in four (the rest recorded by the Windows edition).
void keepAttemptTables(const QString &dbDir)
{
    TFileTable::CreateTable(dbDir + attemptsignals::kTable, attemptsignals::fields());
    TFileTable::CreateTable(dbDir + attemptsignals::kTimeTable, attemptsignals::timeFields());
    TFileTable away(nullptr, dbDir + attemptsignals::kTable);
    TFileTable time(nullptr, dbDir + attemptsignals::kTimeTable);
    away.Open();
    time.Open();
    // The ids run over the same 20 000 attempts that buildDatabase numbers, and the tables are
    // tied to them by Test_Id.
    for (int id = 1; id <= kGroups * kLearnersPerGroup * kAttemptsPerLearner; ++id) {
        time.Append();
        time.FieldByName("Test_Id").setInteger(id);
        time.FieldByName("Limit_Seconds").setInteger(1800);
        // Every tenth attempt has half as much time again: 2700 seconds instead of 1800.
        time.FieldByName("Allowed_Seconds").setInteger(id % 10 ? 1800 : 2700);
        time.Post();
        // The row with the time is posted by now, so these attempts lack just the row about
        // leaving the window: 20 000 rows in one table, 15 000 in the other.
        if (id % 4 == 0)
            continue;
        away.Append();
        away.FieldByName("Test_Id").setInteger(id);
        away.FieldByName("Focus_Losses").setInteger(id % 5);
        away.FieldByName("Seconds_Away").setInteger(id % 97);
        away.Post();
    }
    away.SaveChanges();
    time.SaveChanges();
}

constexpr int kRegradeAttempts = 5000;

// A test of 10 questions, two of each kind; `fixed` moves every key to the next variant or order.
TKVTest regradeTest(bool fixed)
{
    TKVTest t;
    ResetTest(t);
    TQuestions &q = t.Questions;
    for (int i = 0; i < 2; ++i) {
        // The number runs from 0 to 9 over the kinds and fits the "Question N" that
        // buildRegradeDatabase records at the same place: kind 2 with i = 1 is question 5.
        const auto text = [&](int kind) { return QByteArray("{\\rtf1\\ansi Question ") + QByteArray::number(kind * 2 + i) + "\\par}"; };
        q.Radio.append(TRadioQuestion{text(0), quint8(fixed ? 1 : 0), cp(QStringLiteral("Волга\r\nДунай\r\nУрал\r\nДнепр\r\n"))});
        q.Check.append(TCheckQuestion{text(1), "1\r\n2\r\n3\r\n4\r\n",
                                      fixed ? QVector<bool>{false, true, false, true} : QVector<bool>{true, false, true, false}});
        // The fix swaps the partners of the first two items and leaves the third as it was.
        q.Sopost.append(TSopostQuestion{text(2), cp(QStringLiteral("Кот\r\nПёс\r\nКорова\r\n")),
                                        fixed ? cp(QStringLiteral("мяу\r\nгав\r\nму\r\n")) : cp(QStringLiteral("гав\r\nмяу\r\nму\r\n"))});
        // Here the fix adds a second accepted answer and keeps the first.
        q.Enter.append(TEnterQuestion{text(3), fixed ? cp(QStringLiteral("Москва\r\nг. Москва\r\n")) : cp(QStringLiteral("Москва\r\n"))});
        q.Sort.append(TSortQuestion{text(4), fixed ? QByteArray("a\r\nb\r\nc\r\nd\r\n") : QByteArray("d\r\nc\r\nb\r\na\r\n")});
    }
    // The order of the test is kind by kind, two questions each, so the question at place q has
    // kind q / 2. buildRegradeDatabase picks its recorded answers by the same rule; a change of
    // order here has to be made there too.
    for (quint8 kind = 0; kind < 5; ++kind)
        for (quint16 i = 0; i < 2; ++i)
            q.QuestionTable.append({kind, i, {}, 1, {}});
    t.Header.Details.Name = cp(QStringLiteral("Контрольная работа по географии"));
    t.Header.Details.QuestionCount = 10;
    t.Header.Details.Criteries.Marks = cp(QStringLiteral("отлично\r\nхорошо\r\nудовлетворительно\r\nнеудовлетворительно\r\n"));
    t.Header.Details.Criteries.Thresholds = {90, 70, 50};
    return t;
}

// Answers in the forms the tester records, varied by attempt.
QByteArray recordedAnswer(int kind, int attempt)
{
    // For kinds 1, 2 and 4 an odd attempt matches the fixed key and an even one the old key. Kind
    // 0 also has a third answer that fits neither, and kind 3 mixes a lower-case spelling with the
    // variant that the fix adds. So a regrade meets answers that gain, lose and keep their points.
    switch (kind) {
    case 0: return cp(QStringList{QStringLiteral("Волга"), QStringLiteral("Дунай"), QStringLiteral("Урал")}[attempt % 3]);
    case 1: return attempt % 2 ? "2; 4; " : "1; 3; ";
    case 2: return cp(attempt % 2 ? QStringLiteral("Кот - мяу; Пёс - гав; Корова - му; ") : QStringLiteral("Кот - гав; Пёс - мяу; Корова - му; "));
    case 3: return cp(attempt % 3 ? QStringLiteral("москва") : QStringLiteral("г. Москва"));
    default: return attempt % 2 ? "a; b; c; d; " : "d; c; b; a; ";
    }
}

// Fills a register with one group of 500 learners and 5 000 attempts of the same test, ten for
// each learner. The attempts hold just the fields set here; the answers are in Details.
void buildRegradeDatabase(const QString &dbDir)
{
    NewDatabase db(dbDir);
    TFileTable &groups = db.groups, &users = db.users, &tests = db.tests;
    groups.Append();
    groups.FieldByName("Id").setInteger(1);
    groups.FieldByName("Name").setString(cp(QStringLiteral("9А")));
    groups.Post();
    for (int learner = 1; learner <= 500; ++learner) {
        users.Append();
        users.FieldByName("User_Id").setInteger(learner);
        users.FieldByName("Name").setString(cp(QStringLiteral("Ученик%1").arg(learner)));
        users.FieldByName("Password").setString(EmptyPasswordDigest());
        users.FieldByName("Group_Id").setInteger(1);
        users.Post();
    }
    // The name is the same with the old and the fixed key, so the attempts carry the caption of
    // the test that main scores them against.
    const QByteArray caption = regradeTest(false).Header.Details.Name;
    for (int id = 1; id <= kRegradeAttempts; ++id) {
        QVector<DetailsEntry> entries;
        // Adding q to the id makes the two questions of a kind differ in parity: attempt 1 answers
        // question 2 with "2; 4; " and question 3 with "1; 3; ".
        for (int q = 0; q < 10; ++q)
            entries.append({qint16(q), 0, 1, "Question " + QByteArray::number(q), recordedAnswer(q / 2, id + q)});
        tests.Append();
        tests.FieldByName("Id").setInteger(id);
        tests.FieldByName("Caption").setString(caption);
        // Learners take turns: id 499 belongs to learner 500 and id 500 to learner 1.
        tests.FieldByName("User_Id").setInteger(1 + id % 500);
        tests.FieldByName("Date").setDateTime(45000 + id / 100);
        tests.FieldByName("Questions").setInteger(10);
        tests.FieldByName("Balls").setInteger(0);
        tests.FieldByName("Details").setBlob(encodeDetails(entries));
        tests.Post();
    }
    db.save();
}

void copyDatabase(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &table : schema::kTables + QStringList{attemptsignals::kTable, attemptsignals::kTimeTable}) {
        // QFile::copy refuses to overwrite, so the old file has to go first.
        QFile::remove(to + table);
        QFile::copy(from + table, to + table);
        // The file was changed behind the back of the table cache; without this a later open could
        // get the records of the earlier copy.
        tablecache::forget(to + table);
    }
}

// A room of 40 testers, each with its status file in the live folder of `dbDir`; a command of
// the teacher's waits for every fourth.
void writeRoom(const QString &dbDir)
{
    for (int station = 0; station < 40; ++station) {
        live::Status s;
        // Two digits with a leading zero: station 7 is "room12-pc07".
        s.station = QStringLiteral("room12-pc%1").arg(station, 2, 10, QLatin1Char('0'));
        s.learner = QStringLiteral("Ученик %1").arg(station);
        s.group = QStringLiteral("Группа %1").arg(station % 2);
        s.caption = QString::fromUtf16(kTests[0]);
        s.attempt = 1 + station;
        s.startedAt = QDateTime::currentDateTime();
        s.questions = 20;
        // Stations 0 to 19 and 20 to 39 go through the same counts, from 0 to 19 of the 20
        // questions.
        s.question = s.answered = station % 20;
        s.secondsLeft = 1200;
        live::StatusWriter(live::folderOf(dbDir), &QDateTime::currentDateTime, {}).write(s);
        // Stations 0, 4, 8 up to 36 get a command, ten in all.
        if (station % 4 == 0)
            live::issue(live::commandsFolderOf(dbDir),
                        live::newCommand(s, live::CommandKind::AddTime, 5, QDateTime::currentDateTime()));
    }
}

}  // namespace

// Builds the data once in a master folder, then measures in a copy: opening, browsing, reports,
// the live room, deleting a group, backup and last the regrade on a register of its own. The steps
// share the copy and run in this order; those that change it take a fresh one from the master.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The folder gets a unique name below the one given and is removed with all its contents when
    // main ends.
    QTemporaryDir temporary(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/admin_bench-XXXXXX")
                                     : QString());
    if (!temporary.isValid()) {
        std::fprintf(stderr, "admin_bench: can't create a folder to work in\n");
        return 1;
    }
    // The final slash is needed, as table names are appended to the folder as they stand.
    const QString master = temporary.filePath(QStringLiteral("master")) + QLatin1Char('/');
    const QString dbDir = temporary.filePath(QStringLiteral("DB")) + QLatin1Char('/');
    buildDatabase(master);
    keepAttemptTables(master);
    copyDatabase(master, dbDir);
    const QString testsPath = dbDir + schema::kTestsTable;
    std::printf("learners: %d\ngroups: %d\nattempts: %d\n", kGroups * kLearnersPerGroup, kGroups,
                kGroups * kLearnersPerGroup * kAttemptsPerLearner);
    std::printf("tests_d_bytes: %lld\n", QFileInfo(testsPath).size());

    // Start-up to filled lists: the tables read from their files, every group checked.
    print("open_ms", medianMs(kRuns, 
                         [&] {
                             // The database works on data, so data is declared first and destroyed
                             // last. Both are made inside the timed call, because opening is what
                             // is measured.
                             TDBData data;
                             AdminDatabase database(data, dbDir);
                             admin::Register reg(database);
                             reg.fillGroups();
                             reg.checkAll();
                             // A short list would make the time look good for the wrong reason, so
                             // it is reported on stderr, apart from the results.
                             if (reg.users().size() != kGroups * kLearnersPerGroup)
                                 std::fprintf(stderr, "admin_bench: the user list is short\n");
                         },
                         [&] {
                             // Without this the second run would find the tables in the program's
                             // cache. The system's own file cache is left as it is, so the times
                             // are those of a warm disk.
                             for (const QString &table : schema::kTables)
                                 tablecache::forget(dbDir + table);
                         }));

    TDBData data;
    AdminDatabase database(data, dbDir);
    database.PrepareDB();
    const admin::AttemptBrowser browser(database);
    // Learner 250 is the last of group 10 and has 40 attempts, so first() below has something to
    // return.
    const qint32 learner = 250;
    print("select_user_ms", medianMs(kRuns, [&] { browser.attemptsOf(learner); }));
    const qint32 attempt = browser.attemptsOf(learner).first().Id;
    print("select_attempt_ms", medianMs(kRuns, [&] { browser.attempt(attempt); }));

    admin::ReportBuilder report(database);
    // This call also fills the lists of groups and tests that the filter below is made from, so it
    // can't be moved after them.
    print("report_lists_ms", medianMs(kRuns, [&] { report.fillLists(); }));
    admin::ReportFilter filter;
    // The filter names every group and every test title in the lists, so the report is built over
    // the whole register.
    for (const admin::GroupItem &group : report.groups())
        filter.Groups.append(group.Name);
    for (const admin::TestTitle &title : report.tests())
        filter.Tests.append(title.Caption);
    qsizetype rows = 0;
    print("report_ms", medianMs(kRuns, [&] { rows = report.build(filter).size(); }));
    std::printf("report_rows: %lld\n", qint64(rows));
    // Of it: the leavings of the tester's window of every attempt, read from their own table.
    print("report_away_read_ms", medianMs(kRuns, [&] { attemptsignals::readAll(dbDir); }));
    QVector<admin::ReportRow> built = report.build(filter);
    // Each run starts from the order by number again; otherwise all runs but the first would sort
    // rows that are already in order.
    print("report_sort_ms", medianMs(kRuns, [&] { admin::sortReport(built, admin::ReportColumn::Name); },
                                     [&] { admin::sortReport(built, admin::ReportColumn::Number); }));

    // The live page's poll of a room of 40 testers: every status file and waiting command read,
    // parsed and put into the texts of its row; with the testers silent the register's attempts
    // table is read too.
    writeRoom(dbDir);
    admin::LiveRoom room(dbDir, &QDateTime::currentDateTime);
    const auto poll = [&] {
        // refresh() reads the folder, and the texts are made in the same timed call, as a poll of
        // the page needs both.
        for (const live::Row &row : room.refresh())
            admin::liveRowTexts(row, room.waiting());
    };
    print("live_refresh_40_ms", medianMs(kRuns, poll));
    if (room.rows().size() != 40)
        std::fprintf(stderr, "admin_bench: the room is short\n");
    // This room's clock runs 60 seconds ahead, so the status files just written look a minute old
    // and the testers count as silent, without any waiting.
    admin::LiveRoom laterRoom(dbDir, [] { return QDateTime::currentDateTime().addSecs(60); });
    print("live_refresh_40_silent_ms", medianMs(kRuns, [&] { laterRoom.refresh(); }));

    // A group of 25 learners with 1 000 attempts, on a register the program has open.
    std::unique_ptr<TDBData> deleting;
    // Declared after the data it works on, so it is destroyed before it.
    std::unique_ptr<AdminDatabase> open;
    // Group 7 holds learners 151 to 175 with 40 attempts each. The deletion changes the files, so
    // every run needs its own fresh copy; a second run on the same one would find the group gone.
    print("delete_group_ms", medianMs(kRuns, [&] { admin::RegisterEditor(*open).deleteGroup(7); },
                                      [&] {
                                          // The database is closed before its data, and both
                                          // before the files below them are replaced. Copying and
                                          // opening stay outside the timed part.
                                          open.reset();
                                          deleting.reset();
                                          copyDatabase(master, dbDir);
                                          deleting = std::make_unique<TDBData>();
                                          open = std::make_unique<AdminDatabase>(*deleting, dbDir);
                                          open->PrepareDB();
                                      }));

    // The roll-back point of the whole database and its restore, beside zip -9 on the same files.
    open.reset();
    deleting.reset();
    // The last run left the copy without group 7; the backup should measure the full register.
    copyDatabase(master, dbDir);
    const QString archive = temporary.filePath(QStringLiteral("backup.zip"));
    print("backup_ms", medianMs(kRuns, [&] { backup::BackupDatabase(dbDir, archive); }));
    std::printf("backup_bytes: %lld\n", QFileInfo(archive).size());
    // The archive comes from the backup above, so this step can't run before it.
    print("restore_ms", medianMs(kRuns, [&] { backup::RestoreDatabase(archive, dbDir); }));
    // Best compression, no messages, and file names stored without their folders. The archive's
    // path is the fourth item, used below as zipArguments[3].
    QStringList zipArguments = {QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-j"),
                                temporary.filePath(QStringLiteral("zip9.zip"))};
    for (const QString &table : schema::kTables)
        zipArguments.append(dbDir + table);
    // zip updates an archive that exists instead of making a new one, so it is removed before each
    // run.
    print("zip_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("zip"), zipArguments); },
                             [&] { QFile::remove(zipArguments[3]); }));
    std::printf("zip_bytes: %lld\n", QFileInfo(zipArguments[3]).size());

    const QString copyPath = temporary.filePath(QStringLiteral("copy.d"));
    // This time includes starting the cp process; cp_process_start_ms below gives that share.
    print("cp_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("cp"), {testsPath, copyPath}); },
                            [&] { QFile::remove(copyPath); }));
    // The flush to disk that every save does before it replaces a table (cp does none).
    QByteArray bytes;
    {
        // Reads the attempts table, the same file that cp copied, so the flush is measured for the
        // same number of bytes.
        QFile tests(testsPath);
        tests.open(QIODevice::ReadOnly);
        bytes = tests.readAll();
    }
    print("flush_ms", bench::flushMs(kRuns, copyPath, bytes));
    // The command "true" does nothing, so what remains is the cost of starting a process and
    // waiting for it. Taken off cp_ms, it leaves the copying itself.
    print("cp_process_start_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("true"), {}); }));

    // Regrade after a key fix: the dry run that the window and "kelvra regrade" show first.
    const QString regradeDir = temporary.filePath(QStringLiteral("regrade")) + QLatin1Char('/');
    buildRegradeDatabase(regradeDir);
    TDBData regradeData;
    AdminDatabase regradeDatabase(regradeData, regradeDir);
    regradeDatabase.PrepareDB();
    // The regrader gets the fixed key, while the recorded answers fit partly the old one, so there
    // are attempts to change.
    const regrade::Regrader regrader(regradeTest(true), {});
    // Kept outside the timed call, so the plan of the last run is there for the counts printed
    // below.
    regrade::Plan plan;
    print("regrade_dry_run_ms", medianMs(kRuns, [&] { plan = regrade::dryRun(regradeData, regrader); }));
    std::printf("regrade_attempts: %lld\nregrade_changed: %d\n", qint64(plan.attempts.size()), plan.changedCount());
    return 0;
}
