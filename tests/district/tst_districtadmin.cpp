/*
 * Checks sending a school's register to the district's PostgreSQL database from the admin program,
 * both by the window's ADBPush action and by a run with /Push as a scheduled task. A test writes
 * district.ini into the fixture's folder or leaves it out, starts the window or the program, then
 * compares the message or the output with what the database holds. The server is started once for
 * the class, and init() makes a new empty database before each test, so row counts start from
 * nothing. The settings are written before the start in each test that uses them.
 */
#include "AdminWindowFixture.h"
#include "PgServer.h"
#include "ScheduledTask.h"
#include "TestRunner.h"

#include "district/Pg.h"
#include "district/SchoolPush.h"

#include <memory>

using Fixture = AdminWindowFixture;

namespace {

// The folder has to end with a slash, since the file name is appended as it is. A QVERIFY that
// fails here marks the test as failed but returns only from this helper, so the caller runs on.
void writeDistrictSettings(const QString &folder, const QString &conninfo, const QString &school, bool pseudonymise = false)
{
    QFile file(folder + QStringLiteral("district.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Windows-1251, as every settings file of the suite.
    file.write("[District]\r\nConnection=" + cp1251::fromUnicode(conninfo) + "\r\nSchool=" + cp1251::fromUnicode(school) +
               "\r\nPseudonymise=" + (pseudonymise ? "1" : "0") + "\r\n");
}

}  // namespace

// "База данных" -> "Отправить в районную базу" and "admin /Push".
class TestDistrictAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgServer>();
    }

    void init()
    {
        // Qt calls init() for each data row as well, so the counter gives every run its own name:
        // admin1, admin2 and so on. The name is pasted into the statement because CREATE DATABASE
        // takes no bound parameters.
        m_dbName = QStringLiteral("admin%1").arg(++m_databases);
        pg::Connection(m_server->conninfo()).exec(QStringLiteral("CREATE DATABASE %1").arg(m_dbName).toUtf8().constData());
    }

    void theMenuSendsTheRegister()
    {
        // Runs the action twice on one register. The first push has to report and store both
        // attempts, the second has to find nothing to send.
        Fixture f;
        const qint32 group = f.db.group(u"9 А");
        const qint32 learner = f.db.learner(u"Петров Пётр", group);
        f.db.attempt(learner, u"География");
        f.db.attempt(learner, u"История");
        writeDistrictSettings(f.folder(), conninfo(), QStringLiteral("Школа 5"), true);
        QVERIFY(f.start());
        f.trigger("ADBPush");
        // The count is compared first, so that first() below is never called on an empty list.
        QCOMPARE(f.messages->boxes().size(), 1);
        const auto box = f.messages->boxes().first();
        QCOMPARE(box.icon, ui::Icon::Information);
        QVERIFY2(box.text.contains(QStringLiteral("«Школа 5»")) &&
                     box.text.contains(QStringLiteral("Попытки: новых 2, изменённых 0, удалённых 0.")),
                 qPrintable(box.text));
        pg::Connection c(conninfo());
        QCOMPARE(c.exec("SELECT count(*) FROM attempts").integer(0, 0), 2);
        // Pseudonymised as the settings ask: the name stays at the school.
        QCOMPARE(c.exec("SELECT name FROM learners").text(0, 0).size(), 64);

        // The register hasn't changed since the first push, so the counts go from 2, 0, 0 to 0, 0,
        // 0. The earlier box is still in the list, hence last().
        f.trigger("ADBPush");
        QVERIFY2(f.messages->boxes().last().text.contains(QStringLiteral("Попытки: новых 0, изменённых 0, удалённых 0.")),
                 qPrintable(f.messages->boxes().last().text));
    }

    void theMenuSaysWhatIsMissing_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("message");
        // An empty connection makes the test skip the settings file altogether, while the next row
        // has a file with an empty school. Both must end in the same message.
        QTest::newRow("no settings") << QString() << QString() << QStringLiteral("Районная база не настроена");
        QTest::newRow("no school") << QStringLiteral("service=district") << QString() << QStringLiteral("Районная база не настроена");
        QTest::newRow("a password") << QStringLiteral("host=x password=secret") << QStringLiteral("Школа")
                                    << QStringLiteral("~/.pgpass");
        // libpq takes a host that begins with a slash as the directory of a Unix socket, so this
        // connection fails at once without any network.
        QTest::newRow("no server") << QStringLiteral("host=/nonexistent port=1") << QStringLiteral("Школа")
                                   << QStringLiteral("ничего не изменилось");
    }

    void theMenuSaysWhatIsMissing()
    {
        QFETCH(QString, connection);
        QFETCH(QString, school);
        QFETCH(QString, message);
        Fixture f;
        if (!connection.isEmpty())
            writeDistrictSettings(f.folder(), connection, school);
        QVERIFY(f.start());
        f.trigger("ADBPush");
        QCOMPARE(f.messages->boxes().size(), 1);
        QCOMPARE(f.messages->boxes().first().icon, ui::Icon::Error);
        QVERIFY2(f.messages->boxes().first().text.contains(message), qPrintable(f.messages->boxes().first().text));
        // Runs for all rows, but matters for the one with a password: the refusal may name the
        // rule, not repeat the connection string.
        QVERIFY(!f.messages->boxes().first().text.contains(QStringLiteral("secret")));
    }

    void aDamagedTableIsSaidAndNothingSent()
    {
        Fixture f;
        f.db.attempt(f.db.learner(u"Петров Пётр", f.db.group(u"9 А")), u"География");
        writeDistrictSettings(f.folder(), conninfo(), QStringLiteral("Школа 5"));
        QVERIFY(f.start());
        // The table is cut only after the window has started, so the start works with a whole file
        // and the push is what meets the damage. Three bytes less leave the file shorter than its
        // contents need.
        QFile tests(f.db.dbDir + QStringLiteral("Tests.d"));
        QVERIFY(tests.open(QIODevice::ReadWrite));
        tests.resize(tests.size() - 3);
        tests.close();
        f.trigger("ADBPush");
        QCOMPARE(f.messages->boxes().last().icon, ui::Icon::Error);
        QVERIFY2(f.messages->boxes().last().text.startsWith(QStringLiteral("В районную базу ничего не отправлено")),
                 qPrintable(f.messages->boxes().last().text));
        // Asks the catalogue, because a SELECT from schools would itself fail when the table
        // doesn't exist. A count of 0 shows that the push stopped before it created its tables.
        QCOMPARE(pg::Connection(conninfo()).exec("SELECT count(*) FROM pg_tables WHERE tablename = 'schools'").integer(0, 0), 0);
    }

    // The switch is matched without regard to case, and an empty argument list means no push.
    void theSwitchRecognised_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("push");
        QTest::newRow("alone") << QStringList{QStringLiteral("/Push")} << true;
        QTest::newRow("other case") << QStringList{QStringLiteral("/push")} << true;
        QTest::newRow("backup") << QStringList{QStringLiteral("/Backup")} << false;
        QTest::newRow("none") << QStringList() << false;
    }

    void theSwitchRecognised()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, push);
        QCOMPARE(district::isPushRun(arguments), push);
    }

    void theProgramPushesWithoutADisplay()
    {
        Fixture f;
        f.db.attempt(f.db.learner(u"Петров Пётр", f.db.group(u"9 А")), u"География");
        writeDistrictSettings(f.folder(), conninfo(), QStringLiteral("Школа 5"));
        const ProgramRun run = runAdminAsScheduledTask(f.folder(), {QStringLiteral("/Push")});
        // The error output is compared before the exit code, so a failed run shows its own words
        // in the test log.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pg::Connection(conninfo()).exec("SELECT count(*) FROM attempts").integer(0, 0), 1);
    }

    void theProgramSaysAFailureWithoutADisplay()
    {
        // No district.ini is written here, so the run must end with code 1 and put the reason on
        // the error output, where the window would show a box.
        Fixture f;
        const ProgramRun run = runAdminAsScheduledTask(f.folder(), {QStringLiteral("/Push")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("admin: push failed: Районная база не настроена")), qPrintable(run.err));
    }

private:
    // Points to the database of the current test, so it is of use only after init() has set the
    // name.
    QString conninfo() const { return m_server->conninfo(m_dbName); }

    std::unique_ptr<PgServer> m_server;
    QString m_dbName;
    int m_databases = 0;
};

KELVRA_REGISTER_TEST(TestDistrictAdmin)
#include "tst_districtadmin.moc"
