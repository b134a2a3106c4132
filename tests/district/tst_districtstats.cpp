/*
 * Checks that the statistics kelvra prints from a district database equal those it prints for the
 * school's own folder. The folder run is the reference, so few expected numbers stand here. A row
 * builds a register on disk, pushes it under a school name, runs stats on both sides and compares
 * the raw output. Rows share one PostgreSQL server, but database and folder are named from a
 * counter raised before each row, so they don't see each other's data. Other rows change the
 * school between pushes, take away the district's sums, or pass arguments that must be refused.
 */
#include "AnalysisFixtures.h"
#include "KelvraProcess.h"
#include "PgServer.h"
#include "TestRunner.h"

#include "district/Pg.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace analysisfixtures;

namespace {

const QString kTitle = QStringLiteral("Физика, 9 класс");

enum class Lists { Complete, SomeShort, RepeatedQuestion };

// `count` attempts of kTitle by learners of two groups, answers drawn by the seed; around them
// what the analysis leaves out: unfinished and damaged attempts, another test.
void buildSchool(const QString &folder, int count, Lists lists, quint32 seed)
{
    // A fixed seed makes a register repeatable. An entry takes two bounded() calls whatever the
    // outcome, and count plays no part in them, so with the same seed a longer register starts
    // with the answers of a shorter one.
    QRandomGenerator random(seed);
    DatabaseBuilder db(folder);
    db.addGroup(1, QStringLiteral("9А"));
    db.addGroup(2, QStringLiteral("9Б"));
    for (int u = 1; u <= 6; ++u)
        db.addUser(u, QStringLiteral("Ученик %1").arg(u), 1 + u % 2);
    for (int i = 0; i < count; ++i) {
        QVector<DetailsEntry> entries;
        // With SomeShort, attempts 0, 5, 10 and so on stop after question 2. Of 120 attempts 24
        // are short, so questions 3 to 5 are put 96 times.
        const int put = lists == Lists::SomeShort && i % 5 == 0 ? 3 : 6;
        for (int q = 0; q < put; ++q) {
            // The chance of a right answer rises from 30 in 100 for question 0 to 80 for question
            // 5, so the questions differ in difficulty. bounded(1, 3) excludes 3, so a right
            // answer earns 1 or 2 points; a wrong one is one of three texts that repeat across
            // attempts.
            const int balls = random.bounded(100) < 30 + q * 10 ? int(random.bounded(1, 3)) : 0;
            const QString answer = balls ? QStringLiteral("верно %1").arg(q) : QStringLiteral("ответ %1").arg(random.bounded(3));
            // The wording of question 2 was changed in the middle of the year.
            const QString text = q == 2 && i > count / 2 ? QStringLiteral("Вопрос 3, новый") : QString();
            entries.append(entry(q, balls, answer, text));
        }
        if (lists == Lists::RepeatedQuestion && i % 4 == 0)
            entries.append(entry(1, 5, QStringLiteral("повтор")));
        // Captions with this suffix still belong to kTitle: schoolsAreChosenAndCombined expects 80
        // attempts counted per school, and 11 of those carry it.
        const QString caption = i % 7 == 3 ? kTitle + QStringLiteral("(таймер)") : kTitle;
        // Several attempts share a day and a moment, as a class does.
        db.addAttempt({caption, 1 + i % 6, QDateTime(QDate(2026, 1 + i % 5, 1 + i % 3), QTime(10, i % 2)), entries});
    }
    db.addAttempt({kTitle + QStringLiteral("(Незавершенный тест)"), 1, QDateTime(QDate(2026, 2, 1), QTime(9, 0)),
                   {entry(0, 1, QStringLiteral("x"))}});
    db.addAttempt({QStringLiteral("Химия"), 2, QDateTime(QDate(2026, 2, 1), QTime(9, 0)), {entry(0, 1, QStringLiteral("x"))}});
    db.addDamagedAttempt(kTitle, QDateTime(QDate(2026, 2, 2), QTime(9, 0)));
    db.save();
}

enum class Change { Added, Removed, Regraded };

// Every third of the attempts 10..39 (they fall on every day) removed, or regraded: its first
// answer's points changed.
void changeAttempts(const QString &folder, Change change)
{
    // The table name is appended straight to the folder, which is why the folders built in these
    // tests end in a slash.
    TFileTable tests(nullptr, folder + schema::kTestsTable);
    tests.Open();
    // Ten rows: 10, 13 and so on up to 37. The register must hold these Ids; a failed QVERIFY
    // leaves this function, while the calling test goes on.
    for (qint32 id = 10; id < 40; id += 3) {
        QVERIFY(tests.Locate(QStringLiteral("Id"), id));
        if (change == Change::Removed) {
            tests.Delete();
            continue;
        }
        QVector<DetailsEntry> entries = decodeDetails(tests.FieldByName(QStringLiteral("Details")).asBlob());
        // Turns a wrong answer into a right one and the reverse: 0 becomes 2, and 1 or 2 becomes
        // 0. entries[0] needs a non-empty list; the attempts counted in buildSchool have at least
        // three entries.
        entries[0].Balls = entries[0].Balls ? 0 : 2;
        tests.Edit();
        tests.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails(entries));
        tests.FieldByName(QStringLiteral("Balls")).setInteger(tests.FieldByName(QStringLiteral("Balls")).asInteger() + 1);
        tests.Post();
    }
    // Must come after the loop and before the push, which reads the folder in a kelvra run of its
    // own.
    tests.SaveChanges();
}

}  // namespace

// init() gives each data row an empty database, and m_dbName then names both that database and the
// row's folders. Test bodies rely on it being set before they call push() or conninfo().
class TestDistrictStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgServer>();
    }

    void init()
    {
        m_dbName = QStringLiteral("stats%1").arg(++m_databases);
        // CREATE DATABASE can't take the name as a parameter, so it is put into the text; it is
        // made of a fixed word and a number. The connection can't name the row's own database,
        // which doesn't exist yet.
        pg::Connection(m_server->conninfo()).exec(QStringLiteral("CREATE DATABASE %1").arg(m_dbName).toUtf8().constData());
    }

    void oneSchoolGivesWhatItsFolderGives_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lists");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("complete lists") << 120 << int(Lists::Complete) << QStringList{QStringLiteral("--json")};
        QTest::newRow("some short lists") << 120 << int(Lists::SomeShort) << QStringList{QStringLiteral("--json")};
        QTest::newRow("a question put twice") << 60 << int(Lists::RepeatedQuestion) << QStringList{QStringLiteral("--json")};
        QTest::newRow("one attempt") << 1 << int(Lists::Complete) << QStringList{QStringLiteral("--json")};
        // Attempts fall on days 1 to 3 of January to May 2026, so these bounds leave out January
        // and May and end on the first of April's three days.
        QTest::newRow("days") << 120 << int(Lists::SomeShort)
                              << QStringList{QStringLiteral("--json"), QStringLiteral("--from"), QStringLiteral("2026-02-01"),
                                             QStringLiteral("--to"), QStringLiteral("2026-04-01")};
        // The counted attempts are of 2026, so none is left; the output must still match and be
        // longer than 20 characters.
        QTest::newRow("no day in range") << 20 << int(Lists::Complete)
                                         << QStringList{QStringLiteral("--json"), QStringLiteral("--from"), QStringLiteral("2027-01-01")};
        QTest::newRow("csv") << 50 << int(Lists::SomeShort) << QStringList{QStringLiteral("--csv")};
        QTest::newRow("text") << 50 << int(Lists::SomeShort) << QStringList();
    }

    void oneSchoolGivesWhatItsFolderGives()
    {
        QFETCH(int, count);
        QFETCH(int, lists);
        QFETCH(QStringList, options);
        const QString folder = m_dir.filePath(m_dbName) + QLatin1Char('/');
        buildSchool(folder, count, Lists(lists), 7);
        QCOMPARE(push(folder, QStringLiteral("Школа 1")).exitCode, 0);

        const KelvraRun own = kelvra(QStringList{QStringLiteral("stats"), folder, QStringLiteral("--test"), kTitle} + options);
        const KelvraRun district = kelvra(QStringList{QStringLiteral("stats"), QStringLiteral("--district"), conninfo(),
                                                      QStringLiteral("--test"), kTitle} + options);
        QCOMPARE(own.exitCode, 0);
        QCOMPARE(district.exitCode, 0);
        // Guards the comparison below, as two empty outputs would also be equal.
        QVERIFY(own.out.size() > 20);
        QCOMPARE(district.out, own.out);
    }

    // Two schools in the district: each alone by --school, and both together as one register
    // holding the attempts of both would give.
    void schoolsAreChosenAndCombined()
    {
        const QString first = m_dir.filePath(m_dbName + QStringLiteral("a/"));
        const QString second = m_dir.filePath(m_dbName + QStringLiteral("b/"));
        buildSchool(first, 80, Lists::SomeShort, 1);
        buildSchool(second, 80, Lists::SomeShort, 2);
        QCOMPARE(push(first, QStringLiteral("Школа 1")).exitCode, 0);
        QCOMPARE(push(second, QStringLiteral("Школа 2")).exitCode, 0);
        const auto districtJson = [&](const QStringList &schools) {
            QStringList args = {QStringLiteral("stats"), QStringLiteral("--district"), conninfo(), QStringLiteral("--test"),
                                kTitle, QStringLiteral("--json")};
            for (const QString &s : schools)
                args << QStringLiteral("--school") << s;
            return kelvra(args).out;
        };
        const QString ownSecond = kelvra({QStringLiteral("stats"), second, QStringLiteral("--test"), kTitle, QStringLiteral("--json")}).out;
        QCOMPARE(districtJson({QStringLiteral("Школа 2")}), ownSecond);
        const QString both = districtJson({});
        // 80 attempts from each school; the unfinished, the damaged and the chemistry attempts of
        // both folders are not among them.
        QVERIFY(both.startsWith(QStringLiteral("{\"attempts\": 160,")));
        QCOMPARE(districtJson({QStringLiteral("Школа 1"), QStringLiteral("Школа 2")}), both);
        QVERIFY(districtJson({QStringLiteral("Нет такой")}).startsWith(QStringLiteral("{\"attempts\": 0,")));
    }

    // The school changes between two pushes: the district's analysis follows what the
    // school's folder gives then.
    void theSumsFollowTheSchool_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("options");
        const QStringList json = {QStringLiteral("--json")};
        const QStringList someDays = {QStringLiteral("--json"), QStringLiteral("--from"), QStringLiteral("2026-02-01"),
                                      QStringLiteral("--to"), QStringLiteral("2026-03-03")};
        QTest::newRow("attempts added") << int(Change::Added) << json;
        QTest::newRow("attempts removed") << int(Change::Removed) << json;
        QTest::newRow("attempts regraded") << int(Change::Regraded) << json;
        QTest::newRow("attempts removed, some days") << int(Change::Removed) << someDays;
        QTest::newRow("attempts regraded, some days") << int(Change::Regraded) << someDays;
    }

    void theSumsFollowTheSchool()
    {
        QFETCH(int, change);
        QFETCH(QStringList, options);
        const QString before = m_dir.filePath(m_dbName) + QLatin1Char('/');
        buildSchool(before, 100, Lists::SomeShort, 7);
        QCOMPARE(push(before, QStringLiteral("Школа 1")).exitCode, 0);
        // More attempts: the school's register as it is later, in a folder of its own.
        const QString folder = Change(change) == Change::Added ? m_dir.filePath(m_dbName + QStringLiteral("later/")) : before;
        // The later register has 130 attempts from the same seed. The first 100 repeat the earlier
        // answers, but the new wording of question 2 now starts after attempt 65 instead of 50, so
        // attempts 51 to 65 differ from the first push, besides the 30 added ones.
        if (Change(change) == Change::Added)
            buildSchool(folder, 130, Lists::SomeShort, 7);
        else
            changeAttempts(folder, Change(change));
        // The same school name, even from another folder, must replace what the first push stored
        // and not add a second school.
        QCOMPARE(push(folder, QStringLiteral("Школа 1")).exitCode, 0);
        const QStringList test = {QStringLiteral("--test"), kTitle};
        const KelvraRun own = kelvra(QStringList{QStringLiteral("stats"), folder} + test + options);
        const KelvraRun district = kelvra(QStringList{QStringLiteral("stats"), QStringLiteral("--district"), conninfo()} + test + options);
        QCOMPARE(own.exitCode, 0);
        QVERIFY(own.out.size() > 20);
        QCOMPARE(district.out, own.out);
    }

    // A district written by a program before the item sums: the analysis asks for a push,
    // and the push that upgrades the tables makes the sums of what the district holds.
    void anOlderDistrictGetsItsSumsAtThePush()
    {
        const QString folder = m_dir.filePath(m_dbName) + QLatin1Char('/');
        buildSchool(folder, 80, Lists::SomeShort, 3);
        QCOMPARE(push(folder, QStringLiteral("Школа 1")).exitCode, 0);
        {
            // Takes the tables back to the state before version 3: no sums table, the index on
            // title and school_id, and no version row. The block ends the connection before kelvra
            // runs.
            pg::Connection c(conninfo());
            c.exec("DROP TABLE item_sums");
            c.exec("DROP INDEX attempts_by_title");
            c.exec("CREATE INDEX attempts_by_title ON attempts (title, school_id)");
            c.exec("DELETE FROM kelvra_schema WHERE version = 3");
        }
        const QStringList args = {QStringLiteral("stats"), QStringLiteral("--district"), conninfo(), QStringLiteral("--test"),
                                  kTitle, QStringLiteral("--json")};
        const KelvraRun old = kelvra(args);
        QCOMPARE(old.exitCode, 1);
        QVERIFY2(old.err.contains(QStringLiteral("push a school")), qPrintable(old.err));

        const KelvraRun upgrade = push(folder, QStringLiteral("Школа 1"));
        QCOMPARE(upgrade.exitCode, 0);
        // The folder hasn't changed since the first push, so the counts are zero. The sums must
        // therefore be made from the attempts the district already holds.
        QVERIFY2(upgrade.out.contains(QStringLiteral("attempts: 0 new, 0 changed, 0 removed")), qPrintable(upgrade.out));
        const KelvraRun own = kelvra({QStringLiteral("stats"), folder, QStringLiteral("--test"), kTitle, QStringLiteral("--json")});
        QCOMPARE(kelvra(args).out, own.out);
    }

    void badUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // x is no usable connection string, so the expected message shows that the options are
        // checked before connecting.
        QTest::newRow("group with district") << QStringList{QStringLiteral("--district"), QStringLiteral("x"), QStringLiteral("--test"),
                                                            QStringLiteral("T"), QStringLiteral("--group"), QStringLiteral("9А")}
                                             << QStringLiteral("--group goes with DBDIR");
        QTest::newRow("school with folder") << QStringList{QStringLiteral("/tmp"), QStringLiteral("--test"), QStringLiteral("T"),
                                                           QStringLiteral("--school"), QStringLiteral("S")}
                                            << QStringLiteral("--school with --district");
        QTest::newRow("folder and district") << QStringList{QStringLiteral("/tmp"), QStringLiteral("--district"), QStringLiteral("x"),
                                                            QStringLiteral("--test"), QStringLiteral("T")}
                                             << QStringLiteral("expected DBDIR or --district");
        QTest::newRow("password") << QStringList{QStringLiteral("--district"), QStringLiteral("host=x password=secret"),
                                                 QStringLiteral("--test"), QStringLiteral("T")}
                                  << QStringLiteral("~/.pgpass");
        // libpq takes a host that starts with a slash as a socket directory, so this fails on the
        // local machine without a network lookup.
        QTest::newRow("no server") << QStringList{QStringLiteral("--district"), QStringLiteral("host=/nonexistent port=1"),
                                                  QStringLiteral("--test"), QStringLiteral("T")}
                                   << QStringLiteral("district database:");
    }

    void badUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const KelvraRun run = kelvra(QStringList{QStringLiteral("stats")} + args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

private:
    QString conninfo() const { return m_server->conninfo(m_dbName); }

    KelvraRun push(const QString &folder, const QString &school)
    {
        return kelvra({QStringLiteral("district"), QStringLiteral("push"), folder, QStringLiteral("--school"), school,
                       QStringLiteral("--connection"), conninfo()});
    }

    std::unique_ptr<PgServer> m_server;
    QTemporaryDir m_dir;
    // Set by init(). A _data function runs before init(), so it would still see the name of the
    // row before.
    QString m_dbName;
    int m_databases = 0;
};

KELVRA_REGISTER_TEST(TestDistrictStats)
#include "tst_districtstats.moc"
