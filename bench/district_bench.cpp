// Speed of the district database on a server of its own (as the tests start one): the first
// push of a 20 000-attempt register, an incremental push of 30 new attempts, and the item
// analysis across 10 schools × 5 000 attempts; each beside a plain COPY of the same rows by the
// same server. Prints "name: value" lines; times in milliseconds, medians of several runs.

#include "PgServer.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "district/DistrictAnalysis.h"
#include "district/DistrictPush.h"
#include "district/Pg.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/SampleHistory.h"
#include "results/UserApi.h"
#include "store/ResultsSchema.h"
#include "testdoc/Digest.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <libpq-fe.h>

namespace {

// Fills school databases on disk with made-up attempts, reads each back as a register and pushes
// it to PostgreSQL, timing the push or the analysis beside raw libpq COPY. The steps of the push
// measurement build on each other: the full pushes create the databases and tables, the COPY
// comparison takes its table layouts from them, and the incremental runs go on from the first of
// those databases. The analysis measurement then works in a database of its own, with several
// schools side by side. The COPY text is made beforehand, so only the transfer is timed there.
constexpr int kRegister = 20000;
constexpr int kNew = 30;
constexpr int kSchools = 10;
constexpr int kPerSchool = 5000;
constexpr int kQuestions = 30;
constexpr int kRuns = 3;

const QString kTitle = QStringLiteral("Итоговая контрольная по физике, 9 класс");

QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// A register of `attempts` attempts of the sample history (ten tests, 10 to 30 questions).
void buildHistory(const QString &dbDir, int attempts)
{
    schema::createDatabase(dbDir);
    TDBData data;
    data.DB.setDatabasePath(dbDir);
    const qint32 group = addGroup(data, cp(QStringLiteral("9А")));
    const qint32 learner = addLearner(data, cp(QStringLiteral("Иванов Иван")), EmptyPasswordDigest(), group, 45000.0);
    samplehistory::appendAttempts(data, attempts, learner);
}

void appendHistory(const QString &dbDir, int attempts, quint32 seed)
{
    TDBData data;
    AdminDatabase database(data, dbDir);
    database.PrepareDB();
    // Learner 1 is taken to exist: the folder must come from buildHistory, whose only learner gets
    // these attempts.
    samplehistory::appendAttempts(data, attempts, 1, seed);
}

// A school whose attempts are all of one 30-question test, answered by learners of varied ability.
void buildSchool(const QString &dbDir, quint32 seed)
{
    schema::createDatabase(dbDir);
    // A fixed seed gives the same school on each run of the program, so times can be compared,
    // while different seeds give the schools different answers.
    QRandomGenerator random(seed);
    TFileTable groups(nullptr, dbDir + schema::kGroupsTable), users(nullptr, dbDir + schema::kUsersTable),
        tests(nullptr, dbDir + schema::kTestsTable);
    groups.Open();
    users.Open();
    tests.Open();
    groups.Append();
    groups.FieldByName(QStringLiteral("Id")).setInteger(1);
    groups.FieldByName(QStringLiteral("Name")).setString(cp(QStringLiteral("9А")));
    groups.Post();
    // Ids run from 1 to 200 without gaps, because the attempts below pick a User_Id as 1 +
    // bounded(200).
    for (int u = 1; u <= 200; ++u) {
        users.Append();
        users.FieldByName(QStringLiteral("User_Id")).setInteger(u);
        users.FieldByName(QStringLiteral("Name")).setString(cp(QStringLiteral("Ученик %1").arg(u)));
        users.FieldByName(QStringLiteral("Group_Id")).setInteger(1);
        users.Post();
    }
    const double start = datetime::fromQDateTime(QDateTime(QDate(2025, 9, 1), QTime(9, 0)));
    for (int i = 1; i <= kPerSchool; ++i) {
        const double ability = random.generateDouble() * 4 - 2;
        QVector<DetailsEntry> entries;
        int right = 0;
        for (int q = 0; q < kQuestions; ++q) {
            // A logistic curve: the chance of a right answer rises with ability (from -2 up to 2)
            // and falls as q % 9 grows. For ability 0, question 0 gives 1 / (1 + e^-2), about
            // 0.88, question 4 gives 0.5 and question 8 about 0.12. This makes the items differ in
            // difficulty and separate strong learners from weak ones.
            const bool ok = random.generateDouble() < 1 / (1 + std::exp((q % 9) * 0.5 - 2 - ability));
            right += ok;
            // The stored question number counts from 0, the number in the text from 1. A right
            // answer is always variant А; a wrong one is drawn evenly from the other three, so the
            // analysis has several answer texts to group.
            entries.append({qint16(q), ok ? 1 : 0, 1,
                            cp(QStringLiteral("Вопрос %1: выберите верное утверждение о законах движения").arg(q + 1)),
                            cp(ok ? QStringLiteral("вариант А") : QStringLiteral("вариант %1").arg(QChar(u"БВГ"[random.bounded(3)])))});
        }
        // Times are in days: attempts end 0.01 day (14.4 minutes) apart, so 5000 of them cover 50
        // days. Each starts 0.02 day before its end, and Date keeps only the whole day.
        const double moment = start + i * 0.01;
        tests.Append();
        tests.FieldByName(QStringLiteral("Id")).setInteger(i);
        tests.FieldByName(QStringLiteral("Caption")).setString(cp(kTitle));
        tests.FieldByName(QStringLiteral("User_Id")).setInteger(1 + random.bounded(200));
        tests.FieldByName(QStringLiteral("Date")).setDateTime(std::floor(moment));
        tests.FieldByName(QStringLiteral("Time_start")).setDateTime(moment - 0.02);
        tests.FieldByName(QStringLiteral("Time_end")).setDateTime(moment);
        tests.FieldByName(QStringLiteral("Questions")).setInteger(kQuestions);
        tests.FieldByName(QStringLiteral("Questions_right")).setInteger(right);
        tests.FieldByName(QStringLiteral("Questions_prop")).setInteger(0);
        // Equal to the number of right answers, since each entry in Details carries one ball when
        // right and none when wrong; the row and its Details have to agree.
        tests.FieldByName(QStringLiteral("Balls")).setInteger(right);
        tests.FieldByName(QStringLiteral("Mark")).setString(cp(QStringLiteral("хорошо")));
        tests.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails(entries));
        tests.Post();
    }
    // Saved once after all rows are posted; the register is read from the folder afterwards,
    // through other objects, so nothing may be left pending.
    groups.SaveChanges();
    users.SaveChanges();
    tests.SaveChanges();
}

// The rows of a school's attempts and answers as COPY text, as the push sends them.
struct CopyRows {
    QByteArray attempts;
    QByteArray answers;
    int answerRows = 0;
};

// Escapes one value for COPY's text format, where tab ends a cell and newline ends a row. A
// missing value becomes \N, which COPY reads as NULL; an empty string stays empty and so remains
// distinct from it.
QByteArray copyText(const pg::Param &value)
{
    if (!value)
        return "\\N";
    // The backslash must be replaced first. A tab then becomes \t; in the other order that new
    // backslash would be doubled, and the server would read a backslash and the letter t.
    return QByteArray(*value).replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
}

CopyRows copyRowsOf(const district::SchoolRegister &reg)
{
    CopyRows rows;
    SharedTexts texts;
    for (const district::AttemptRow &read : reg.attempts) {
        const district::AttemptRow a = district::withAnswers(read, texts);
        // The cells must follow the column list of the COPY into copy_attempts in measurePush:
        // school, attempt and digest here, then the values for the remaining 15 columns in their
        // own order.
        QByteArrayList cells = {"1", QByteArray::number(a.key), a.digest};
        for (const pg::Param &value : a.values)
            cells.append(copyText(value));
        rows.attempts += cells.join('\t') + '\n';
        for (int i = 0; i < a.answers.size(); ++i) {
            const DetailsEntry &e = a.answers[i];
            // Nine cells in the column order of the answers table, because the COPY for it names
            // no columns. The third is the place within the attempt, kept apart from the question
            // number in the fourth. Only the two texts can hold characters that need escaping.
            rows.answers += QByteArrayList{"1", QByteArray::number(a.key), QByteArray::number(i), QByteArray::number(e.Question),
                                           QByteArray::number(e.Balls), e.Answered ? "t" : "f",
                                           copyText(district::utf8Of(e.QuestionText)), copyText(district::utf8Of(e.AnswerText)), "f"}
                                .join('\t') +
                            '\n';
            ++rows.answerRows;
        }
    }
    return rows;
}

// COPY FROM STDIN through libpq's own copy calls: the fastest way in, for comparison.
void copyIn(PGconn *conn, const char *statement, const QByteArray &data)
{
    // Puts the connection into copy-in state, so the statement must be a COPY ... FROM STDIN; the
    // data calls below work only in that state.
    PQclear(PQexec(conn, statement));
    PQputCopyData(conn, data.constData(), int(data.size()));
    // A null message ends the copy normally; any text here would make the server abort it.
    PQputCopyEnd(conn, nullptr);
    // The outcome of the COPY arrives only now, and libpq takes no further command until
    // PQgetResult has returned null.
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
}

QByteArray copyOut(PGconn *conn, const char *statement)
{
    PQclear(PQexec(conn, statement));
    QByteArray data;
    char *buffer = nullptr;
    int n = 0;
    // With 0 as the last argument the call waits for a row and returns its length in a buffer that
    // the caller must free. A negative number means the end of the data or an error, and both end
    // the loop.
    while ((n = PQgetCopyData(conn, &buffer, 0)) > 0) {
        data.append(buffer, n);
        PQfreemem(buffer);
    }
    while (PGresult *r = PQgetResult(conn))
        PQclear(r);
    return data;
}

// Connects to the server's default database for this one statement. The name goes in unquoted, so
// it has to be a plain lower-case identifier such as full1: PostgreSQL folds unquoted capitals,
// and a later connection under the original spelling would not find the database.
void createDatabase(const PgServer &server, const QString &name)
{
    pg::Connection(server.conninfo()).exec(QStringLiteral("CREATE DATABASE %1").arg(name).toUtf8().constData());
}

void measurePush(const PgServer &server, const QString &folder)
{
    const QString dbDir = folder + QStringLiteral("/push/");
    buildHistory(dbDir, kRegister);
    // Read once, outside the timing: the full push measures connecting and pushing, not reading
    // the tables.
    const district::SchoolRegister reg = district::readSchoolRegister(dbDir);
    const CopyRows rows = copyRowsOf(reg);
    std::printf("push_attempts: %lld\npush_answers: %d\n", qlonglong(reg.attempts.size()), rows.answerRows);

    // The second callback raises this and creates the database before the push connects, so three
    // runs fill full1, full2 and full3. Each push thus meets an empty database; in a shared one
    // the later runs would find the rows already there.
    int run = 0;
    bench::print("push_full_ms", bench::medianMs(kRuns, [&] {
        pg::Connection c(server.conninfo(QStringLiteral("full%1").arg(run)));
        district::pushRegister(c, QStringLiteral("Школа"), reg);
    }, [&] { createDatabase(server, QStringLiteral("full%1").arg(++run)); }));
    // Starts over so that the COPY runs visit full1 to full3 again, now that the pushes have
    // created the tables which LIKE refers to. The temporary tables copy the indexes too, so index
    // upkeep is part of the time, and they vanish with the connection, leaving the pushed rows as
    // they were.
    run = 0;
    bench::print("push_full_copy_ms", bench::medianMs(kRuns, [&] {
        const QByteArray conninfo = server.conninfo(QStringLiteral("full%1").arg(run)).toUtf8();
        PGconn *conn = PQconnectdb(conninfo.constData());
        PQclear(PQexec(conn, "BEGIN"));
        PQclear(PQexec(conn, "CREATE TEMP TABLE copy_attempts (LIKE attempts INCLUDING INDEXES)"));
        PQclear(PQexec(conn, "CREATE TEMP TABLE copy_answers (LIKE answers INCLUDING INDEXES)"));
        copyIn(conn, "COPY copy_attempts (school_id, attempt_id, digest, caption, title, ending, user_id, date, time_start, "
                     "time_end, questions, questions_right, questions_prop, balls, mark, details_readable, items, items_right) FROM STDIN",
               rows.attempts);
        copyIn(conn, "COPY copy_answers FROM STDIN", rows.answers);
        PQclear(PQexec(conn, "COMMIT"));
        PQfinish(conn);
    }, [&] { ++run; }));

    // The incremental push: 30 new attempts at the school since a push.
    const QString db = QStringLiteral("full1");
    QVector<double> times;
    // The same school name and an unaltered folder: the push has nothing new to send. Unlike the
    // full push, this time includes reading the register from disk.
    bench::print("push_unchanged_ms", bench::medianMs(kRuns, [&] {
        pg::Connection c(server.conninfo(db));
        district::pushRegister(c, QStringLiteral("Школа"), district::readSchoolRegister(dbDir));
    }));
    quint32 seed = 100;
    // Before each run 30 more attempts are appended under a new seed (101, 102, 103), so each push
    // finds exactly one new batch. After three runs the folder holds 90 attempts more than at the
    // start.
    bench::print("push_30_new_ms", bench::medianMs(kRuns, [&] {
        pg::Connection c(server.conninfo(db));
        district::pushRegister(c, QStringLiteral("Школа"), district::readSchoolRegister(dbDir));
    }, [&] { appendHistory(dbDir, kNew, ++seed); }));
    const district::SchoolRegister last = district::readSchoolRegister(dbDir);
    district::SchoolRegister newOnly;
    // Takes the tail of the register as the last batch. Only attempts is filled, which is all that
    // copyRowsOf reads.
    newOnly.attempts = last.attempts.mid(last.attempts.size() - kNew);
    const CopyRows newRows = copyRowsOf(newOnly);
    // Copies the answers of the 30 attempts alone, without their attempt rows.
    bench::print("push_30_new_copy_ms", bench::medianMs(kRuns, [&] {
        const QByteArray conninfo = server.conninfo(db).toUtf8();
        PGconn *conn = PQconnectdb(conninfo.constData());
        PQclear(PQexec(conn, "BEGIN"));
        PQclear(PQexec(conn, "CREATE TEMP TABLE copy_answers (LIKE answers INCLUDING INDEXES)"));
        copyIn(conn, "COPY copy_answers FROM STDIN", newRows.answers);
        PQclear(PQexec(conn, "COMMIT"));
        PQfinish(conn);
    }));
}

void measureStats(const PgServer &server, const QString &folder)
{
    createDatabase(server, QStringLiteral("stats"));
    pg::Connection c(server.conninfo(QStringLiteral("stats")));
    for (int s = 1; s <= kSchools; ++s) {
        const QString dbDir = folder + QStringLiteral("/school%1/").arg(s);
        buildSchool(dbDir, quint32(s));
        // Different names keep the schools apart in one database: 10 schools of 5000 attempts with
        // 30 answers each make 1.5 million answer rows.
        district::pushRegister(c, QStringLiteral("Школа %1").arg(s), district::readSchoolRegister(dbDir));
    }
    // Gives the planner fresh statistics before the queries are timed. VACUUM can't run inside a
    // transaction block, so no transaction may be open on this connection here.
    c.exec("VACUUM ANALYZE");
    int attempts = 0;
    bench::print("stats_district_ms", bench::medianMs(kRuns + 2, [&] {
        attempts = district::districtItemAnalysis(c, kTitle, {}).summary.attempts;
    }));
    std::printf("stats_district_attempts: %d\n", attempts);
    const QByteArray conninfo = server.conninfo(QStringLiteral("stats")).toUtf8();
    PGconn *conn = PQconnectdb(conninfo.constData());
    qsizetype bytes = 0;
    bench::print("stats_district_copy_ms", bench::medianMs(kRuns + 2, [&] {
        // The title is written out again and must stay equal to kTitle, or the COPY would select
        // other rows than the analysis.
        bytes = copyOut(conn, "COPY (SELECT e.* FROM attempts a JOIN answers e USING (school_id, attempt_id) "
                              "WHERE a.title = 'Итоговая контрольная по физике, 9 класс') TO STDOUT").size();
    }));
    std::printf("stats_district_copy_bytes: %lld\n", qlonglong(bytes));
    PQfinish(conn);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const PgServer server;
    measurePush(server, folder.path());
    measureStats(server, folder.path());
    return 0;
}
