#include "ForeignWrite.h"
#include "StoreFixtures.h"
#include "StorePrompts.h"
#include "TestRunner.h"

#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/UserApi.h"
#include "store/ChangeLog.h"
#include "store/DBData.h"
#include "store/FileIo.h"
#include "store/FolderLock.h"
#include "store/Journal.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"
#include "testdoc/Digest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixtures;

namespace {

const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 20, 30));

// Every record of a table file as a reader that follows the table format sees it, one line
// of values each; empty with `ok` false when the file does not read.
QStringList records(const QString &path, bool *ok = nullptr)
{
    TableStore store;
    const bool read = readTableImage(readFile(path), store).ok;
    if (ok)
        *ok = read;
    QStringList lines;
    if (!read)
        return lines;
    for (const StoredRecord &r : store.records) {
        QStringList values;
        for (const Cell &c : store.cells(r))
            values.append(QString::number(c.raw) + ':' + QString::fromLatin1(c.bytes.toHex()));
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

void forgetTables(const QString &dbDir)
{
    for (const QString &table : schema::kTables)
        tablecache::forget(dbDir + table);
}

QVector<TShowQuestionsItem> questions(int seed, int count)
{
    QVector<TShowQuestionsItem> items;
    for (int q = 0; q < count; ++q)
        items.append({qint8((seed + q) % 3), (seed + q) % 5 != 0,
                      cp(u"Вопрос о реках и озёрах России, номер ") + QByteArray::number(q), cp(u"Волга"), quint16(q)});
    return items;
}

// A results database with a learner, and the access layer of a tester on it: a new one stands
// for a new process.
struct Register {
    QString dbDir;
    std::unique_ptr<TDBData> data;
    TTestUser user;
    FakePrompts prompts;
    std::unique_ptr<TUserAPI> api;

    explicit Register(const QString &folder)
        : dbDir(folder)
    {
        restart();
    }

    void restart()
    {
        api.reset();
        data = std::make_unique<TDBData>();
        forgetTables(dbDir);
        api = std::make_unique<TUserAPI>(*data, user, prompts, TUserAPI::Settings{dbDir, false, {}});
        api->setClock([] { return kNow; });
        api->PrepareDB();
    }

    static Register create(const QString &folder)
    {
        schema::createDatabase(folder);
        Register r(folder);
        r.user.UserId = addLearner(*r.data, cp(u"Сидорова Анна"), EmptyPasswordDigest(), addGroup(*r.data, cp(u"9Б")), 45000.25);
        r.user.Name = cp(u"Сидорова Анна");
        return r;
    }

    qint32 start(const QByteArray &caption)
    {
        api->RegisterInfo(caption);
        return user.TestId;
    }

    void finish(const QByteArray &caption, qint32 testId, int seed, int count = 12)
    {
        user.TestId = testId;
        user.StartTime = 45730.4;
        api->AddInfo(caption, {{}, questions(seed, count), cp(u"хорошо")});
    }
};

// Lets `allowed` file operations through and refuses every one after them, as a process that
// died there would do nothing more.
struct CrashAfter {
    int allowed = INT_MAX;
    int done = 0;

    bool operator()(fileio::Operation, const QByteArray &)
    {
        if (done >= allowed)
            return false;
        ++done;
        return true;
    }
};

QMap<QString, QByteArray> folderFiles(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir + name));
    return files;
}

void putFolderFiles(const QString &dir, const QMap<QString, QByteArray> &files)
{
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir + name);
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(dir + it.key(), it.value());
}

QStringList leftovers(const QString &dir)
{
    static const QRegularExpression pattern(QStringLiteral("(-journal|\\.d\\.[A-Za-z0-9]{6})$"));
    return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(pattern);
}

// The bytes this process has read so far, as the system counts them.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Waits until the file system's clock has moved on from the last change of `path`, so that
// a change made now gets another change time.
void waitForNextChangeTime(const QString &path)
{
    const qint64 last = identityOfPath(path).changedNs;
    const QString probe = path + QStringLiteral(".probe");
    for (int i = 0; i < 1000; ++i) {
        writeFile(probe, "x");
        const qint64 now = identityOfPath(probe).changedNs;
        QFile::remove(probe);
        if (now > last)
            return;
    }
}

// Attempts of 30 KB each, written straight into the table.
void appendLargeAttempts(const QString &path, int count)
{
    TFileTable tests(nullptr, path);
    tests.Open();
    const qint32 first = tests.RecordCount() + 100;
    for (int i = 0; i < count; ++i) {
        tests.Append();
        tests.FieldByName("Id").setInteger(first + i);
        tests.FieldByName("Caption").setString("Large");
        tests.FieldByName("Details").setBlob(QByteArray(30000, char('a' + i % 26)));
        tests.Post();
    }
    tests.SaveChanges();
}

enum class SaveKind { Append, TailRewrite, WholeRewrite, RecoverThenAppend, StartThenFinish };

}  // namespace
Q_DECLARE_METATYPE(SaveKind)

class TestPager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { fileio::setGate({}); }

    void appendKeepsEveryByteBeforeTheNewRecord();
    void finishedAttemptRewritesOnlyTheTail();
    void scatteredChangeReplacesTheFile();
    void reopenReadsOnlyWhatOthersChanged();
    void foreignReplacementIsReadWhole_data();
    void foreignReplacementIsReadWhole();
    void foreignChangeBeforeAnInPlaceSaveIsRedone();
    void crashAtAnyOperationLeavesOldOrNew_data();
    void crashAtAnyOperationLeavesOldOrNew();
    void crashAfterOthersAppendedKeepsTheirRecords();
    void journalOfAReplacedTableIsDropped();
    void newFilesOfAKilledWriterAreRecovered();
    void unreadableTableFailsAtOnceWithItsCause();
};

void TestPager::appendKeepsEveryByteBeforeTheNewRecord()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    r.finish(cp(u"Физика"), r.start(cp(u"Физика")), 1);
    const QString tests = r.dbDir + "Tests.d";
    const QByteArray before = readFile(tests);
    const FileIdentity identity = identityOfPath(tests);
    r.start(cp(u"Химия"));
    const QByteArray after = readFile(tests);
    QCOMPARE(identityOfPath(tests).inode, identity.inode);
    QCOMPARE(after.mid(9, before.size() - 9), before.mid(9));
    QCOMPARE(records(tests).size(), 2);
    QCOMPARE(leftovers(r.dbDir), QStringList());
}

void TestPager::finishedAttemptRewritesOnlyTheTail()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    for (int i = 0; i < 20; ++i)
        r.finish("T" + QByteArray::number(i), r.start("T" + QByteArray::number(i)), i);
    const qint32 mine = r.start(cp(u"Моя попытка"));
    for (int i = 0; i < 3; ++i)
        r.start("other" + QByteArray::number(i));
    const QString tests = r.dbDir + "Tests.d";
    const QByteArray before = readFile(tests);
    const QStringList recordsBefore = records(tests);
    r.finish(cp(u"Моя попытка"), mine, 99);
    const QByteArray after = readFile(tests);
    // The header's first nine bytes and the records from the attempt's own on change; the
    // twenty finished attempts before it stay as they were.
    qsizetype same = 9;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    QVERIFY2(same > before.size() * 3 / 4, qPrintable(QString::number(same)));
    const QStringList recordsAfter = records(tests);
    QCOMPARE(recordsAfter.size(), recordsBefore.size());
    QCOMPARE(recordsAfter.mid(0, 20), recordsBefore.mid(0, 20));
    QCOMPARE(recordsAfter.mid(21), recordsBefore.mid(21));
    QVERIFY(recordsAfter[20] != recordsBefore[20]);
    QCOMPARE(leftovers(r.dbDir), QStringList());
}

void TestPager::scatteredChangeReplacesTheFile()
{
    QTemporaryDir dir;
    const QString dbDir = dir.filePath("DB/");
    schema::createDatabase(dbDir);
    const QString path = dbDir + "Tests.d";
    appendLargeAttempts(path, 40);
    const FileIdentity before = identityOfPath(path);
    TFileTable tests(nullptr, path);
    tests.Open();
    tests.Edit();
    tests.FieldByName("Mark").setString("5");
    tests.Post();
    tests.SaveChanges();
    // The first of forty records changed: more than half the file is its tail, so the file is
    // written anew and renamed into place.
    QVERIFY(identityOfPath(path).inode != before.inode);
    QCOMPARE(records(path).size(), 40);
    QCOMPARE(leftovers(dbDir), QStringList());
}

void TestPager::reopenReadsOnlyWhatOthersChanged()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    for (int i = 0; i < 300; ++i)
        r.finish("T" + QByteArray::number(i), r.start("T" + QByteArray::number(i)), i, 20);
    const QString tests = r.dbDir + "Tests.d";
    TFileTable reader(nullptr, tests);
    reader.Open();
    const tablecache::Shared known = tablecache::latest(tests);
    QVERIFY(known);
    // Another program records an attempt; this process still holds the table as it read it.
    r.finish(cp(u"Новая"), r.start(cp(u"Новая")), 5, 20);
    tablecache::remember(tests, known->source, *known);

    reader.Close();
    const qint64 readBefore = bytesRead();
    reader.Open();
    const qint64 read = bytesRead() - readBefore;
    QCOMPARE(reader.RecordCount(), 301);
    QVERIFY(reader.Locate("Caption", cp(u"Новая")));
    QCOMPARE(reader.FieldByName("Questions").asInteger(), 20);
    const qint64 size = QFileInfo(tests).size();
    // The change log (read before and after, as no lock is held) and the changed tail.
    const qint64 logSize = QFileInfo(changelog::pathIn(r.dbDir)).size();
    QVERIFY2(read < 2 * logSize + size / 10,
             qPrintable(QStringLiteral("%1 of %2 bytes read, log %3").arg(read).arg(size).arg(logSize)));

    // Without a change log every reader reads the whole table, and still reads it right.
    tablecache::remember(tests, known->source, *known);
    QVERIFY(QFile::remove(changelog::pathIn(r.dbDir)));
    reader.Close();
    reader.Open();
    QCOMPARE(reader.RecordCount(), 301);
}

void TestPager::foreignReplacementIsReadWhole_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("rewritten in place") << true;
    QTest::newRow("renamed over") << false;
}

void TestPager::foreignReplacementIsReadWhole()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    r.finish(cp(u"Физика"), r.start(cp(u"Физика")), 1);
    const QString tests = r.dbDir + "Tests.d";
    TFileTable reader(nullptr, tests);
    reader.Open();
    QCOMPARE(reader.FieldByName("Caption").asString(), cp(u"Физика"));

    // Another program, which keeps no change log, writes a table of the same size and sets
    // its modification time back.
    QByteArray other = readFile(tests);
    const qsizetype at = other.indexOf(cp(u"Физика"));
    QVERIFY(at > 0);
    other.replace(at, 6, cp(u"Химия!"));
    const FileIdentity was = identityOfPath(tests);
    waitForNextChangeTime(tests);
    if (inPlace) {
        QFile file(tests);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(other), other.size());
    } else {
        writeFile(tests + ".new", other);
        QVERIFY(::rename(QFile::encodeName(tests + ".new").constData(), QFile::encodeName(tests).constData()) == 0);
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, {was.modifiedNs / 1000000000, was.modifiedNs % 1000000000}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(tests).constData(), times, 0) == 0);
    QCOMPARE(identityOfPath(tests).size, was.size);
    QCOMPARE(identityOfPath(tests).modifiedNs, was.modifiedNs);

    reader.Close();
    reader.Open();
    QCOMPARE(reader.FieldByName("Caption").asString(), cp(u"Химия!"));
}

void TestPager::foreignChangeBeforeAnInPlaceSaveIsRedone()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    r.finish(cp(u"Физика"), r.start(cp(u"Физика")), 1);
    const QString tests = r.dbDir + "Tests.d";
    const QByteArray other = foreign::tableWithOneMore(tests, [](TFileTable &t) {
        t.FieldByName("Id").setInteger(50);
        t.FieldByName("Caption").setString(cp(u"Записано другой программой"));
    });
    QVERIFY(!other.isEmpty());
    // It writes just after this tester has read the table to record the start of an attempt,
    // before the tester writes.
    foreign::GateScope gate(foreign::writesJustBefore(tests, other));
    const qint32 id = r.start(cp(u"Химия"));
    QCOMPARE(r.prompts.messages, QStringList());
    TFileTable check(nullptr, tests);
    check.Open();
    QCOMPARE(check.RecordCount(), 3);
    QVERIFY(check.Locate("Id", 50));
    QVERIFY(check.Locate("Id", id));
    QVERIFY(id != 50);
    QVERIFY(check.FieldByName("Caption").asString().startsWith(cp(u"Химия")));
}

void TestPager::crashAtAnyOperationLeavesOldOrNew_data()
{
    QTest::addColumn<SaveKind>("kind");
    QTest::newRow("append") << SaveKind::Append;
    QTest::newRow("tail rewrite") << SaveKind::TailRewrite;
    QTest::newRow("whole rewrite") << SaveKind::WholeRewrite;
    QTest::newRow("journal recovered, then append") << SaveKind::RecoverThenAppend;
    QTest::newRow("start and end of an attempt in one process") << SaveKind::StartThenFinish;
}

void TestPager::crashAtAnyOperationLeavesOldOrNew()
{
    QFETCH(SaveKind, kind);
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    for (int i = 0; i < 6; ++i)
        r.finish("T" + QByteArray::number(i), r.start("T" + QByteArray::number(i)), i, 40);
    // A change of the first record is then scattered through more than a megabyte.
    if (kind == SaveKind::WholeRewrite)
        appendLargeAttempts(r.dbDir + "Tests.d", 40);
    const qint32 open = r.start(cp(u"Незаконченная"));
    for (int i = 0; i < 3; ++i)
        r.finish("U" + QByteArray::number(i), r.start("U" + QByteArray::number(i)), i);
    const QString tests = r.dbDir + "Tests.d";

    const auto save = [&](SaveKind which) {
        switch (which) {
        case SaveKind::Append:
        case SaveKind::RecoverThenAppend:
            r.start(cp(u"Новая"));
            break;
        case SaveKind::TailRewrite:
            r.finish(cp(u"Незаконченная"), open, 7);
            break;
        case SaveKind::StartThenFinish:
            r.finish(cp(u"Вся попытка"), r.start(cp(u"Вся попытка")), 9);
            break;
        case SaveKind::WholeRewrite: {
            AdminDatabase admin(*r.data, r.dbDir);
            admin.PrepareDB();
            const auto lock = admin.beginChange();
            r.data->TestsTable.First();
            r.data->TestsTable.Edit();
            r.data->TestsTable.FieldByName("Mark").setString(cp(u"пересмотрено"));
            r.data->TestsTable.Post();
            r.data->TestsTable.SaveChanges();
            break;
        }
        }
    };
    // Runs the save in a new process stopped after `allowed` operations; true when it stopped.
    const auto crashedSave = [&](int allowed, SaveKind which) {
        r.restart();
        CrashAfter crash{allowed};
        foreign::GateScope gate(std::ref(crash));
        try {
            save(which);
        } catch (const std::exception &) {
        }
        return crash.done >= allowed && allowed != INT_MAX;
    };

    if (kind == SaveKind::RecoverThenAppend) {
        // A tester that died while its attempt's end was half written: journal and table.
        const QMap<QString, QByteArray> clean = folderFiles(r.dbDir);
        const QStringList cleanRecords = records(tests);
        bool found = false;
        for (int allowed = 1; allowed < 50 && !found; ++allowed) {
            putFolderFiles(r.dbDir, clean);
            crashedSave(allowed, SaveKind::TailRewrite);
            found = journal::exists(tests) && records(tests) != cleanRecords;
        }
        QVERIFY(found);
    }
    const QMap<QString, QByteArray> pristine = folderFiles(r.dbDir);
    const QStringList oldRecords = [&] {
        const QMap<QString, QByteArray> keep = folderFiles(r.dbDir);
        r.restart();
        const auto lock = r.data->lockFolder();  // recovers a journal, if any
        const QStringList recovered = records(tests);
        putFolderFiles(r.dbDir, keep);
        return recovered;
    }();

    CrashAfter counter;
    {
        r.restart();
        foreign::GateScope gate(std::ref(counter));
        save(kind);
    }
    const int operations = counter.done;
    const QStringList newRecords = records(tests);
    QVERIFY(newRecords != oldRecords);
    QVERIFY(operations >= 3);
    // The start of an attempt alone is a state of its own between the two.
    QList<QStringList> states{oldRecords, newRecords};
    if (kind == SaveKind::StartThenFinish) {
        putFolderFiles(r.dbDir, pristine);
        r.restart();
        r.start(cp(u"Вся попытка"));
        states.append(records(tests));
    }

    for (int allowed = 0; allowed < operations; ++allowed) {
        putFolderFiles(r.dbDir, pristine);
        QVERIFY(crashedSave(allowed, kind));
        bool readable = false;
        const QStringList seen = records(tests, &readable);
        // Appends and whole rewrites keep the file readable as the old or the new table for
        // any reader, the Windows edition's included; a tail rewrite waits for the next lock.
        if (kind != SaveKind::TailRewrite && kind != SaveKind::StartThenFinish && !journal::exists(tests))
            QVERIFY2(readable && states.contains(seen), qPrintable(QString::number(allowed)));

        r.restart();  // the next program
        {
            const auto lock = r.data->lockFolder();
        }
        const QStringList recovered = records(tests, &readable);
        QVERIFY2(readable, qPrintable(QString::number(allowed)));
        QVERIFY2(states.contains(recovered), qPrintable(QString::number(allowed)));
        QCOMPARE(leftovers(r.dbDir), QStringList());
        // And the next save goes on from there.
        r.restart();
        r.start(cp(u"После сбоя"));
        QCOMPARE(records(tests).size(), recovered.size() + 1);
    }
}

void TestPager::crashAfterOthersAppendedKeepsTheirRecords()
{
    // A tester starts its attempt; another program starts one after it; the first, which still
    // holds the table as it wrote it, dies while it completes its attempt. The other's record
    // must survive the recovery.
    for (int allowed = 0;; ++allowed) {
        QTemporaryDir dir;
        Register mine = Register::create(dir.filePath("DB/"));
        const QString tests = mine.dbDir + "Tests.d";
        // More than the journal's anchor before the attempt, which then lies past the header.
        for (int i = 0; i < 3; ++i)
            mine.finish("T" + QByteArray::number(i), mine.start("T" + QByteArray::number(i)), i, 40);
        const qint32 id = mine.start(cp(u"Моя"));
        const tablecache::Shared known = tablecache::latest(tests);
        {
            Register other(mine.dbDir);
            other.user = mine.user;
            other.start(cp(u"Чужая"));
        }
        const QStringList before = records(tests);
        tablecache::remember(tests, known->source, *known);

        CrashAfter crash{allowed};
        {
            foreign::GateScope gate(std::ref(crash));
            try {
                mine.finish(cp(u"Моя"), id, 5);
            } catch (const std::exception &) {
            }
        }
        const bool finished = crash.done < allowed;
        const QStringList after = records(tests);
        mine.restart();
        {
            const auto lock = mine.data->lockFolder();
        }
        const QStringList recovered = records(tests);
        QVERIFY2(recovered == before || recovered == after, qPrintable(QString::number(allowed)));
        QCOMPARE(recovered.size(), before.size());
        TFileTable check(nullptr, tests);
        check.Open();
        QVERIFY2(check.Locate("Caption", cp(u"Чужая"), loPartialKey), qPrintable(QString::number(allowed)));
        if (finished)
            break;
    }
}

void TestPager::journalOfAReplacedTableIsDropped()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    for (int i = 0; i < 3; ++i)
        r.finish("T" + QByteArray::number(i), r.start("T" + QByteArray::number(i)), i);
    const qint32 open = r.start(cp(u"Незаконченная"));
    const QString tests = r.dbDir + "Tests.d";
    // A tester dies with its journal written and the table half changed ...
    {
        r.restart();
        CrashAfter crash{4};
        foreign::GateScope gate(std::ref(crash));
        try {
            r.finish(cp(u"Незаконченная"), open, 3);
        } catch (const std::exception &) {
        }
    }
    QVERIFY(journal::exists(tests));
    // ... and before anyone takes the lock, the Windows edition writes a table of its own.
    const QByteArray other = CreateEmptyImage(schema::testsFields());
    writeFile(tests, other);
    r.restart();
    {
        const auto lock = r.data->lockFolder();
    }
    QVERIFY(!journal::exists(tests));
    QCOMPARE(readFile(tests), other);
}

void TestPager::newFilesOfAKilledWriterAreRecovered()
{
    QTemporaryDir dir;
    Register r = Register::create(dir.filePath("DB/"));
    r.finish(cp(u"Физика"), r.start(cp(u"Физика")), 1);
    const QString tests = r.dbDir + "Tests.d";
    const QByteArray table = readFile(tests);
    // Removed by an SMB client that was killed before it renamed the new file in its place.
    QVERIFY(QFile::rename(tests, tests + ".Qx7Lm2"));
    writeFile(tests + ".zz9Tr1", "half a table");
    writeFile(r.dbDir + "Users.d.Ab12Cd", "a killed writer's new file");
    writeFile(r.dbDir + "Users.d.notours", "someone else's");
    // The next tester finds the table missing and the new file beside it.
    r.restart();
    QVERIFY(r.api->PrepareDB());
    QCOMPARE(readFile(tests), table);
    QCOMPARE(leftovers(r.dbDir), QStringList());
    QVERIFY(QFile::exists(r.dbDir + "Users.d.notours"));
}

void TestPager::unreadableTableFailsAtOnceWithItsCause()
{
    QTemporaryDir dir;
    const QString dbDir = dir.filePath("DB/");
    schema::createDatabase(dbDir);
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(dbDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(dbDir + "Tests.d", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QProcess kelvra;
    if (::geteuid() == 0) {
        // Root reads everything: the table is read as an ordinary user.
        kelvra.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", KELVRA_EXECUTABLE, "db", "dump",
                                 dbDir + "Tests.d"});
    } else {
        kelvra.start(KELVRA_EXECUTABLE, {"db", "dump", dbDir + "Tests.d"});
    }
    QVERIFY(kelvra.waitForFinished(60000));
    QCOMPARE(kelvra.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(kelvra.readAllStandardError());
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(error));
}

KELVRA_REGISTER_TEST(TestPager)
#include "tst_pager.moc"
