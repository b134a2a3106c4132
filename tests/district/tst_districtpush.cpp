/*
 * Pushes small school registers into a real PostgreSQL database and checks what arrives, what a
 * repeated push changes and what a failed or killed one leaves behind. The cases call
 * district::pushRegister directly or run the kelvra program, and read the tables back over a
 * connection of their own. One server serves the class, while init() gives each case a fresh
 * database and a folder of the same name. A typical case builds a register, pushes it, edits the
 * folder's files and pushes again, so the second push has to work out the difference.
 */
#include "AnalysisFixtures.h"
#include "KelvraProcess.h"
#include "PgServer.h"
#include "TestRunner.h"

#include "district/DistrictPush.h"
#include "district/DistrictSchema.h"
#include "district/DistrictSettings.h"
#include "district/Pg.h"
#include "district/SchoolRegister.h"
#include "results/Details.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace analysisfixtures;

namespace {

// The bare title of the test. Captions may add an ending such as "(таймер)", which the push splits
// off into a column of its own.
const QString kTest = QStringLiteral("Дроби");

// A school's register: two groups, three learners, attempts 1..n of one test.
void buildSchool(const QString &folder, int attempts = 3)
{
    // The third name has quotes and ends with a backslash, characters that need escaping inside a
    // PostgreSQL array literal. The folder must end with a slash.
    DatabaseBuilder db(folder);
    db.addGroup(1, QStringLiteral("7А"));
    db.addGroup(2, QStringLiteral("7Б"));
    db.addUser(1, QStringLiteral("Иванов Иван"), 1);
    db.addUser(2, QStringLiteral("Петрова Анна"), 1);
    db.addUser(3, QStringLiteral("Сидоров \"Сид\" Пётр\\"), 2);
    // Attempt 2 comes from i = 1: the caption with the timer ending, learner 2, 2 March 2026, and
    // points 1, 1 and 0. The remainder by 28 keeps the day valid in March for long registers: i =
    // 28 starts again at 1 March. The third entry has an empty answer, which has to arrive as not
    // answered.
    for (int i = 0; i < attempts; ++i)
        db.addAttempt({i % 2 ? kTest + QStringLiteral("(таймер)") : kTest, 1 + i % 3,
                       QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0)),
                       {entry(0, 1, QStringLiteral("½")), entry(1, i % 2, QStringLiteral("3/4, \"или\" {5}")),
                        entry(2, 0, QString())}});
    db.save();
}

// Changes one attempt in the files of the folder, as work at the school would between two pushes.
// The callback gets the table standing on the row and must post its own edit; the table is written
// back afterwards. If the id isn't found, the test is marked as failed and the file stays as it
// was.
void editAttempt(const QString &folder, qint32 id, const std::function<void(TFileTable &)> &change)
{
    TFileTable tests(nullptr, folder + schema::kTestsTable);
    tests.Open();
    QVERIFY(tests.Locate(QStringLiteral("Id"), id));
    change(tests);
    tests.SaveChanges();
}

// Every row of the district tables with the version of the row, so that a rewrite with the
// same values shows too.
QStringList snapshot(pg::Connection &c)
{
    // In PostgreSQL xmin is the number of the transaction that wrote this version of the row, and
    // an UPDATE to equal values still gives a new one. The ORDER BY in each query is needed
    // because the server promises no order without it, and two lists are compared line by line.
    QStringList rows;
    for (const char *sql : {"SELECT xmin::text || ' ' || s::text FROM schools s ORDER BY school_id",
                            "SELECT xmin::text || ' ' || g::text FROM school_groups g ORDER BY school_id, group_id",
                            "SELECT xmin::text || ' ' || l::text FROM learners l ORDER BY school_id, user_id",
                            "SELECT xmin::text || ' ' || t::text FROM tests t ORDER BY school_id, title",
                            "SELECT xmin::text || ' ' || a::text FROM attempts a ORDER BY school_id, attempt_id",
                            "SELECT xmin::text || ' ' || a::text FROM answers a ORDER BY school_id, attempt_id, position"}) {
        const pg::Result r = c.exec(sql);
        for (int i = 0; i < r.rows(); ++i)
            rows << r.text(i, 0);
    }
    return rows;
}

// Returns the first cell of the first row, so it also serves for a single number such as
// max(version) or balls, not just for count(*).
qint64 count(pg::Connection &c, const char *sql, const QVector<pg::Param> &params = {})
{
    return c.exec(sql, params).integer(0, 0);
}

}  // namespace

class TestDistrictPush : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgServer>();
    }

    // A fresh district database for every case.
    void init()
    {
        QVERIFY(m_school.isValid());
        m_dbName = QStringLiteral("district%1").arg(++m_databases);
        pg::Connection admin(m_server->conninfo());
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(m_dbName).toUtf8().constData());
        // The closing slash is needed: the helpers and the tests append table names straight to
        // this path.
        m_folder = m_school.filePath(m_dbName) + QLatin1Char('/');
    }

    // An attempt with a negative price and a repeated entry. The item counts take each question
    // once, by its first entry, and count a right answer as the tester does, negative points
    // too: 2 items right where counting only positive points gave 1.
    void itemCountsFollowTheTestersRuleOfRight()
    {
        district::AttemptRow row;
        // Gives the row as many values as there are columns numbered below AttemptDetailsReadable;
        // withAnswers then works the item counts out of the encoded details.
        row.values.resize(district::AttemptDetailsReadable);
        // The four entries are questions 0, 1, 1 and 2 with 3, -2, -2 and 0 points. The third
        // repeats the second and is left out, which makes 3 items. Of these, 3 and -2 count as
        // right and 0 doesn't, which makes 2.
        row.details = encodeDetails({{0, 3, 1, "q0", "a"}, {1, -2, 1, "q1", "b"}, {1, -2, 1, "q1", "b"}, {2, 0, 0, "q2", ""}});
        SharedTexts texts;
        const district::AttemptRow full = district::withAnswers(row, texts);
        // The extra parentheses keep the commas between the braces from being read as further
        // arguments of the macro.
        QCOMPARE(full.repeated, (QVector<bool>{false, false, true, false}));
        // value() gives a default for an index out of range, and value_or turns an unset value
        // into "none", so a missing count shows up as a failed comparison.
        QCOMPARE(full.values.value(district::AttemptItems).value_or("none"), QByteArray("3"));
        QCOMPARE(full.values.value(district::AttemptItemsRight).value_or("none"), QByteArray("2"));
    }

    void firstPushCopiesEverything()
    {
        buildSchool(m_folder);
        pg::Connection c(conninfo());
        // Collects the first number of each progress report. The last one must equal the rows of
        // the register: 2 groups, 3 learners and 3 attempts make 8.
        QVector<qint64> progress;
        const auto summary = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder),
                                                    [&](qint64 done, qint64) { progress << done; });
        QCOMPARE(summary.groups.added, 2);
        QCOMPARE(summary.learners.added, 3);
        QCOMPARE(summary.attempts.added, 3);
        QCOMPARE(progress.last(), 8);
        QCOMPARE(count(c, "SELECT max(version) FROM kelvra_schema"), qint64(district::schemaVersion()));
        // Three attempts with three entries each.
        QCOMPARE(count(c, "SELECT count(*) FROM answers"), 9);
        // Attempt 2 has the timer ending, so its caption, title and ending all differ. Its points
        // 1, 1 and 0 give 3 questions, 2 right and a sum of 2.
        const pg::Result a = c.exec("SELECT caption, title, ending, questions, questions_right, balls, taken_on::text "
                                    "FROM attempts WHERE attempt_id = 2");
        QCOMPARE(a.text(0, 0), kTest + QStringLiteral("(таймер)"));
        QCOMPARE(a.text(0, 1), kTest);
        QCOMPARE(a.text(0, 2), QStringLiteral("timer"));
        QCOMPARE(a.integer(0, 3), 3);
        QCOMPARE(a.integer(0, 4), 2);
        QCOMPARE(a.integer(0, 5), 2);
        QCOMPARE(a.text(0, 6), QStringLiteral("2026-03-02"));
        // Texts that the array syntax quotes arrive as they were.
        const pg::Result e = c.exec("SELECT question, balls, answered, question_text, answer_text FROM answers "
                                    "WHERE attempt_id = 2 ORDER BY position");
        QCOMPARE(e.rows(), 3);
        QCOMPARE(e.text(1, 4), QStringLiteral("3/4, \"или\" {5}"));
        // PostgreSQL writes a false boolean as "f" in its text form.
        QCOMPARE(e.text(2, 2), QStringLiteral("f"));
        QCOMPARE(e.text(2, 4), QString());
        QCOMPARE(c.exec("SELECT name FROM learners WHERE user_id = 3").text(0, 0), QStringLiteral("Сидоров \"Сид\" Пётр\\"));
    }

    // The summary and the rows are both checked: the counts are the push's own word, while the
    // snapshot would also show a row rewritten with the same values.
    void secondPushChangesNothing()
    {
        buildSchool(m_folder);
        pg::Connection c(conninfo());
        district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        const QStringList before = snapshot(c);
        const auto again = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QVERIFY(!again.changedAnything());
        QCOMPARE(snapshot(c), before);
    }

    void regradedAndDeletedAttemptsFollow()
    {
        buildSchool(m_folder, 4);
        pg::Connection c(conninfo());
        district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        // The new details have one entry where there were three, so the push has to remove old
        // answer rows as well as write the new one.
        editAttempt(m_folder, 1, [](TFileTable &t) {
            t.Edit();
            t.FieldByName(QStringLiteral("Balls")).setInteger(7);
            t.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails({entry(0, 7, QStringLiteral("⅞"))}));
            t.Post();
        });
        editAttempt(m_folder, 3, [](TFileTable &t) { t.Delete(); });
        const auto summary = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        // Only attempt 1 was edited and only attempt 3 deleted, so 4 attempts become 3 and the
        // learners aren't touched.
        QCOMPARE(summary.attempts.changed, 1);
        QCOMPARE(summary.attempts.removed, 1);
        QCOMPARE(summary.attempts.added, 0);
        QCOMPARE(summary.learners.total(), 0);
        QCOMPARE(count(c, "SELECT balls FROM attempts WHERE attempt_id = 1"), 7);
        QCOMPARE(count(c, "SELECT count(*) FROM answers WHERE attempt_id = 1"), 1);
        // The sign ⅞ has no code in Windows-1251, and a question mark stands in its place.
        QCOMPARE(c.exec("SELECT answer_text FROM answers WHERE attempt_id = 1").text(0, 0), QStringLiteral("?"));
        QCOMPARE(count(c, "SELECT count(*) FROM attempts WHERE attempt_id = 3"), 0);
        QCOMPARE(count(c, "SELECT count(*) FROM answers WHERE attempt_id = 3"), 0);
        QCOMPARE(count(c, "SELECT count(*) FROM attempts"), 3);
    }

    // A push decodes the answers of the attempts it sends, and only those: answers that can't
    // be read are told when their attempt is sent, and a change of the answers alone is sent.
    void answersAreDecodedWhenSent()
    {
        buildSchool(m_folder, 3);
        // Builds the callback for editAttempt. The inner lambda copies the bytes, because the
        // parameter it takes them from is gone by the time the callback runs.
        const auto setDetails = [](const QByteArray &details) {
            return [details](TFileTable &t) {
                t.Edit();
                t.FieldByName(QStringLiteral("Details")).setBlob(details);
                t.Post();
            };
        };
        // The length is given because the data begins with zero bytes; without it QByteArray would
        // stop at the first and hold nothing.
        editAttempt(m_folder, 2, setDetails(QByteArray("\x00\x00\x01", 3)));
        pg::Connection c(conninfo());
        const auto first = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        // Unreadable answers don't stop the push. The attempt is sent with details_readable set to
        // false and no answer rows, and its id is listed in the summary.
        QCOMPARE(first.unreadableDetails, QVector<qint32>{2});
        QCOMPARE(c.exec("SELECT details_readable FROM attempts WHERE attempt_id = 2").text(0, 0), QStringLiteral("f"));
        QCOMPARE(count(c, "SELECT count(*) FROM answers WHERE attempt_id = 2"), 0);

        // The list covers what this push decoded, not the state of the database. Attempt 2 is
        // unchanged, so it isn't sent or decoded again and the list is empty, though its answers
        // are as unreadable as before.
        const auto again = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QVERIFY(!again.changedAnything());
        QVERIFY(again.unreadableDetails.isEmpty());

        // Only the Details field changes here and the points stay, so the push must compare the
        // encoded answers too. The two entries have 1 and 0 points, which gives 2 items with 1
        // right.
        editAttempt(m_folder, 2, setDetails(encodeDetails({entry(0, 1, QStringLiteral("½")), entry(1, 0, QStringLiteral("⅓"))})));
        const auto repaired = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QCOMPARE(repaired.attempts.changed, 1);
        QCOMPARE(repaired.attempts.total(), 1);
        QVERIFY(repaired.unreadableDetails.isEmpty());
        QCOMPARE(c.exec("SELECT details_readable FROM attempts WHERE attempt_id = 2").text(0, 0),
                 QStringLiteral("t"));
        QCOMPARE(count(c, "SELECT items FROM attempts WHERE attempt_id = 2"), 2);
        QCOMPARE(count(c, "SELECT items_right FROM attempts WHERE attempt_id = 2"), 1);
        QCOMPARE(count(c, "SELECT count(*) FROM answers WHERE attempt_id = 2"), 2);
    }

    // Every attempt of a test gone: the test goes too.
    void aTestWithoutAttemptsGoes()
    {
        buildSchool(m_folder, 1);
        pg::Connection c(conninfo());
        district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        editAttempt(m_folder, 1, [](TFileTable &t) { t.Delete(); });
        district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QCOMPARE(count(c, "SELECT count(*) FROM tests"), 0);
    }

    void schoolsWithTheSameNumbersStayApart()
    {
        // Both schools are pushed from the same folder, so their group, learner and attempt ids
        // are equal and only school_id tells the rows apart.
        buildSchool(m_folder);
        pg::Connection c(conninfo());
        district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        district::pushRegister(c, QStringLiteral("Школа 2"), district::readSchoolRegister(m_folder));
        QCOMPARE(count(c, "SELECT count(*) FROM attempts"), 6);
        QCOMPARE(count(c, "SELECT count(DISTINCT school_id) FROM learners WHERE name = 'Иванов Иван'"), 2);
        // The attempt is deleted from the shared folder, but only the first school is pushed
        // again. It goes from 3 attempts to 2, while the second must keep its 3: removal has to
        // stay within one school.
        editAttempt(m_folder, 2, [](TFileTable &t) { t.Delete(); });
        const auto summary = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QCOMPARE(summary.attempts.removed, 1);
        const char *const attemptsOf = "SELECT count(*) FROM attempts a JOIN schools s USING (school_id) WHERE s.name = $1";
        QCOMPARE(count(c, attemptsOf, {QStringLiteral("Школа 1").toUtf8()}), 2);
        QCOMPARE(count(c, attemptsOf, {QStringLiteral("Школа 2").toUtf8()}), 3);
    }

    // A failure in the middle of a push (here the progress report) rolls all of it back.
    void aFailedPushLeavesNothing()
    {
        buildSchool(m_folder);
        pg::Connection c(conninfo());
        // Lets a report of zero rows pass and throws at the first one above zero, when the push is
        // already under way.
        const auto failOnFirstRows = [](qint64 done, qint64) {
            if (done > 0)
                throw std::runtime_error("cut off");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, district::pushRegister(c, QStringLiteral("Школа 1"),
                                                                            district::readSchoolRegister(m_folder), failOnFirstRows));
        // The tables themselves must be gone, which shows that they are created in the same
        // transaction as the rows. PostgreSQL rolls back CREATE TABLE like any other change.
        QCOMPARE(count(c, "SELECT count(*) FROM pg_tables WHERE tablename = 'attempts'"), 0);
        // The same connection is used again on purpose: after the failure it must not be left
        // inside an aborted transaction, where further statements would be refused.
        const auto summary = district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
        QCOMPARE(summary.attempts.added, 3);
    }

    // kelvra killed while it writes: the server rolls the push back, the next one completes.
    void aKilledPushLeavesNothing()
    {
        buildSchool(m_folder, 50);
        pg::Connection c(conninfo());
        // Another school goes first, so that the answers table exists to be locked and there are
        // 50 foreign attempts that the killed push must leave alone.
        district::pushRegister(c, QStringLiteral("Другая школа"), district::readSchoolRegister(m_folder));
        pg::Connection blocker(conninfo());
        // LOCK TABLE works only inside a transaction and holds until its end. This mode conflicts
        // with every other lock, so the push stops at its first insert into answers. Until the
        // ROLLBACK, c must not read that table either, or it would wait as well.
        blocker.exec("BEGIN");
        blocker.exec("LOCK TABLE answers IN ACCESS EXCLUSIVE MODE");

        QProcess push;
        push.start(QStringLiteral(KELVRA_CLI), {QStringLiteral("district"), QStringLiteral("push"), m_folder,
                                                QStringLiteral("--school"), QStringLiteral("Школа 1"),
                                                QStringLiteral("--connection"), conninfo()});
        QVERIFY(push.waitForStarted());
        // The push has written its attempts and waits to write their answers.
        QTRY_COMPARE_WITH_TIMEOUT(count(c, "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                           "AND query LIKE 'INSERT INTO answers%'"),
                                  qint64(1), 30000);
        // The kill has to come before the lock is released; the other way round the insert could
        // go on and the push might commit.
        push.kill();
        push.waitForFinished();
        blocker.exec("ROLLBACK");
        // The server process of the killed client may notice the loss only once its wait for the
        // lock is over. Its last query stays listed in pg_stat_activity while the session lives,
        // so a count of 0 means that it has ended and its changes are rolled back.
        QTRY_COMPARE_WITH_TIMEOUT(count(c, "SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'INSERT INTO answers%'"),
                                  qint64(0), 30000);
        QCOMPARE(count(c, "SELECT count(*) FROM schools WHERE name = 'Школа 1'"), 0);
        // These are the 50 attempts of the other school. After the repeated push there are 100,
        // with 3 answers each, hence 300.
        QCOMPARE(count(c, "SELECT count(*) FROM attempts"), 50);

        const KelvraRun again = kelvra({QStringLiteral("district"), QStringLiteral("push"), m_folder, QStringLiteral("--school"),
                                        QStringLiteral("Школа 1"), QStringLiteral("--connection"), conninfo()});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains(QStringLiteral("attempts: 50 new, 0 changed, 0 removed")), qPrintable(again.out));
        QCOMPARE(count(c, "SELECT count(*) FROM attempts"), 100);
        QCOMPARE(count(c, "SELECT count(*) FROM answers"), 300);
    }

    void aDamagedTableSendsNothing()
    {
        buildSchool(m_folder);
        QFile tests(m_folder + schema::kTestsTable);
        QVERIFY(tests.open(QIODevice::ReadWrite));
        // Half of the file is cut away, so the table can't be read whole. The run must fail before
        // it writes, and the missing schools table proves it.
        tests.resize(tests.size() / 2);
        tests.close();
        const KelvraRun run = kelvra({QStringLiteral("district"), QStringLiteral("push"), m_folder, QStringLiteral("--school"),
                                      QStringLiteral("Школа 1"), QStringLiteral("--connection"), conninfo()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("nothing was sent")), qPrintable(run.err));
        pg::Connection c(conninfo());
        QCOMPARE(count(c, "SELECT count(*) FROM pg_tables WHERE tablename = 'schools'"), 0);
    }

    void pseudonymsAreKeyedAndStable()
    {
        buildSchool(m_folder);
        // The test doesn't write this file. Both runs of the program name it, and the key is then
        // read through it, so the three must agree on one key.
        const QString settings = m_school.filePath(m_dbName + QStringLiteral(".ini"));
        const QStringList args = {QStringLiteral("district"), QStringLiteral("push"), m_folder, QStringLiteral("--school"),
                                  QStringLiteral("Школа 1"), QStringLiteral("--connection"), conninfo(),
                                  QStringLiteral("--pseudonymise"), QStringLiteral("--settings"), settings};
        QCOMPARE(kelvra(args).exitCode, 0);
        const QByteArray key = district::pseudonymKey(settings);
        QCOMPARE(key.size(), 64);
        pg::Connection c(conninfo());
        const QString name = c.exec("SELECT name FROM learners WHERE user_id = 1").text(0, 0);
        // Works the pseudonym out again from the encoded name and the key, and compares it with
        // what the program stored. A match shows that the stored name depends on these two alone.
        QCOMPARE(name.toLatin1(), district::pseudonymOf(cp(u"Иванов Иван"), key));
        QCOMPARE(count(c, "SELECT count(*) FROM learners WHERE name LIKE '%Иванов%'"), 0);
        // With the same key each learner gets the same pseudonym, so the second run finds no
        // learner to change. A new key per run would rewrite them all.
        const KelvraRun again = kelvra(args);
        QVERIFY2(again.out.contains(QStringLiteral("learners: 0 new, 0 changed, 0 removed")), qPrintable(again.out));
        QVERIFY(district::pseudonymOf(cp(u"Иванов Иван"), "another key") != name.toLatin1());
    }

    void connectionRules_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("password in a string") << QStringList{QStringLiteral("--connection"), QStringLiteral("host=x password=secret")}
                                              << QStringLiteral("~/.pgpass");
        QTest::newRow("password in a URI") << QStringList{QStringLiteral("--connection"), QStringLiteral("postgresql://u:secret@x/db")}
                                           << QStringLiteral("~/.pgpass");
        QTest::newRow("both") << QStringList{QStringLiteral("--connection"), QStringLiteral("host=x"), QStringLiteral("--service"),
                                             QStringLiteral("d")}
                              << QStringLiteral("not both");
        // Names a settings file that doesn't exist, so the outcome doesn't hang on settings the
        // machine may have.
        QTest::newRow("none") << QStringList{QStringLiteral("--settings"), QStringLiteral("/nonexistent/district.ini")}
                              << QStringLiteral("no district database");
        QTest::newRow("unknown service") << QStringList{QStringLiteral("--service"), QStringLiteral("no such service")}
                                         << QStringLiteral("district database:");
    }

    void connectionRules()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // The register is a good one, so the run can fail only over the connection options.
        buildSchool(m_folder);
        const KelvraRun run = kelvra(QStringList{QStringLiteral("district"), QStringLiteral("push"), m_folder,
                                                 QStringLiteral("--school"), QStringLiteral("S")} + options);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!run.err.contains(QStringLiteral("secret")));
    }

    void aNewerDatabaseIsRefused()
    {
        pg::Connection c(conninfo());
        c.exec("CREATE TABLE kelvra_schema (version integer NOT NULL)");
        // One above the program's own version, so the database stays newer however far
        // schemaVersion() moves on.
        c.exec("INSERT INTO kelvra_schema VALUES ($1)", {pg::number(qint64(district::schemaVersion() + 1))});
        buildSchool(m_folder);
        // Written out as try and catch because the text of the error is checked as well as its
        // type. If no error comes, QFAIL ends the test.
        try {
            district::pushRegister(c, QStringLiteral("Школа 1"), district::readSchoolRegister(m_folder));
            QFAIL("pushed into a newer database");
        } catch (const pg::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("update the program")), qPrintable(e.message()));
        }
    }

private:
    QString conninfo() const { return m_server->conninfo(m_dbName); }

    std::unique_ptr<PgServer> m_server;
    // One temporary directory for the class, with a folder inside for each case. It is removed
    // together with the test object.
    QTemporaryDir m_school;
    QString m_folder;
    QString m_dbName;
    int m_databases = 0;
};

KELVRA_REGISTER_TEST(TestDistrictPush)
#include "tst_districtpush.moc"
