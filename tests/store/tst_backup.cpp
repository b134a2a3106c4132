/*
 * Backs up and restores a small results database in temporary folders and judges the outcome by
 * the bytes left on disk. A test builds a Folder, makes or crafts a zip archive beside the
 * database folder, runs a function of the backup namespace, and compares a snapshot of the files
 * with the one taken before. Refusals and failures must throw BackupError and leave tables and
 * earlier archives as they were. The last test runs backups while another process is writing, to
 * check that the archived tables belong together.
 */
#include "StoreFixtures.h"
#include "TestRunner.h"
#include "ZipFixtures.h"

#include "common/DateTime.h"
#include "results/UserApi.h"
#include "store/Backup.h"
#include "store/DBData.h"
#include "store/ResultsSchema.h"
#include "store/ZipArchive.h"
#include "testdoc/Digest.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace fixtures;
using zipfixtures::archive;

namespace {

// A database folder with a group, a learner and the files that are no tables beside them.
struct Folder {
    // Removes the whole tree when the fixture ends. Archives are written directly into this
    // folder, next to the database folder, so they do not show up in files().
    QTemporaryDir dir;
    // Ends with a slash, so a bare file name can be appended to it.
    QString db;

    // The files must exist before the data object works on them, so createDatabase comes first.
    // The group is added before the learner because the learner is stored with the group's id. The
    // result is one group, one learner and no tests, which registerCounts relies on.
    Folder()
    {
        db = dir.filePath("DB") + '/';
        schema::createDatabase(db);
        TDBData data;
        data.DB.setDatabasePath(db);
        const qint32 group = addGroup(data, cp(u"9 «А»"));
        addLearner(data, cp(u"Петров Пётр"), EmptyPasswordDigest(), group, 45432.5);
    }

    // A missing file reads as empty bytes, so comparing with this alone does not prove that the
    // file exists.
    QByteArray table(const QString &name) const { return readFile(db + name); }
    // Every file of the folder by name, to compare before and after.
    QMap<QString, QByteArray> files() const
    {
        // Hidden files are listed too, so a temporary dot file left behind makes a comparison
        // fail. Subfolders are not listed; a test that cares about them checks for them
        // separately.
        QMap<QString, QByteArray> all;
        for (const QString &name : QDir(db).entryList(QDir::Files | QDir::Hidden))
            all.insert(name, readFile(db + name));
        return all;
    }
};

// Keeps the order in which the reader lists the entries. Callers compare it with a list in
// alphabetical order, so the order of entries in a backup is tested as well.
QStringList entryNames(const QByteArray &zip)
{
    QStringList names;
    const ZipReader reader(zip);
    for (const ZipReader::Entry &e : reader.entries())
        names.append(e.name);
    return names;
}

// Opens the table from disk on its own, without a database object, so the count shows what was
// really written and not what another open table holds.
qint32 learnerCount(const QString &db)
{
    TFileTable users(nullptr, db + "Users.d");
    users.Open();
    return users.RecordCount();
}

}  // namespace

// A slot ending in _data fills the rows for the slot of the same name without that ending, which
// then runs once per row. Renaming one of a pair without the other breaks the link.
class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void automaticName();
    void archiveHoldsEveryTableUnderItsBareName();
    void standardToolsAcceptTheArchive();
    void existingArchiveIsReplaced();
    void failedBackupLeavesNoArchive_data();
    void failedBackupLeavesNoArchive();
    void restoreBringsTheTablesBack();
    void restoreOfUsersAloneReplacesThatFileAlone();
    void refusedArchiveChangesNothing_data();
    void refusedArchiveChangesNothing();
    void otherEntriesAreLeftOut();
    void restoreIntoMissingFolderFails();
    void restoreLimit_data();
    void restoreLimit();
    void restoreKeepsTheReplacedTables();
    void restoreIntoAnEmptyFolderKeepsNothing();
    void aFailedCopyReplacesNothing();
    void registerCounts();
    void backupDuringStressHoldsTablesThatAgree();
};

// Month and day are padded to two digits, so 5 December gives 12-05 and the names sort by date.
void TestBackup::automaticName()
{
    QCOMPARE(backup::automaticArchiveName(QDate(2026, 12, 5)), QStringLiteral("DB2026-12-05.zip"));
}

// Tables are picked by what lies directly in the folder: Extra.d goes in although it is an
// additional table, while notes.txt and the copy in the subfolder stay out.
void TestBackup::archiveHoldsEveryTableUnderItsBareName()
{
    Folder f;
    writeFile(f.db + "Extra.d", CreateEmptyImage(schema::groupsFields()));
    writeFile(f.db + "notes.txt", "not a table");
    // If subfolders were searched, a second Tests.d would appear in the list of names below.
    QDir(f.db).mkdir("old");
    writeFile(f.db + "old/Tests.d", "an older copy");
    const QString zip = f.dir.filePath("backup.zip");
    backup::BackupDatabase(f.db, zip);

    // The reader and the list of names come from the same archive. Each entry is then unpacked and
    // compared byte for byte with its table on disk.
    const ZipReader reader(readFile(zip));
    QCOMPARE(entryNames(readFile(zip)), (QStringList{"Extra.d", "Groups.d", "Tests.d", "Users.d"}));
    for (int i = 0; i < reader.entries().size(); ++i)
        QCOMPARE(reader.read(i, 1 << 20), f.table(reader.entries()[i].name));
    // A lock file still present after the backup would mean that the tables were not released.
    QVERIFY(!QFileInfo::exists(f.db + "Tables.lock"));
}

// Reads the archive with an independent program, so a mistake shared by the project's own writer
// and reader cannot hide. Without unzip the test is skipped, not failed.
void TestBackup::standardToolsAcceptTheArchive()
{
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        QSKIP("unzip is not installed");
    Folder f;
    const QString zip = f.dir.filePath("backup.zip");
    backup::BackupDatabase(f.db, zip);
    QProcess test;
    // The option -t unpacks each entry in memory and checks its checksum without writing files.
    test.start(unzip, {"-t", zip});
    QVERIFY(test.waitForFinished());
    QCOMPARE(test.exitCode(), 0);
    QVERIFY(test.readAllStandardOutput().contains("No errors detected"));
    // Listed with the maximum compression's method and without folders.
    QProcess list;
    // The options -Z -1 print bare entry names, one per line, so the output can be compared as a
    // whole.
    list.start(unzip, {"-Z", "-1", zip});
    QVERIFY(list.waitForFinished());
    QCOMPARE(list.readAllStandardOutput(), QByteArray("Groups.d\nTests.d\nUsers.d\n"));
}

// The old file is not even a zip, so the backup has to replace it and not try to add entries to
// it.
void TestBackup::existingArchiveIsReplaced()
{
    Folder f;
    const QString zip = f.dir.filePath("DB2026-12-15.zip");
    writeFile(zip, "yesterday's archive");
    backup::BackupDatabase(f.db, zip);
    QCOMPARE(entryNames(readFile(zip)).size(), 3);
}

// The messages are fragments that the error text must contain, so paths and other details around
// them may vary.
void TestBackup::failedBackupLeavesNoArchive_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable table") << "dangling link" << "Не удалось прочитать таблицу";
    QTest::newRow("no tables") << "no tables" << "нет таблиц базы данных";
    QTest::newRow("no database folder") << "no folder" << "не существует";
}

// A backup that fails must leave the previous archive at the same path intact, whatever stage it
// had reached.
void TestBackup::failedBackupLeavesNoArchive()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    Folder f;
    // The link's target does not exist, so the folder lists a table named Broken.d that cannot be
    // opened.
    if (damage == "dangling link")
        QFile::link(f.db + "gone", f.db + "Broken.d");
    if (damage == "no tables")
        for (const QString &table : schema::kTables)
            QFile::remove(f.db + table);
    if (damage == "no folder")
        QDir(f.db).removeRecursively();
    // The archive gets a folder of its own, so that any other file found there afterwards must
    // come from the failed backup.
    const QString zip = f.dir.filePath("out/backup.zip");
    QDir().mkpath(f.dir.filePath("out"));
    writeFile(zip, "the last good archive");
    try {
        backup::BackupDatabase(f.db, zip);
        QFAIL("the backup did not fail");
    } catch (const backup::BackupError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(readFile(zip), QByteArray("the last good archive"));
    // Hidden files are included, so a half-written temporary archive would be noticed too.
    QCOMPARE(QDir(f.dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.zip"});
}

// Adds a second learner after the backup and expects the restore to bring the count from two back
// to one, with the table files byte for byte as they were.
void TestBackup::restoreBringsTheTablesBack()
{
    Folder f;
    const QString zip = f.dir.filePath("backup.zip");
    const auto before = f.files();
    backup::BackupDatabase(f.db, zip);
    {
        TDBData data;
        data.DB.setDatabasePath(f.db);
        addLearner(data, cp(u"Новый Ученик"), EmptyPasswordDigest(), 1, 45433.0);
    }
    QCOMPARE(learnerCount(f.db), 2);
    QCOMPARE(backup::RestoreDatabase(zip, f.db), (QStringList{"Groups.d", "Tests.d", "Users.d"}));
    QCOMPARE(learnerCount(f.db), 1);
    // The change log keeps the addition; it no longer matches the restored tables.
    auto after = f.files();
    auto expected = before;
    // Checking the result of remove also proves that the log survived the restore. It is taken out
    // of both maps because its content is expected to differ.
    QVERIFY(after.remove("Tables.changes"));
    expected.remove("Tables.changes");
    QCOMPARE(after, expected);
}

// An archive may hold just some of the tables. The expected snapshot differs from the old one in
// Users.d only, so a change to another table or to the change log fails the test.
void TestBackup::restoreOfUsersAloneReplacesThatFileAlone()
{
    Folder f;
    const QByteArray emptyUsers = CreateEmptyImage(schema::usersFields());
    const QString zip = f.dir.filePath("users.zip");
    writeFile(zip, archive({{"Users.d", emptyUsers}}));
    auto expected = f.files();
    expected["Users.d"] = emptyUsers;
    QCOMPARE(backup::RestoreDatabase(zip, f.db), QStringList{"Users.d"});
    QCOMPARE(f.files(), expected);
}

// Most rows pair a valid Users.d with one bad entry. A restore that wrote entries as it went would
// replace Users.d before reaching the bad one, and the comparison of snapshots would show it.
void TestBackup::refusedArchiveChangesNothing_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("message");
    const QByteArray users = CreateEmptyImage(schema::usersFields());
    const QByteArray good = archive({{"Users.d", users}, {"Groups.d", CreateEmptyImage(schema::groupsFields())}});
    QTest::newRow("parent folder") << archive({{"Users.d", users}, {"../x.d", users}}) << "«../x.d» отклонён: это не простое имя файла";
    QTest::newRow("absolute") << archive({{"Users.d", users}, {"/x.d", users}}) << "«/x.d»";
    QTest::newRow("subfolder") << archive({{"Users.d", users}, {"sub/x.d", users}}) << "«sub/x.d»";
    QTest::newRow("backslash") << archive({{"Users.d", users}, {"sub\\x.d", users}}) << "«sub\\x.d»";
    QTest::newRow("symbolic link") << archive({{"Users.d", users}, {"x.d", "/etc/passwd", true}}) << "«x.d» отклонён: это ссылка";
    // The closing record of a zip without a comment takes 22 bytes. Cutting 30 removes it whole,
    // with the last 8 bytes of the central directory.
    QTest::newRow("truncated") << good.left(good.size() - 30) << "повреждён или не является zip-архивом";
    QTest::newRow("cut in half") << good.left(good.size() / 2) << "повреждён или не является zip-архивом";
    QTest::newRow("not a zip") << QByteArray("PK\3\4 but nothing else") << "повреждён или не является zip-архивом";
    QTest::newRow("garbage Tests.d") << archive({{"Users.d", users}, {"Tests.d", "garbage, not a table"}})
                                     << "«Tests.d» не является исправной таблицей";
    QTest::newRow("Tests.d of other fields")
        << archive({{"Users.d", users}, {"Tests.d", CreateEmptyImage(schema::groupsFields())}})
        << "«Tests.d» не является таблицей базы результатов: field Caption is missing";
    // The field names are the right ones and only the type of Id is wrong, so a check of names
    // alone would let this table through.
    QTest::newRow("text where a number belongs")
        << archive({{"Groups.d", CreateEmptyImage({TTableField::make("Id", FieldType::String, 10),
                                                   TTableField::make("Name", FieldType::String, 100),
                                                   TTableField::make("Comment", FieldType::String, 255)})}})
        << "field Id is of type";
    QTest::newRow("no tables") << archive({{"readme.txt", "hello"}}) << "нет таблиц базы данных";
    // A few hundred bytes that claim nearly the largest table the engine reads, or a size that
    // only a zip bomb packs into them: refused by what they claim, before inflating a byte.
    const QString tooLarge = QStringLiteral("не является откатом базы данных");
    QTest::newRow("claims far more than it holds")
        << zipfixtures::withClaimedSize(good, "Users.d", 2000u * 1024 * 1024) << tooLarge;
    QTest::newRow("claims a little more than the limit")
        << zipfixtures::withClaimedSize(good, "Users.d", 65u * 1024 * 1024) << tooLarge;
    // The 80 MiB of zeros shrink to a tiny fraction of that. The limit for so small an archive is
    // 64 MiB, so the true size is refused, with no false claim in the headers.
    QTest::newRow("zip bomb") << archive({{"Users.d", users}, {"Tests.d", QByteArray(80 * 1024 * 1024, '\0')}}) << tooLarge;
}

// Each row must fail with its own message and leave the database folder as it was.
void TestBackup::refusedArchiveChangesNothing()
{
    QFETCH(QByteArray, zip);
    QFETCH(QString, message);
    Folder f;
    const auto before = f.files();
    const QString path = f.dir.filePath("crafted.zip");
    writeFile(path, zip);
    try {
        backup::RestoreDatabase(path, f.db);
        QFAIL("the archive was restored");
    } catch (const backup::BackupError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(f.files(), before);
    // Seen from the database folder, ../x.d would land here, outside what files() lists. The
    // subfolder is checked next for the same reason.
    QVERIFY(!QFileInfo::exists(f.dir.filePath("x.d")));
    QVERIFY(!QFileInfo::exists(f.db + "sub"));
}

// A file that is no table is skipped when a table is present. An archive with nothing but such
// files is refused, as the "no tables" row shows.
void TestBackup::otherEntriesAreLeftOut()
{
    Folder f;
    const QString zip = f.dir.filePath("mixed.zip");
    writeFile(zip, archive({{"readme.txt", "hello"}, {"Users.d", CreateEmptyImage(schema::usersFields())}}));
    QCOMPARE(backup::ReadRestoreArchive(zip).size(), 1);
    backup::RestoreDatabase(zip, f.db);
    QVERIFY(!QFileInfo::exists(f.db + "readme.txt"));
}

// The archive is a good one, so the missing target is the only cause of failure. The restore must
// not create that folder.
void TestBackup::restoreIntoMissingFolderFails()
{
    Folder f;
    const QString zip = f.dir.filePath("backup.zip");
    backup::BackupDatabase(f.db, zip);
    QVERIFY_THROWS_EXCEPTION(backup::BackupError, backup::RestoreDatabase(zip, f.dir.filePath("none/")));
    QVERIFY(!QFileInfo::exists(f.dir.filePath("none")));
}

// The expected values fit the larger of 64 MiB and 100 times the archive's size. 64 MiB is
// 67108864 bytes: 671088 * 100 falls just below it, while 671089 * 100 = 67108900 is the first
// product above it.
void TestBackup::restoreLimit_data()
{
    QTest::addColumn<qint64>("archiveBytes");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("small archive") << qint64(300) << qint64(64) * 1024 * 1024;
    QTest::newRow("at the floor") << qint64(671089) << qint64(67108900);
    QTest::newRow("large archive") << qint64(10) * 1024 * 1024 << qint64(1000) * 1024 * 1024;
}

void TestBackup::restoreLimit()
{
    QFETCH(qint64, archiveBytes);
    QFETCH(qint64, limit);
    QCOMPARE(backup::maxRestoreBytes(archiveBytes), limit);
}

// A restore can itself be undone: the tables it replaces go into a second archive, and restoring
// that one brings back the later state with both learners.
void TestBackup::restoreKeepsTheReplacedTables()
{
    Folder f;
    const QString zip = f.dir.filePath("backup.zip");
    backup::BackupDatabase(f.db, zip);
    {
        TDBData data;
        data.DB.setDatabasePath(f.db);
        addLearner(data, cp(u"Новый Ученик"), EmptyPasswordDigest(), 1, 45433.0);
    }
    const auto current = f.files();
    // The archive tells when its newest table was written (to the two seconds a zip keeps).
    const QDateTime written = QFileInfo(f.db + "Users.d").lastModified();
    QVERIFY(std::abs(backup::newestTableTime(backup::ReadRestoreArchive(zip)).secsTo(written)) <= 2);
    const QString kept = f.dir.filePath("DB2026-12-16_19-13-30_before-restore.zip");
    // The result is true when there were tables to keep and they were archived.
    QVERIFY(backup::RestoreTablesKeepingCurrent(backup::ReadRestoreArchive(zip), f.db, kept));
    QCOMPARE(learnerCount(f.db), 1);
    // The kept archive brings the newer learner back.
    QVERIFY(backup::RestoreTablesKeepingCurrent(backup::ReadRestoreArchive(kept), f.db, f.dir.filePath("again.zip")));
    QCOMPARE(learnerCount(f.db), 2);
    QCOMPARE(f.files(), current);
}

// With no tables in the target there is nothing to keep, so the result is false and no second
// archive appears, yet the tables are still restored.
void TestBackup::restoreIntoAnEmptyFolderKeepsNothing()
{
    Folder f;
    const QString zip = f.dir.filePath("backup.zip");
    backup::BackupDatabase(f.db, zip);
    const QString empty = f.dir.filePath("empty") + '/';
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(!backup::RestoreTablesKeepingCurrent(backup::ReadRestoreArchive(zip), empty, f.dir.filePath("kept.zip")));
    QVERIFY(!QFileInfo::exists(f.dir.filePath("kept.zip")));
    QCOMPARE(learnerCount(empty), 1);
}

// The archive for the current tables is to go into a folder that does not exist. The current
// tables must be kept before the first one is replaced, so this failure has to stop the restore
// while the folder is unchanged.
void TestBackup::aFailedCopyReplacesNothing()
{
    Folder f;
    const QString zip = f.dir.filePath("users.zip");
    writeFile(zip, archive({{"Users.d", CreateEmptyImage(schema::usersFields())}}));
    const auto before = f.files();
    QVERIFY_THROWS_EXCEPTION(backup::BackupError, backup::RestoreTablesKeepingCurrent(backup::ReadRestoreArchive(zip), f.db,
                                                                                      f.dir.filePath("none/kept.zip")));
    QCOMPARE(f.files(), before);
}

// The counts stand for groups, learners and tests, in that order. Zero means a readable table
// without records; -1 means that the table is absent or cannot be read.
void TestBackup::registerCounts()
{
    Folder f;
    QCOMPARE(backup::countRegister(f.db), (backup::RegisterCounts{1, 1, 0}));
    const QString zip = f.dir.filePath("mixed.zip");
    writeFile(zip, archive({{"Users.d", CreateEmptyImage(schema::usersFields())}}));
    const QVector<backup::RestoreTable> tables = backup::ReadRestoreArchive(zip);
    QCOMPARE(backup::countRegister(tables), (backup::RegisterCounts{-1, 0, -1}));
    QVERIFY(QFile::remove(f.db + "Groups.d"));
    writeFile(f.db + "Tests.d", "not a table");
    QCOMPARE(backup::countRegister(f.db), (backup::RegisterCounts{-1, 1, -1}));
}

// Checks that a backup is one consistent moment of the database. If Users.d were copied before a
// learner was added and Tests.d after that learner's test was saved, the test record would name a
// learner the archive lacks.
void TestBackup::backupDuringStressHoldsTablesThatAgree()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("DB") + '/';
    QProcess stress;
    stress.start(QStringLiteral(KELVRA_EXECUTABLE), {"db", "stress", db, "--workers", "3", "--attempts", "15"});
    QVERIFY(stress.waitForStarted());
    int archives = 0;
    do {
        // In a do-while loop, continue jumps to the condition, which waits up to 20 ms for the
        // process. The loop thus polls until the worker process has created the tables.
        if (!schema::databaseFilesExist(db))
            continue;
        const QString zip = dir.filePath(QStringLiteral("b%1.zip").arg(archives++));
        backup::BackupDatabase(db, zip);
        QSet<qint32> learners;
        TableStore users, tests;
        const ZipReader reader(readFile(zip));
        for (int i = 0; i < reader.entries().size(); ++i) {
            // Anything but Users.d is bound to the tests store. Groups.d is skipped right after,
            // before it could be read into it.
            TableStore &store = reader.entries()[i].name == "Users.d" ? users : tests;
            if (reader.entries()[i].name == "Groups.d")
                continue;
            QVERIFY(readTableImage(reader.read(i, 1 << 30), store).ok);
        }
        // The columns are looked up by name in each table, as their positions need not be the
        // same.
        const int userId = users.fieldIndex("User_Id");
        for (const StoredRecord &r : users.records)
            learners.insert(qint32(users.cell(r, userId).raw));
        const int testUser = tests.fieldIndex("User_Id");
        for (const StoredRecord &r : tests.records)
            QVERIFY(learners.contains(qint32(tests.cell(r, testUser).raw)));
    } while (!stress.waitForFinished(20));
    QCOMPARE(stress.exitCode(), 0);
    // Without this check the test would pass without having examined a single archive, if the
    // process ended before the tables were first seen.
    QVERIFY(archives > 0);
}

// The class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included after it.
KELVRA_REGISTER_TEST(TestBackup)
#include "tst_backup.moc"
