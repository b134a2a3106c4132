/*
 * Checks the backup started by "/Backup" at three levels: the functions that find the switch and
 * work out the archive's path, the backup called directly, and the admin program run as a
 * scheduled task. Cases that make a backup build their own ProgramFolder, so they share no files.
 * RunUnattendedBackup() tells a failure by a text and success by an empty one; RunBackupSwitch()
 * turns this into exit code 1 or 0.
 */
#include "ScheduledTask.h"
#include "TestRunner.h"

#include "admin/core/UnattendedBackup.h"
#include "common/IniFile.h"
#include "store/ResultsSchema.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace admin;

namespace {

// A program folder with "admin.ini" naming the database "DB\".
struct ProgramFolder {
    // Declared before path, which is initialised from it. Its destructor removes the folder with
    // the database and any archives in it.
    QTemporaryDir dir;
    QString path = dir.path() + '/';

    ProgramFolder()
    {
        QFile ini(path + "admin.ini");
        ini.open(QIODevice::WriteOnly);
        // The value ends in a backslash while the database is created under "DB/", so the backup
        // works just when it reads the backslash as a separator.
        ini.write("[dirs]\r\nDBDir=DB\\\r\n");
        ini.close();
        schema::createDatabase(path + "DB/");
    }
};

const QDate kDay(2026, 12, 15);

}  // namespace

// "/Backup": the archive's place and name, and the backup run without a window.
class TestUnattendedBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutValuesTheBackupFolderBesideTheProgram()
    {
        ProgramFolder f;
        // The default "backup" folder does not exist yet, so the run has to create it. A folder
        // named by the user is not created, see failureIsTold().
        QVERIFY(RunUnattendedBackup(layout::Places::portable(f.path), {}, kDay).isEmpty());
        const QString archive = f.path + "backup/DB2026-12-15.zip";
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(ZipReader(file.readAll()).entries().size(), 3);
        file.close();
        // The same day again overwrites the first archive.
        QFile::resize(archive, 10);
        QVERIFY(RunUnattendedBackup(layout::Places::portable(f.path), {}, kDay).isEmpty());
        // The archive was cut to 10 bytes, so a larger size proves that it was written anew.
        QVERIFY(QFileInfo(archive).size() > 10);
    }

    void folderSplitIntoTwoValues()
    {
        ProgramFolder f;
        QDir().mkpath(f.path + "Резервные копии");
        // An unquoted path with a space reaches the program as two arguments. They are joined
        // again with a space, and the closing backslash counts as a separator.
        QVERIFY(RunUnattendedBackup(layout::Places::portable(f.path), {f.path + "Резервные", "копии\\"}, kDay).isEmpty());
        QVERIFY(QFileInfo::exists(f.path + "Резервные копии/DB2026-12-15.zip"));
    }

    // A value ending in ".zip" is the archive itself; another is a folder, which gets "DB", the
    // day and ".zip" appended, with a separator put in if it lacks one.
    void archivePath_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder with separator") << QStringList{"/srv/copies/"} << "/srv/copies/DB2026-12-15.zip";
        QTest::newRow("folder without") << QStringList{"/srv/copies"} << "/srv/copies/DB2026-12-15.zip";
        QTest::newRow("backslashes") << QStringList{"D:\\copies\\"} << "D:/copies/DB2026-12-15.zip";
        QTest::newRow("archive name") << QStringList{"/srv/night.zip"} << "/srv/night.zip";
    }

    void archivePath()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(unattendedArchivePath("/opt/kelvra/", values, kDay), expected);
    }

    void failureIsTold()
    {
        ProgramFolder f;
        const QString error = RunUnattendedBackup(layout::Places::portable(f.path), {f.path + "missing/"}, kDay);
        QVERIFY2(error.contains("missing"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(f.path + "missing"));
        QDir(f.path + "DB").removeRecursively();
        QVERIFY(RunUnattendedBackup(layout::Places::portable(f.path), {}, kDay).contains("не существует"));
        QVERIFY(!QFileInfo::exists(f.path + "backup/DB2026-12-15.zip"));
    }

    // The switch may stand at any position but has to be a whole argument, so "/srv/Backup" does
    // not count.
    void theSwitchIsFoundInAnyLetterCase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("backup");
        QTest::newRow("alone") << QStringList{"/Backup"} << true;
        QTest::newRow("lower case, with a folder") << QStringList{"/backup", "/srv/copies"} << true;
        QTest::newRow("after another switch") << QStringList{"/lang", "English", "/BACKUP"} << true;
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("a path holding the word") << QStringList{"/srv/Backup"} << false;
    }

    void theSwitchIsFoundInAnyLetterCase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, backup);
        QCOMPARE(isBackupRun(arguments), backup);
    }

    void theSwitchRunGivesTheExitCode()
    {
        ProgramFolder f;
        QString error;
        QCOMPARE(RunBackupSwitch(layout::Places::portable(f.path), {"/Backup"}, kDay, error), 0);
        QVERIFY(error.isEmpty());
        QVERIFY(QFileInfo::exists(f.path + "backup/DB2026-12-15.zip"));

        QCOMPARE(RunBackupSwitch(layout::Places::portable(f.path), {"/Backup", f.path + "missing/"}, kDay, error), 1);
        QVERIFY2(error.contains("missing"), qPrintable(error));
    }

    void aSettingsFileTooLargeToReadStopsTheBackup()
    {
        // Append mode keeps the valid [dirs] section, and the file grows to one byte over the
        // limit, so its size alone can cause the failure. The run must stop instead of going on
        // with default folders.
        ProgramFolder f;
        QFile ini(f.path + "admin.ini");
        QVERIFY(ini.open(QIODevice::Append));
        QVERIFY(ini.resize(IniFile::kMaxBytes + 1));
        ini.close();
        QString error;
        QCOMPARE(RunBackupSwitch(layout::Places::portable(f.path), {"/Backup"}, kDay, error), 1);
        QVERIFY2(error.contains("admin.ini"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(f.path + "backup/DB2026-12-15.zip"));
    }

    void theProgramBacksUpWithoutADisplay()
    {
        ProgramFolder f;
        const ProgramRun run = runAdminAsScheduledTask(f.path, {"/Backup", f.path + "night.zip"});
        QCOMPARE(run.exitCode, 0);
        // Nothing at all may be printed to the error output, so even a warning about the absent
        // display would fail here.
        QCOMPARE(run.err, QString());
        QFile archive(f.path + "night.zip");
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(ZipReader(archive.readAll()).entries().size(), 3);
    }

    void theProgramSaysAFailureWithoutADisplay()
    {
        ProgramFolder f;
        const ProgramRun run = runAdminAsScheduledTask(f.path, {"/Backup", f.path + "missing/"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("admin: backup failed: ") && run.err.contains("missing"), qPrintable(run.err));
    }
};

KELVRA_REGISTER_TEST(TestUnattendedBackup)
#include "tst_unattendedbackup.moc"
