#include "StoreFixtures.h"
#include "StorePrompts.h"
#include "TestRunner.h"

#include "store/AtomicFile.h"
#include "store/DBData.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/StoreMessages.h"
#include "testdoc/Digest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>

using namespace fixtures;

namespace {

// The folder to work in: KELVRA_SHARE_DIR (a mounted SMB share, set by the share check) or
// a temporary folder on the local disk.
std::unique_ptr<QTemporaryDir> workFolder()
{
    const QString share = qEnvironmentVariable("KELVRA_SHARE_DIR");
    return std::make_unique<QTemporaryDir>(share.isEmpty() ? QDir::tempPath() + "/kelvra-XXXXXX"
                                                           : share + "/kelvra-XXXXXX");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

// A database folder on a file server: files that other clients hold open, locks of other
// computers.
class TestSharedFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharingRefusalIsWaitedOut_data();
    void sharingRefusalIsWaitedOut();
    void failedReplaceLeavesNoNewFile();
    void saveWaitsForAReaderOfAnotherProcess();
    void readerWaitsForATableBeingReplaced();
    void lockOfAnotherComputerIsTakenOverWhenUnchanged();
    void refreshedLockIsNeverTakenOver();
    void folderInTheLocksPlaceFailsAtOnce();
};

void TestSharedFolder::sharingRefusalIsWaitedOut_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<int>("expectedAttempts");

    QTest::newRow("busy for a moment") << EBUSY << true << 3 << 0 << 4;
    QTest::newRow("access denied for a moment") << EACCES << true << 2 << 0 << 3;
    QTest::newRow("not permitted for a moment") << EPERM << true << 1 << 0 << 2;
    QTest::newRow("text busy for a moment") << ETXTBSY << true << 1 << 0 << 2;
    QTest::newRow("missing file: no retry") << EACCES << false << 5 << EACCES << 1;
    QTest::newRow("other error: no retry") << ENOSPC << true << 5 << ENOSPC << 1;
}

void TestSharedFolder::sharingRefusalIsWaitedOut()
{
    QFETCH(int, error);
    QFETCH(bool, fileExists);
    QFETCH(int, refusals);
    QFETCH(int, expectedResult);
    QFETCH(int, expectedAttempts);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tests.d");
    if (fileExists)
        writeFile(path, "table");
    int attempts = 0;
    const int result = retrySharingRefusal(path, [&] { return ++attempts <= refusals ? error : 0; });
    QCOMPARE(result, expectedResult);
    QCOMPARE(attempts, expectedAttempts);
}

void TestSharedFolder::failedReplaceLeavesNoNewFile()
{
    QTemporaryDir dir;
    // A refusal that lasts: the new file is given up and removed, the error names the file.
    const QString path = dir.filePath("Tests.d");
    writeFile(path, "old");
    int attempts = 0;
    QCOMPARE(retrySharingRefusal(path, [&] { return ++attempts, EBUSY; }, std::chrono::milliseconds(30)), EBUSY);
    QVERIFY(attempts > 1);
    // A rename that fails for good: the name is taken by a folder.
    const QString taken = dir.filePath("Users.d");
    QVERIFY(QDir().mkpath(taken + "/inside"));
    try {
        writeFileAtomically(taken, QByteArray("new"));
        QFAIL("a file replaced a folder");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().startsWith(storeText("sFileNotWritten").arg(taken, QString())), qPrintable(e.message()));
    }
    QCOMPARE(entries(dir.path()), QStringList{"Tests.d"});
    // Throwing while writing leaves the old file as it was.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, writeFileAtomically(path, [](QIODevice &file) {
        file.write("half");
        throw EDatabaseError("given up");
    }));
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{"Tests.d"});
}

void TestSharedFolder::saveWaitsForAReaderOfAnotherProcess()
{
    const auto dir = workFolder();
    QVERIFY(dir->isValid());
    const QString dbDir = dir->filePath("DB") + '/';
    schema::createDatabase(dbDir);
    TDBData data;
    TTestUser user;
    FakePrompts prompts;
    TUserAPI api(data, user, prompts, {dbDir, false, {}});
    QVERIFY(api.PrepareDB());
    user.UserId = addLearner(data, cp(u"Петров Пётр"), EmptyPasswordDigest(), addGroup(data, cp(u"10А")), 45000.5);
    api.RegisterInfo(cp(u"Физика"));

    // Another program reads the table for two seconds; a file server refuses to replace it
    // meanwhile, so the save waits for it.
    QProcess reader;
    reader.start("/bin/sh", {"-c", "exec 3<\"$0\" && echo held && sleep 2", dbDir + "Tests.d"});
    QVERIFY(reader.waitForReadyRead(10000));
    QCOMPARE(reader.readAll(), QByteArray("held\n"));
    const QVector<TShowQuestionsItem> questions{{2, true, cp(u"Сила тока?"), cp(u"ампер"), 0}};
    api.AddInfo(cp(u"Физика"), {{}, questions, cp(u"хорошо")});
    QVERIFY(reader.waitForFinished(10000));

    QCOMPARE(prompts.messages, QStringList());
    TFileTable tests(nullptr, dbDir + "Tests.d");
    tests.Open();
    QCOMPARE(tests.RecordCount(), 1);
    QCOMPARE(tests.FieldByName("Caption").asString(), cp(u"Физика"));
    QCOMPARE(tests.FieldByName("Balls").asInteger(), 2);
    QCOMPARE(entries(dbDir), (QStringList{"Groups.d", "Tables.changes", "Tests.d", "Users.d"}));
}

void TestSharedFolder::readerWaitsForATableBeingReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tests.d");
    // Missing with nothing beside it: no table, said at once.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ReadHandle(path, "Error opening file"));
    // Missing while another program's new file waits beside it to take its place.
    writeFile(path + ".Ab3dE9", "new table");
    QProcess replacer;
    replacer.start("/bin/sh", {"-c", "sleep 0.3 && mv \"$0.Ab3dE9\" \"$0\"", path});
    QVERIFY(replacer.waitForStarted());
    QCOMPARE(readWholeFile(path, "Error opening file"), QByteArray("new table"));
    QVERIFY(replacer.waitForFinished());
}

void TestSharedFolder::lockOfAnotherComputerIsTakenOverWhenUnchanged()
{
    QTemporaryDir dir;
    const QString path = FolderLock::lockFilePath(dir.path());
    // Its process can't be looked at from here; it has not touched the file for the stale age.
    writeFile(path, "4242\ntester\nanother-computer-" + QSysInfo::machineHostName().toUtf8() + "\n");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FolderLock(dir.path(), 100, 400));
    FolderLock lock(dir.path(), 2000, 400);
    QVERIFY(readFile(path).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    QCOMPARE(entries(dir.path()), QStringList{"Tables.lock"});
}

void TestSharedFolder::refreshedLockIsNeverTakenOver()
{
    QTemporaryDir dir;
    // Held three times the stale age by a live holder, which keeps touching it.
    FolderLock held(dir.path(), 1000, 200);
    const QByteArray before = readFile(FolderLock::lockFilePath(dir.path()));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FolderLock(dir.path(), 600, 200));
    QCOMPARE(readFile(FolderLock::lockFilePath(dir.path())), before);
}

void TestSharedFolder::folderInTheLocksPlaceFailsAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("Tables.lock"));
    // Said as it is, not waited out as a lock held by another program.
    try {
        FolderLock lock(dir.path(), 60000, 400);
        QFAIL("the lock was taken");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), storeText("sLockIsFolder").arg(dir.path(), FolderLock::lockFilePath(dir.path())));
    }
    QVERIFY(QFileInfo(FolderLock::lockFilePath(dir.path())).isDir());
}

KELVRA_REGISTER_TEST(TestSharedFolder)
#include "tst_sharedfolder.moc"
