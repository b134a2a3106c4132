/*
 * Tests the path of one test attempt through the database folder and the result files, together
 * with the admin look-ups and the lock that guards the folder. Most tests build a Setup, which
 * owns a temporary folder with its own tables, then call RegisterInfo for the start of an attempt
 * and AddInfo for its end. They check the outcome from outside: in the table files, in the dumped
 * result file, in the messages FakePrompts collected and in the event log. Clock and random source
 * are replaced in Setup, so times and file names can be compared exactly. The log is opened anew
 * around each test, so the expected log lines start from nothing.
 */
#include "StoreFixtures.h"
#include "StorePrompts.h"
#include "TestRunner.h"

#include "common/DateTime.h"
#include "common/EventLog.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/NewNumber.h"
#include "results/ResultFile.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/StoreMessages.h"
#include "testdoc/Digest.h"

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/file.h>

using namespace fixtures;

namespace {

const QDateTime kNow(QDate(2024, 5, 20), QTime(9, 15, 30));

// A fresh database with one group and one learner, a tdata folder, and an access layer on it.
struct Setup {
    // Members are destroyed in reverse order: api goes first, while the data, user and prompts it
    // works on still exist, and the folder is removed last, after the tables in it are done with.
    QTemporaryDir dir;
    QString dbDir;
    QString dataDir;
    TDBData data;
    TTestUser user;
    FakePrompts prompts;
    std::unique_ptr<TUserAPI> api;

    // With dumpData false the access layer gets the same folders but writes no result files. The
    // learner is added directly to the tables and then copied into user, so tests start as if
    // sign-in had already happened.
    explicit Setup(bool dumpData = true)
    {
        // Both folder names end in a slash because the tests append file names to them directly,
        // as in dbDir + "Tests.d".
        dbDir = dir.filePath("DB") + '/';
        dataDir = dir.filePath("tdata") + '/';
        QDir().mkpath(dataDir);
        schema::createDatabase(dbDir);
        api = std::make_unique<TUserAPI>(data, user, prompts, TUserAPI::Settings{dbDir, dumpData, dataDir});
        api->setClock([] { return kNow; });
        // Each draw gives 7, whatever the bound, so nothing in a test depends on chance.
        api->setRandom([](quint32) { return 7u; });
        QVERIFY(api->PrepareDB());
        const qint32 group = addGroup(data, cp(u"10А"));
        user.UserId = addLearner(data, cp(u"Петров Пётр"), EmptyPasswordDigest(), group, 45000.5);
        user.Name = cp(u"Петров Пётр");
    }

    TFileTable &tests() { return data.TestsTable; }

    // Writes a record past the access layer, with an id the caller chooses, which is how tests
    // make gaps in the numbering or attempts of other learners. Fields that are not set here stay
    // as Append left them.
    void addAttempt(int id, const QByteArray &caption, int userId)
    {
        // The lock is held until the method returns, so reading the table again, appending and
        // saving form one step for other users of the folder. The reopen comes after the lock so
        // that the record is added to the table as it is on disk at that point.
        const auto lock = data.lockFolder();
        TDBData::reopen(tests());
        tests().Append();
        tests().FieldByName("Id").setInteger(id);
        tests().FieldByName("Caption").setString(caption);
        tests().FieldByName("User_Id").setInteger(userId);
        tests().Post();
        tests().SaveChanges();
    }
};

// One item of each kind the totals tell apart: one that scores 2, one with an answer but no
// points, and one with the flag false and no answer. The expected totals are therefore 3
// questions, 1 right, 1 in Questions_prop and 2 in Balls.
QVector<TShowQuestionsItem> threeQuestions()
{
    QVector<TShowQuestionsItem> items(3);
    items[0] = {2, true, cp(u"Столица России?"), cp(u"Москва"), 4};
    items[1] = {0, true, cp(u"2 + 2 × 2 = ?"), "8", 0};
    items[2] = {0, false, cp(u"Кто написал «Войну и мир»?"), {}, 7};
    return items;
}

// Keeps only the records with the given title, in the order they were logged, so nesting of INIT
// and END INIT lines can be compared as a plain list. Descriptions are stored in cp1251 and
// decoded here.
QStringList logDescriptions(const QString &title)
{
    QStringList lines;
    for (const LogRecord &r : currentEventLog()->records())
        if (r.title == title.toLatin1())
            lines.append(cp1251::toUnicode(r.description));
    return lines;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// one and around each data row. A slot ending in _data supplies the rows for the slot of the same
// name without that ending.
class TestResultsDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void createDatabaseMakesEmptyTables();
    void createDatabaseRefusesExistingTables();
    void smallestUnusedNumber_data();
    void smallestUnusedNumber();
    void attemptIsRecordedAtStartAndEnd();
    void attemptNumberFillsGap();
    void logRecordsOfAnAttempt();
    void interruptedAttemptStaysUnfinished();
    void vanishedRecordIsReported();
    void findTest_data();
    void findTest();
    void missingTablesAreReported();
    void withoutDatabaseTheResultGoesToUnallocFile();
    void registerUser();
    void groupNameOfLearner();
    void dumpDataOffWritesNoFile();
    void adminLookups();
    void groupIdOrNewAddsAGroupOnce();
    void heldLockMakesOthersWait();
    void lockFailuresSpeakTheLanguage();
    void staleLockIsRecovered();
    void abandonedEmptyLockIsRecovered();
    void newAttemptIsAppendedInPlace();

private:
    // Has to outlive the open log: cleanup closes the log first, and the old folder goes only when
    // the next init assigns a new one.
    std::unique_ptr<QTemporaryDir> m_logDir;
};

void TestResultsDatabase::init()
{
    m_logDir = std::make_unique<QTemporaryDir>();
    OpenEventLog(m_logDir->filePath("test.log"));
}

void TestResultsDatabase::cleanup()
{
    CloseEventLog();
}

void TestResultsDatabase::createDatabaseMakesEmptyTables()
{
    QTemporaryDir dir;
    // Neither "new" nor "DB" exists yet, so this also checks that createDatabase makes the whole
    // path.
    const QString folder = dir.filePath("new/DB");
    schema::createDatabase(folder);
    QVERIFY(schema::databaseFilesExist(folder));
    TDBData data;
    data.DB.setDatabasePath(folder);
    for (TFileTable *table : {&data.GroupsTable, &data.UsersTable, &data.TestsTable}) {
        table->Open();
        QCOMPARE(table->RecordCount(), 0);
    }
    const auto typeOf = [&](TFileTable &t, const char *name) { return t.FieldByName(name).definition().Type; };
    QCOMPARE(typeOf(data.TestsTable, "Id"), FieldType::Integer);
    QCOMPARE(typeOf(data.TestsTable, "Date"), FieldType::Date);
    QCOMPARE(typeOf(data.TestsTable, "Details"), FieldType::BLOB);
    QCOMPARE(typeOf(data.UsersTable, "Register_Date"), FieldType::DateTime);
    QVERIFY(data.UsersTable.FieldByName("Password").definition().Size >= 32);
    QCOMPARE(typeOf(data.GroupsTable, "Name"), FieldType::String);
}

// A single table file is enough to refuse. The old file must keep its bytes and no Groups.d may
// appear, so a refusal leaves no half-made database behind.
void TestResultsDatabase::createDatabaseRefusesExistingTables()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Users.d"), "keep me");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, schema::createDatabase(dir.path()));
    QCOMPARE(readFile(dir.filePath("Users.d")), QByteArray("keep me"));
    QVERIFY(!QFileInfo::exists(dir.filePath("Groups.d")));
}

// The result is the smallest number from 1 up that is not in the list; order, duplicates and
// values below 1 make no difference. For {0, -4, 1} only the 1 counts, which gives 2, and for {1,
// 1000000000} the distant value does not matter, so the answer is 2 as well.
void TestResultsDatabase::smallestUnusedNumber_data()
{
    QTest::addColumn<QVector<qint64>>("used");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("empty") << QVector<qint64>{} << qint64(1);
    QTest::newRow("gap") << QVector<qint64>{1, 2, 4} << qint64(3);
    QTest::newRow("full run") << QVector<qint64>{3, 1, 2} << qint64(4);
    QTest::newRow("one free") << QVector<qint64>{2, 3} << qint64(1);
    QTest::newRow("zero and negative ignored") << QVector<qint64>{0, -4, 1} << qint64(2);
    QTest::newRow("duplicates") << QVector<qint64>{1, 1, 2, 2} << qint64(3);
    QTest::newRow("far away") << QVector<qint64>{1, 1000000000} << qint64(2);
}

void TestResultsDatabase::smallestUnusedNumber()
{
    QFETCH(QVector<qint64>, used);
    // The leading :: picks the free function; without it the name would mean this test method.
    QTEST(::smallestUnusedNumber(used), "expected");
}

void TestResultsDatabase::attemptIsRecordedAtStartAndEnd()
{
    Setup s;
    const QByteArray caption = cp(u"Физика 9 класс");
    s.api->RegisterInfo(caption);
    QCOMPARE(s.user.TestId, 1);
    QCOMPARE(s.user.ResultFileName, QByteArray("f_1"));

    // A second access object reads the tables from disk, so the checks see what was really saved
    // and not what s.data holds in memory.
    TDBData check;
    check.DB.setDatabasePath(s.dbDir);
    check.TestsTable.Open();
    QVERIFY(check.TestsTable.Locate("Id", 1));
    // The start record already carries the caption with the unfinished suffix and zero questions.
    // AddInfo later replaces it, so a program that dies in between leaves a record that can be
    // recognised.
    QCOMPARE(check.TestsTable.FieldByName("Caption").asString(), caption + cp(u"(Незавершенный тест)"));
    QCOMPARE(check.TestsTable.FieldByName("Questions").asInteger(), 0);
    QCOMPARE(check.TestsTable.FieldByName("User_Id").asInteger(), s.user.UserId);
    const double moment = datetime::fromQDateTime(kNow);
    // Date holds only the whole part of the moment, while the two time fields hold all of it.
    // Start and end are equal until AddInfo runs.
    QCOMPARE(check.TestsTable.FieldByName("Date").asDateTime(), std::floor(moment));
    QCOMPARE(check.TestsTable.FieldByName("Time_start").asDateTime(), moment);
    QCOMPARE(check.TestsTable.FieldByName("Time_end").asDateTime(), moment);

    // Moves the start back so that it differs from the fixed clock. The check of Time_start below
    // then proves that AddInfo writes the learner's StartTime and not the current moment.
    s.user.StartTime = moment - 0.01;
    s.api->AddInfo(caption, {cp(u"(таймер)"), threeQuestions(), cp(u"хорошо")});
    // The open table still shows the state from before AddInfo, so it has to be read again. The
    // count of 1 shows that the end of an attempt updates its start record instead of adding
    // another.
    TDBData::reopen(check.TestsTable);
    QCOMPARE(check.TestsTable.RecordCount(), 1);
    TFileTable &t = check.TestsTable;
    QCOMPARE(t.FieldByName("Caption").asString(), caption + cp(u"(таймер)"));
    QCOMPARE(t.FieldByName("Questions").asInteger(), 3);
    QCOMPARE(t.FieldByName("Questions_right").asInteger(), 1);
    QCOMPARE(t.FieldByName("Questions_prop").asInteger(), 1);
    QCOMPARE(t.FieldByName("Balls").asInteger(), 2);
    QCOMPARE(t.FieldByName("Mark").asString(), cp(u"хорошо"));
    QCOMPARE(t.FieldByName("Time_start").asDateTime(), s.user.StartTime);
    QVector<DetailsEntry> expected;
    for (const TShowQuestionsItem &item : threeQuestions())
        expected.append(detailsEntryOf(item));
    QCOMPARE(decodeDetails(t.FieldByName("Details").asBlob()), expected);
    QVERIFY(s.prompts.messages.isEmpty());
}

// With ids 1, 2 and 4 taken, the new attempt gets 3 and not 5, the same rule smallestUnusedNumber
// follows.
void TestResultsDatabase::attemptNumberFillsGap()
{
    Setup s;
    s.addAttempt(1, "a", 1);
    s.addAttempt(2, "b", 1);
    s.addAttempt(4, "c", 1);
    s.api->RegisterInfo("Test");
    QCOMPARE(s.user.TestId, 3);
}

void TestResultsDatabase::logRecordsOfAnAttempt()
{
    Setup s;
    s.api->RegisterInfo("Test");
    const QStringList start = logDescriptions("UUserAPI");
    // The first three lines come from the PrepareDB call in Setup's constructor. After them the
    // file step encloses the database step, which prepares the database once more, so the END
    // lines appear in reverse order.
    const QStringList expectedStart{"INIT Prepare DB", "Hint> " + s.dbDir, "END INIT Prepare DB",
                                    "INIT Register Info In File", "INIT Register Info In DB", "INIT Prepare DB",
                                    "Hint> " + s.dbDir, "END INIT Prepare DB", "END INIT Register Info In DB",
                                    "END INIT Register Info In File"};
    QCOMPARE(start, expectedStart);
    s.api->AddInfo("Test", {{}, threeQuestions(), "5"});
    // Skips the lines already compared. At the end of an attempt the file step is closed before
    // the database step begins, unlike at the start, where one is nested in the other.
    const QStringList end = logDescriptions("UUserAPI").mid(start.size());
    const QStringList expectedEnd{"INIT Add info in File", "END INIT Add info in File", "INIT Add info in DB",
                                  "INIT Prepare DB", "Hint> " + s.dbDir, "END INIT Prepare DB",
                                  "END INIT Add info in DB"};
    QCOMPARE(end, expectedEnd);
    QCOMPARE(logDescriptions("UDBData"), QStringList{"CREATE"});
}

void TestResultsDatabase::interruptedAttemptStaysUnfinished()
{
    Setup s;
    s.api->RegisterInfo("Test");
    // Tester is closed here; another one finishes its own attempt meanwhile.
    TTestUser other;
    other.UserId = s.user.UserId;
    FakePrompts prompts;
    TDBData data;
    // This second tester works on the same database folder but dumps no files, so it needs no data
    // folder. Record 1 still exists, so its attempt gets number 2 and must leave record 1 alone.
    TUserAPI api(data, other, prompts, {s.dbDir, false, {}});
    api.RegisterInfo("Test");
    api.AddInfo("Test", {{}, threeQuestions(), "5"});
    QCOMPARE(other.TestId, 2);

    TFileTable &t = data.TestsTable;
    TDBData::reopen(t);
    QVERIFY(t.Locate("Id", 1));
    QCOMPARE(t.FieldByName("Caption").asString(), QByteArray("Test") + TUserAPI::unfinishedSuffix());
    QCOMPARE(t.FieldByName("Questions").asInteger(), 0);
    QVERIFY(t.FieldByName("Details").isNull());
}

void TestResultsDatabase::vanishedRecordIsReported()
{
    Setup s;
    s.api->RegisterInfo("Test");
    {
        const auto lock = s.data.lockFolder();
        TDBData::reopen(s.tests());
        QVERIFY(s.tests().Locate("Id", 1));
        s.tests().Delete();
        s.tests().SaveChanges();
    }
    s.api->AddInfo("Test", {{}, threeQuestions(), "5"});
    QCOMPARE(s.prompts.messages, QStringList{QStringLiteral("Ошибка дозаписи в БД.")});
    // Losing the database record must not lose the answers: the result file is still written as
    // finished, with all three entries.
    QFile file(s.dataDir + "f_1.dat");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ResultFileRecord record = readResultFile(file);
    QCOMPARE(int(record.Finished), 1);
    QCOMPARE(record.Entries.size(), 3);
}

// An attempt counts as found when the learner matches and the stored caption is the wanted one,
// either bare or followed by the timer or unfinished suffix.
void TestResultsDatabase::findTest_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("sameUser");
    QTest::addColumn<QByteArray>("wanted");
    QTest::addColumn<bool>("found");
    QTest::newRow("timed out") << cp(u"Физика(таймер)") << true << cp(u"Физика") << true;
    QTest::newRow("unfinished") << cp(u"Физика(Незавершенный тест)") << true << cp(u"Физика") << true;
    QTest::newRow("finished") << cp(u"Физика") << true << cp(u"Физика") << true;
    QTest::newRow("other learner") << cp(u"Физика") << false << cp(u"Физика") << false;
    QTest::newRow("other test") << cp(u"Химия") << true << cp(u"Физика") << false;
}

void TestResultsDatabase::findTest()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, sameUser);
    QFETCH(QByteArray, wanted);
    Setup s;
    // The id one above the learner's own stands for somebody else; the record only has to carry a
    // different User_Id.
    s.addAttempt(1, stored, sameUser ? s.user.UserId : s.user.UserId + 1);
    TDBData::reopen(s.tests());
    QTEST(s.api->FindTest(wanted), "found");
    const QStringList lines = logDescriptions("UUserAPI");
    QVERIFY(lines.contains("INIT FindTest " + cp1251::toUnicode(wanted)));
    QVERIFY(lines.contains("Hint> DB dir - " + s.dbDir));
    QCOMPARE(lines.last(), QStringLiteral("END INIT FindTest"));
}

void TestResultsDatabase::missingTablesAreReported()
{
    Setup s;
    QFile::remove(s.dbDir + "Tests.d");
    TDBData data;
    TTestUser user;
    FakePrompts prompts;
    // Sign-in would succeed with this user, so the false result below can come only from the
    // missing table.
    prompts.user = SignedInUser{"x", 1};
    TUserAPI api(data, user, prompts, {s.dbDir, true, s.dataDir});
    QVERIFY(!api.RegisterUser());
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("Невозможно подготовить базу данных к работе")});
    QVERIFY(logDescriptions("UUserAPI").contains("ERROR can't find data files"));
    QVERIFY(!data.TestsTable.Active());
}

void TestResultsDatabase::withoutDatabaseTheResultGoesToUnallocFile()
{
    Setup s;
    QFile::remove(s.dbDir + "Tests.d");
    // Takes the name the fixed random number leads to, so the later write has to find another one.
    writeFile(s.dataDir + "unalloc7.dat", "an older run");
    TDBData data;
    TTestUser user;
    user.UserId = 5;
    FakePrompts prompts;
    TUserAPI api(data, user, prompts, {s.dbDir, true, s.dataDir});
    // Gives 7 only when asked for a number below 1000, so the name unalloc7 also shows which bound
    // was used to draw it.
    api.setRandom([](quint32 bound) { return bound == 1000 ? 7u : 0u; });
    api.RegisterInfo("Test");
    QCOMPARE(user.ResultFileName, QByteArray("unalloc7"));
    QCOMPARE(user.TestId, -1);
    // RegisterInfo has so far only chosen unalloc7. The clash with the older file is settled in
    // AddInfo, which writes to unalloc7[2] and stores that name back in the user.
    QVERIFY(!QFileInfo::exists(s.dataDir + "unalloc7[2].dat"));
    api.AddInfo("Test", {{}, threeQuestions(), "5"});
    // One message from RegisterInfo and one from AddInfo, as each tries the database on its own.
    QCOMPARE(prompts.messages, QStringList(2, QStringLiteral("Невозможно подготовить базу данных к работе")));
    QCOMPARE(readFile(s.dataDir + "unalloc7.dat"), QByteArray("an older run"));
    QCOMPARE(user.ResultFileName, QByteArray("unalloc7[2]"));
    QFile file(s.dataDir + "unalloc7[2].dat");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ResultFileRecord record = readResultFile(file);
    QCOMPARE(int(record.Finished), 1);
    QCOMPARE(record.TestId, -1);
    QCOMPARE(record.UserId, 5);
    QCOMPARE(record.Entries.size(), 3);
}

void TestResultsDatabase::registerUser()
{
    Setup s;
    s.prompts.user = SignedInUser{cp(u"Сидорова Анна"), 12};
    QVERIFY(s.api->RegisterUser());
    QCOMPARE(s.user.Name, cp(u"Сидорова Анна"));
    QCOMPARE(s.user.UserId, 12);
    // An empty optional stands for a sign-in that gave no user. RegisterUser then returns false
    // and keeps the user of the earlier sign-in, here 12.
    s.prompts.user.reset();
    QVERIFY(!s.api->RegisterUser());
    QCOMPARE(s.user.UserId, 12);
}

void TestResultsDatabase::groupNameOfLearner()
{
    Setup s;
    QCOMPARE(s.api->GetGroupNameByUserId(s.user.UserId), cp(u"10А"));
    QCOMPARE(s.api->GetGroupNameByUserId(99), QByteArray());
}

void TestResultsDatabase::dumpDataOffWritesNoFile()
{
    // Without the dump the attempt is still recorded in the database, which is where TestId 1
    // comes from.
    Setup s(false);
    s.api->RegisterInfo("Test");
    s.api->AddInfo("Test", {{}, threeQuestions(), "5"});
    QVERIFY(QDir(s.dataDir).isEmpty());
    QCOMPARE(s.user.TestId, 1);
}

void TestResultsDatabase::adminLookups()
{
    Setup s;
    TDBData data;
    AdminDatabase admin(data, s.dbDir);
    QVERIFY(admin.PrepareDB());
    const qint32 second = addGroup(data, cp(u"11Б"));
    const qint32 learner = addLearner(data, cp(u"Орлова Ольга"), EmptyPasswordDigest(), second, 45000.0);
    // The look-ups below are made on freshly loaded tables, after the group and the learner were
    // added.
    admin.ReloadTables();
    // The name is asked for in lower case but stored with a capital, so the look-up ignores case
    // for Cyrillic letters too. An unknown name or id gives -1, or an empty string where a name is
    // returned.
    QCOMPARE(admin.GetGroupIdByName(cp(u"11б")), second);
    QCOMPARE(admin.GetGroupIdByName("none"), -1);
    QCOMPARE(admin.GetGroupNameById(second), cp(u"11Б"));
    QCOMPARE(admin.GetGroupNameById(77), QByteArray());
    QCOMPARE(admin.GetUserNameById(learner), cp(u"Орлова Ольга"));
    QCOMPARE(admin.GetGroupIdByUserId(learner), second);
    QCOMPARE(admin.GetGroupIdByUserId(77), -1);
    // The user look-ups see only what the display filter lets through.
    data.UsersTable.OnFilterRecord = [&](TFileTable &t) { return t.FieldByName("Group_Id").asInteger() != second; };
    data.UsersTable.setFiltered(true);
    QCOMPARE(admin.GetUserNameById(learner), QByteArray());
    QCOMPARE(admin.GetGroupIdByUserId(learner), -1);

    TDBData missing;
    AdminDatabase nowhere(missing, s.dir.filePath("none/"));
    QVERIFY(!nowhere.PrepareDB());
}

void TestResultsDatabase::groupIdOrNewAddsAGroupOnce()
{
    Setup s;
    TDBData data;
    AdminDatabase admin(data, s.dbDir);
    QVERIFY(admin.PrepareDB());
    const qint32 existing = addGroup(data, cp(u"11Б"));
    // A name that differs only in case finds the existing group, so no second one is added.
    QCOMPARE(groupIdOrNew(data, cp(u"11б")), existing);
    const qint32 added = groupIdOrNew(data, cp(u"12В"));
    QVERIFY(added != existing);
    QCOMPARE(groupIdOrNew(data, cp(u"12В")), added);
    TDBData::reopen(data.GroupsTable);
    // The fixture's own group, 11Б and 12В.
    QCOMPARE(data.GroupsTable.AllIntegerValues(QStringLiteral("Id")).size(), qsizetype(3));
}

void TestResultsDatabase::heldLockMakesOthersWait()
{
    QTemporaryDir dir;
    // Locks exclude each other even within one process: the second attempt gives up after its 50
    // ms and names the folder in its error.
    FolderLock held(dir.path());
    try {
        FolderLock second(dir.path(), 50);
        QFAIL("a held lock was taken twice");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.message().contains(dir.path()));
    }
}

// Why a lock can't be taken is a named message, so a language file translates it.
void TestResultsDatabase::lockFailuresSpeakTheLanguage()
{
    // Puts the message's own name in front of each text, so a message that was built without the
    // table of texts would lack the prefix.
    storeStrRes().translate([](const QString &name, const QString &text) { return name + QLatin1Char(' ') + text; });
    QTemporaryDir dir;
    FolderLock held(dir.path());
    QString message;
    try {
        FolderLock second(dir.path(), 50);
    } catch (const EDatabaseError &e) {
        message = e.message();
    }
    // Has to come before the comparison: the expected text is built from the built-in wording, and
    // a failed QCOMPARE leaves the method at once, which would keep the changed texts for later
    // tests.
    storeStrRes().restoreBuiltIn();
    QCOMPARE(message, (QStringLiteral("sLockedByOther ") + storeText("sLockedByOther")).arg(dir.path()));
}

void TestResultsDatabase::staleLockIsRecovered()
{
    QTemporaryDir dir;
    // The lock of a program of this computer that no longer runs.
    writeFile(FolderLock::lockFilePath(dir.path()),
              "999999999\nkelvra\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    FolderLock lock(dir.path(), 2000);
    QVERIFY(QFileInfo::exists(FolderLock::lockFilePath(dir.path())));
}

void TestResultsDatabase::abandonedEmptyLockIsRecovered()
{
    QTemporaryDir dir;
    const QString path = FolderLock::lockFilePath(dir.path());
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // Ten seconds of age keep the file from looking like one that another program has just created
    // and not yet filled in.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-10);
    QVERIFY(empty.setFileTime(old, QFileDevice::FileModificationTime));
    // While some program holds it, the empty file is a live lock.
    QVERIFY(::flock(empty.handle(), LOCK_EX | LOCK_NB) == 0);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FolderLock(dir.path(), 300));
    empty.close();
    // Left behind by a killed program: taken well before the stale time has passed.
    FolderLock lock(dir.path(), FolderLock::kStaleMs / 6);
    // The new holder has written its own details into the file, so it is no longer empty.
    QVERIFY(QFileInfo(path).size() > 0);
}

void TestResultsDatabase::newAttemptIsAppendedInPlace()
{
    Setup s;
    s.addAttempt(1, "first", 1);
    // A reader that holds the file open reads the new table through it: the old bytes stay
    // where they were, the new record follows them, and the header counts it.
    QFile held(s.dbDir + "Tests.d");
    // Opened before the second attempt is saved. Had the save put a new file in place of the old
    // one, this handle would still read the old bytes and the count below would be 1.
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QByteArray before = readFile(s.dbDir + "Tests.d");
    s.addAttempt(2, "second", 1);
    const QByteArray after = held.readAll();
    // The first nine bytes are left out because they change with each append: the file size is
    // stored at offset 0 and the record count at offset 5, four bytes each, little-endian. From
    // offset 9 on, the old content must be the same byte for byte.
    QCOMPARE(after.mid(9, before.size() - 9), before.mid(9));
    QCOMPARE(qFromLittleEndian<qint32>(after.constData()), after.size());
    QCOMPARE(qFromLittleEndian<qint32>(after.constData() + 5), 2);
    TableStore read;
    QVERIFY(readTableImage(after, read).ok);
    // Neither a lock file nor a temporary file may remain once the attempts are saved; entryList
    // sorts by name, so the order is fixed.
    const QStringList leftovers = QDir(s.dbDir).entryList(QDir::Files);
    QCOMPARE(leftovers, (QStringList{"Groups.d", "Tables.changes", "Tests.d", "Users.d"}));
}

KELVRA_REGISTER_TEST(TestResultsDatabase)
#include "tst_resultsdb.moc"
