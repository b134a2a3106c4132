/*
 * Checks the report command when it reads from the district database instead of a school's folder.
 * initTestCase() builds the registers of two schools, pushes both with the kelvra program into one
 * database and leaves them there, since the tests only read. The main check runs the same options
 * against a school's folder and against the database and expects equal rows, so the folder report
 * serves as the measure for the district one. The others cover the report over both schools, the
 * spreadsheet and options that must be refused.
 */
#include "AnalysisFixtures.h"
#include "KelvraProcess.h"
#include "PgServer.h"
#include "TestRunner.h"

#include "district/Pg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace analysisfixtures;

namespace {

// Attempts in the order of their days, as a school records them; a learner without a group
// stays out of every report.
void buildSchool(const QString &folder, const QString &prefix)
{
    DatabaseBuilder db(folder);
    db.addGroup(1, QStringLiteral("5А"));
    db.addGroup(2, QStringLiteral("5Б"));
    db.addUser(1, prefix + QStringLiteral(" Иванов"), 1);
    db.addUser(2, prefix + QStringLiteral(" Петров"), 2);
    // Group 9 is never added, which is what leaves this learner without a group.
    db.addUser(3, prefix + QStringLiteral(" без группы"), 9);
    const QStringList captions = {QStringLiteral("Дроби"), QStringLiteral("Дроби(таймер)"), QStringLiteral("Уравнения"),
                                  QStringLiteral("Дроби(Незавершенный тест)")};
    // Two attempts fall on each day from 1 to 6 April, the learners take turns by threes and the
    // captions by fours. So i = 7 is learner 2 on 4 April with an unfinished attempt and 1 + 1 = 2
    // points. Learner 3 has a quarter of the captions too, but those attempts must not show in a
    // report.
    for (int i = 0; i < 12; ++i)
        db.addAttempt({captions[i % 4], 1 + i % 3, QDateTime(QDate(2026, 4, 1 + i / 2), QTime(0, 0)),
                       {entry(0, i % 3, QStringLiteral("a")), entry(1, i % 2, QStringLiteral("b"))}});
    db.save();
}

// Text that isn't a JSON array gives an empty array rather than an error, so a caller has to check
// for emptiness itself.
QJsonArray rowsOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).array();
}

}  // namespace

class TestDistrictReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The data is made once for the class rather than before each test: pushing is the slow part,
    // and no test changes the database. A failed push ends the setup here, and Qt then skips the
    // tests.
    void initTestCase()
    {
        m_server = std::make_unique<PgServer>();
        pg::Connection(m_server->conninfo()).exec("CREATE DATABASE report");
        for (const QString &school : {QStringLiteral("A"), QStringLiteral("B")}) {
            const QString folder = m_dir.filePath(school) + QLatin1Char('/');
            buildSchool(folder, school);
            const KelvraRun push = kelvra({QStringLiteral("district"), QStringLiteral("push"), folder, QStringLiteral("--school"),
                                           QStringLiteral("Школа ") + school, QStringLiteral("--connection"), conninfo()});
            QCOMPARE(push.exitCode, 0);
        }
    }

    // Each row is a set of filters given to both reports, and each has to match something in
    // school A, as the test refuses an empty result.
    void oneSchoolListsWhatItsFolderLists_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("everything") << QStringList();
        QTest::newRow("a group") << QStringList{QStringLiteral("--group"), QStringLiteral("5Б")};
        QTest::newRow("a test, its timed-out attempts with it") << QStringList{QStringLiteral("--test"), QStringLiteral("Дроби")};
        QTest::newRow("unfinished ones too") << QStringList{QStringLiteral("--test"), QStringLiteral("Дроби"),
                                                            QStringLiteral("--unfinished")};
        QTest::newRow("two captions") << QStringList{QStringLiteral("--test"), QStringLiteral("Дроби"), QStringLiteral("--test"),
                                                     QStringLiteral("Уравнения")};
        QTest::newRow("before a day") << QStringList{QStringLiteral("--date-before"), QStringLiteral("2026-04-03")};
        QTest::newRow("after a day") << QStringList{QStringLiteral("--date-after"), QStringLiteral("2026-04-03")};
        QTest::newRow("on a day") << QStringList{QStringLiteral("--date-on"), QStringLiteral("2026-04-04")};
        // Learner 1 has 0 or 1 points and learner 2 has 1 or 2, so the three points filters all
        // find rows among the learners with a group.
        QTest::newRow("points above") << QStringList{QStringLiteral("--balls-gt"), QStringLiteral("1")};
        QTest::newRow("points below") << QStringList{QStringLiteral("--balls-lt"), QStringLiteral("1")};
        QTest::newRow("points equal") << QStringList{QStringLiteral("--balls-eq"), QStringLiteral("2")};
    }

    void oneSchoolListsWhatItsFolderLists()
    {
        QFETCH(QStringList, options);
        const KelvraRun own = kelvra(QStringList{QStringLiteral("report"), m_dir.filePath(QStringLiteral("A")),
                                                 QStringLiteral("--json")} + options);
        const KelvraRun district = kelvra(QStringList{QStringLiteral("report"), QStringLiteral("--district"), conninfo(),
                                                      QStringLiteral("--school"), QStringLiteral("Школа A"),
                                                      QStringLiteral("--json")} + options);
        QCOMPARE(district.exitCode, 0);
        QJsonArray rows = rowsOf(district.out);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // toObject() returns a copy. take() removes the school from that copy and hands it
            // over for the check, so the object has to be put back into the array before the
            // comparison.
            QJsonObject row = rows[i].toObject();
            QCOMPARE(row.take(QStringLiteral("school")).toString(), QStringLiteral("Школа A"));
            rows[i] = row;
        }
        // Without this, two empty lists would count as equal and a filter that matches nothing, or
        // a failed folder report, would pass.
        QVERIFY(!rowsOf(own.out).isEmpty());
        QCOMPARE(rows, rowsOf(own.out));
    }

    void everySchoolByDefault()
    {
        // No --school is given, so both schools are listed, numbered in one run. On 1 April there
        // are attempts i = 0 and i = 1, by learners 1 and 2; only learner 1 is in 5А, with 0 + 0
        // points, which leaves one line per school.
        const KelvraRun run = kelvra({QStringLiteral("report"), QStringLiteral("--district"), conninfo(), QStringLiteral("--csv"),
                                      QStringLiteral("--group"), QStringLiteral("5А"), QStringLiteral("--date-on"),
                                      QStringLiteral("2026-04-01")});
        QCOMPARE(run.exitCode, 0);
        // The district database keeps no leavings of the tester's window: those columns stay empty.
        QCOMPARE(run.out, QStringLiteral("n,school,name,group,test,mark,balls,date,focus_losses,seconds_away\n"
                                         "1,Школа A,A Иванов,5А,Дроби,,0,2026-04-01,,\n"
                                         "2,Школа B,B Иванов,5А,Дроби,,0,2026-04-01,,\n"));
    }

    void aSpreadsheetHasTheSchools()
    {
        const QString out = m_dir.filePath(QStringLiteral("district.xlsx"));
        const KelvraRun run = kelvra({QStringLiteral("report"), QStringLiteral("--district"), conninfo(), QStringLiteral("--xlsx"), out});
        QCOMPARE(run.exitCode, 0);
        // QFileInfo gives size 0 for a file that doesn't exist, so this one check covers a missing
        // file and an empty one.
        QVERIFY(QFileInfo(out).size() > 0);
    }

    void badUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("attempt") << QStringList{QStringLiteral("--attempt"), QStringLiteral("1"), QStringLiteral("--xlsx"),
                                                QStringLiteral("x.xlsx")}
                                 << QStringLiteral("not --district");
        QTest::newRow("two formats") << QStringList{QStringLiteral("--csv"), QStringLiteral("--json")} << QStringLiteral("give one of");
        // Days are taken as year-month-day, as in the filters above; the dotted form has to be
        // refused rather than read some other way.
        QTest::newRow("bad day") << QStringList{QStringLiteral("--date-on"), QStringLiteral("1.4.2026")} << QStringLiteral("no date");
        QTest::newRow("left over") << QStringList{QStringLiteral("folder")} << QStringLiteral("unexpected folder");
    }

    void badUse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // The connection is a working one in each run, so the failure can come only from the added
        // arguments.
        const KelvraRun run = kelvra(QStringList{QStringLiteral("report"), QStringLiteral("--district"), conninfo()} + args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

private:
    QString conninfo() const { return m_server->conninfo(QStringLiteral("report")); }

    std::unique_ptr<PgServer> m_server;
    // Holds the folders A and B for the whole class, and the spreadsheet written by one test.
    QTemporaryDir m_dir;
};

KELVRA_REGISTER_TEST(TestDistrictReport)
#include "tst_districtreport.moc"
