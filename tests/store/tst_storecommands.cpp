/*
 * Runs the built kelvra executable as a child process against temporary folders and checks its
 * exit code, its output and the files it leaves behind. Most tests build a small database with
 * fillDatabase, pass the command line and any typed answer to the kelvra helper, and inspect the
 * Run it returns. Where a command must refuse or change data, the table files are read again
 * afterwards. The database is saved to disk before the child starts, because the two processes
 * share nothing but the files.
 */
#include "StoreFixtures.h"
#include "TestRunner.h"

#include "results/Details.h"
#include "results/ResultFile.h"
#include "store/DBData.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace fixtures;

namespace {

// Result of one child process. An exitCode of -1 means that it did not finish in time or did not
// exit normally, so a comparison with 0 or 1 fails in both cases.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, hands it the whole input at once and blocks until it ends. An empty folder
// leaves the child in the test's own working directory.
Run kelvra(const QStringList &arguments, const QByteArray &input = {}, const QString &folder = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(KELVRA_EXECUTABLE), arguments);
    process.write(input);
    // Closing the channel after the write gives the child an end of input, so a command that reads
    // an answer nobody supplied does not wait for one until the timeout.
    process.closeWriteChannel();
    Run run;
    // After 30 seconds the default Run is returned with -1 and no output; the QProcess destructor
    // then kills the child.
    if (!process.waitForFinished(30000))
        return run;
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The first entry is worth 2 balls. The second has no text after its question and is what the JSON
// dump must report as not answered.
QVector<DetailsEntry> entries()
{
    return {{0, 2, 1, cp(u"Столица России?"), cp(u"Москва")}, {3, 0, 0, cp(u"Сколько будет 2+2?"), {}}};
}

// A database with one finished attempt.
void fillDatabase(const QString &dbDir)
{
    schema::createDatabase(dbDir);
    TFileTable tests(nullptr, dbDir + "/Tests.d");
    tests.Open();
    tests.Append();
    tests.FieldByName("Id").setInteger(7);
    tests.FieldByName("Caption").setString(cp(u"Физика"));
    // Day 45432 is 2024-05-20. The .75 is there to show that a Date field drops the time of day,
    // while the .5 in Time_start must survive as 12:00.
    tests.FieldByName("Date").setDateTime(45432.75);
    tests.FieldByName("Time_start").setDateTime(45432.5);
    tests.FieldByName("Questions").setInteger(2);
    tests.FieldByName("Details").setBlob(encodeDetails(entries()));
    tests.Post();
    // Post only completes the record in the table object; SaveChanges brings it to Tests.d, where
    // the child process can read it.
    tests.SaveChanges();
}

// The test number decides what an import does after fillDatabase: 7 meets the stored attempt and
// updates it, 9 is new. The caption differs from the stored one so that an update can be seen.
QByteArray resultFile(qint32 testId)
{
    ResultFileRecord r;
    r.Finished = 1;
    r.UserId = 3;
    r.TestId = testId;
    r.UserName = cp(u"Иванов Иван");
    r.Written = 45432.5;
    r.Caption = cp(u"Химия");
    r.Questions = 2;
    r.Entries = entries();
    return encodeResultFile(r);
}

}  // namespace

// The database commands of kelvra, run as a user runs them.
class TestStoreCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the private slots as test functions. A slot ending in _data runs first and
    // fills the rows for the slot it is named after.
    void helpOfEveryCommand_data();
    void helpOfEveryCommand();
    void initRefusesExistingTables();
    void dumpJson();
    void dumpCsv();
    void dumpOfDamagedTableFails();
    void importAsksBeforeCreating();
    void importOfDamagedFileFails();
    void importNamesAnUnknownLearner();
    void backupGetsTheAutomaticName();
    void restoreListsAndAsks();
    void restoreRefusesACraftedArchive();
};

void TestStoreCommands::helpOfEveryCommand_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("db init") << QStringList{"db", "init"};
    QTest::newRow("db dump") << QStringList{"db", "dump"};
    QTest::newRow("db stress") << QStringList{"db", "stress"};
    QTest::newRow("results import") << QStringList{"results", "import"};
    QTest::newRow("db backup") << QStringList{"db", "backup"};
    QTest::newRow("db restore") << QStringList{"db", "restore"};
}

void TestStoreCommands::helpOfEveryCommand()
{
    QFETCH(QStringList, command);
    const Run run = kelvra(command + QStringList{"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("Usage: kelvra " + command.join(' ').toUtf8()));
}

void TestStoreCommands::initRefusesExistingTables()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("DB");
    QCOMPARE(kelvra({"db", "init", db}).exitCode, 0);
    const QByteArray users = readFile(db + "/Users.d");
    // Two empty reads would compare equal at the end, so the first one must be shown to hold
    // something.
    QVERIFY(!users.isEmpty());
    const Run again = kelvra({"db", "init", db});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains("already exists"));
    QCOMPARE(readFile(db + "/Users.d"), users);
}

void TestStoreCommands::dumpJson()
{
    QTemporaryDir dir;
    fillDatabase(dir.path());
    const Run run = kelvra({"db", "dump", dir.path(), "--json", "--details"});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray tables = QJsonDocument::fromJson(run.out).object().value("tables").toArray();
    QCOMPARE(tables.size(), 3);
    // Tests.d is expected as the last of the three tables, so the order of the dump matters here
    // as well as its content.
    const QJsonObject tests = tables[2].toObject();
    QCOMPARE(tests.value("table").toString(), QStringLiteral("Tests.d"));
    QCOMPARE(tests.value("fields").toArray().size(), 12);
    const QJsonObject record = tests.value("records").toArray().first().toObject();
    QCOMPARE(record.value("Id").toInt(), 7);
    QCOMPARE(record.value("Caption").toString(), QStringLiteral("Физика"));
    QCOMPARE(record.value("Date").toString(), QStringLiteral("2024-05-20"));
    QCOMPARE(record.value("Time_start").toString(), QStringLiteral("2024-05-20T12:00:00.000"));
    // A missing key would give an undefined value, for which isNull() is false, so the unset Mark
    // has to be written as an explicit null.
    QVERIFY(record.value("Mark").isNull());
    // The default of -1 tells a field that is absent or no number from a real 0.
    QCOMPARE(record.value("Questions_right").toInt(-1), 0);
    // With --details the record carries the blob twice: as base64 of the stored bytes and as a
    // decoded array.
    QCOMPARE(QByteArray::fromBase64(record.value("Details").toString().toLatin1()), encodeDetails(entries()));
    const QJsonArray details = record.value("Details_decoded").toArray();
    QCOMPARE(details.size(), 2);
    QCOMPARE(details[0].toObject().value("question_text").toString(), QStringLiteral("Столица России?"));
    QCOMPARE(details[0].toObject().value("balls").toInt(), 2);
    QCOMPARE(details[1].toObject().value("answered").toBool(), false);
}

void TestStoreCommands::dumpCsv()
{
    QTemporaryDir dir;
    fillDatabase(dir.path());
    const Run run = kelvra({"db", "dump", dir.filePath("Tests.d"), "--csv"});
    QCOMPARE(run.exitCode, 0);
    // Expected order of lines: table name, field definitions, column names, then one line per
    // record. User_Id was not set and appears as 0.
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines[0], QByteArray("# Tests.d"));
    QVERIFY(lines[1].startsWith("# fields: Id Integer; Caption String(255)"));
    QVERIFY(lines[2].startsWith("Id,Caption,User_Id,Date,"));
    QVERIFY(lines[3].startsWith(QStringLiteral("7,Физика,0,2024-05-20,").toUtf8()));
}

void TestStoreCommands::dumpOfDamagedTableFails()
{
    QTemporaryDir dir;
    // The header declares two records but only one follows, which the reader notices after the
    // last byte.
    writeFile(dir.filePath("Bad.d"), image(2, 3, threeFieldDefinitions(), threeFieldRecord(1, "A", "b")));
    const Run run = kelvra({"db", "dump", dir.filePath("Bad.d")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("Error opening table: Number of records read (1) does not match declared record count (2)"));
}

void TestStoreCommands::importAsksBeforeCreating()
{
    QTemporaryDir dir;
    fillDatabase(dir.path());
    writeFile(dir.filePath("f_9.dat"), resultFile(9));
    writeFile(dir.filePath("f_7.dat"), resultFile(7));

    // Declining an import counts as a normal end with code 0, unlike a declined restore, which
    // returns 1.
    const Run declined = kelvra({"results", "import", dir.path(), dir.filePath("f_9.dat")}, "n\n");
    QCOMPARE(declined.exitCode, 0);
    QVERIFY(declined.out.contains(QStringLiteral("Тестируемый: Иванов Иван").toUtf8()));
    QVERIFY(declined.out.contains("not imported"));

    // An attempt the database holds is updated without a question; a missing one with --yes.
    const Run run = kelvra({"results", "import", dir.path(), dir.filePath("f_7.dat"), dir.filePath("f_9.dat"), "--yes"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("f_7.dat: attempt updated"));
    QVERIFY(run.out.contains("f_9.dat: attempt added"));
    TFileTable tests(nullptr, dir.filePath("Tests.d"));
    tests.Open();
    // Attempt 7 was replaced in place and 9 appended, so one record becomes two.
    QCOMPARE(tests.RecordCount(), 2);
    // Locate moves the table to attempt 7; the caption read next belongs to that record.
    QVERIFY(tests.Locate("Id", 7));
    QCOMPARE(tests.FieldByName("Caption").asString(), cp(u"Химия"));
}

void TestStoreCommands::importOfDamagedFileFails()
{
    QTemporaryDir dir;
    fillDatabase(dir.path());
    // Three bytes are missing at the end. Even with --yes nothing may reach Tests.d, hence the
    // comparison with its earlier bytes.
    writeFile(dir.filePath("cut.dat"), resultFile(9).chopped(3));
    const QByteArray before = readFile(dir.filePath("Tests.d"));
    const Run run = kelvra({"results", "import", dir.path(), dir.filePath("cut.dat"), "--yes"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("not a complete offline result file"));
    QCOMPARE(readFile(dir.filePath("Tests.d")), before);
}

void TestStoreCommands::importNamesAnUnknownLearner()
{
    QTemporaryDir dir;
    fillDatabase(dir.path());
    writeFile(dir.filePath("f_7.dat"), resultFile(7));
    // No --yes and no input are needed because attempt 7 exists. fillDatabase adds no learner 3,
    // which is reported but does not stop the update.
    const Run run = kelvra({"results", "import", dir.path(), dir.filePath("f_7.dat")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("Название теста: Химия\nТестируемый не найден в базе: 3\n").toUtf8()));
    QVERIFY(run.out.contains("f_7.dat: attempt updated"));
}

void TestStoreCommands::backupGetsTheAutomaticName()
{
    QTemporaryDir dir;
    fillDatabase(dir.filePath("DB"));
    const QString name = "DB" + QDate::currentDate().toString("yyyy-MM-dd") + ".zip";
    // Without a target the archive goes to the working directory, so the child is started in the
    // temporary folder.
    const Run run = kelvra({"db", "backup", dir.filePath("DB")}, {}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo::exists(dir.filePath(name)));
    QDir().mkdir(dir.filePath("nightly"));
    // A target that is an existing folder receives the automatic name too.
    QCOMPARE(kelvra({"db", "backup", dir.filePath("DB"), dir.filePath("nightly")}).exitCode, 0);
    // Two backups of unchanged tables must be equal byte for byte, so the archive may not hold
    // anything that differs from run to run.
    QCOMPARE(readFile(dir.filePath("nightly/" + name)), readFile(dir.filePath(name)));
    QCOMPARE(kelvra({"db", "backup", dir.filePath("DB"), dir.filePath("x.zip")}).exitCode, 0);

    const Run missing = kelvra({"db", "backup", dir.filePath("none"), dir.filePath("y.zip")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains("не существует"));
    QVERIFY(!QFileInfo::exists(dir.filePath("y.zip")));
}

void TestStoreCommands::restoreListsAndAsks()
{
    QTemporaryDir dir;
    fillDatabase(dir.filePath("DB"));
    const QString zip = dir.filePath("b.zip");
    QCOMPARE(kelvra({"db", "backup", dir.filePath("DB"), zip}).exitCode, 0);
    const QByteArray tests = readFile(dir.filePath("DB/Tests.d"));
    // An emptied Tests.d and a removed Users.d give the restore one file to replace and one to
    // create, which the listing marks as new.
    writeFile(dir.filePath("DB/Tests.d"), CreateEmptyImage(schema::testsFields()));
    QFile::remove(dir.filePath("DB/Users.d"));

    const Run declined = kelvra({"db", "restore", zip, dir.filePath("DB")}, "n\n");
    QCOMPARE(declined.exitCode, 1);
    QVERIFY(declined.out.contains("  Groups.d\n  Tests.d\n  Users.d (new)\n"));
    QVERIFY(declined.err.contains("nothing restored"));
    QVERIFY(!QFileInfo::exists(dir.filePath("DB/Users.d")));

    // The Russian letter д is accepted as a yes.
    const Run agreed = kelvra({"db", "restore", zip, dir.filePath("DB")}, "д\n");
    QCOMPARE(agreed.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("DB/Tests.d")), tests);
    QVERIFY(QFileInfo::exists(dir.filePath("DB/Users.d")));
    // Restoring again over files that are already there must work as well.
    QCOMPARE(kelvra({"db", "restore", zip, dir.filePath("DB"), "--yes"}).exitCode, 0);
}

void TestStoreCommands::restoreRefusesACraftedArchive()
{
    QTemporaryDir dir;
    fillDatabase(dir.filePath("DB"));
    const QString zip = dir.filePath("b.zip");
    QCOMPARE(kelvra({"db", "backup", dir.filePath("DB"), zip}).exitCode, 0);
    const QByteArray tests = readFile(dir.filePath("DB/Tests.d"));
    QByteArray crafted = readFile(zip);
    // Both names are seven bytes long, so every size and offset in the archive stays right and the
    // entry's name is the only thing left to refuse.
    crafted.replace("Users.d", "../Us.d");  // in the entry's header and in the directory alike
    writeFile(zip, crafted);
    const Run run = kelvra({"db", "restore", zip, dir.filePath("DB"), "--yes"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("«../Us.d» отклонён"), run.err.constData());
    QCOMPARE(readFile(dir.filePath("DB/Tests.d")), tests);
    // Seen from DB, ../Us.d would land in the temporary folder itself.
    QVERIFY(!QFileInfo::exists(dir.filePath("Us.d")));
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below it.
KELVRA_REGISTER_TEST(TestStoreCommands)
#include "tst_storecommands.moc"
