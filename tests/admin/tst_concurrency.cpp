/*
 * Checks that the administrator's changes to the register and writes by others to the same folder
 * do not overwrite each other. One test runs a separate process with many workers recording
 * attempts while RegisterEditor adds and deletes groups and learners in a loop, then compares the
 * files with the names that should have survived. The other slips a foreign write in between the
 * editor's read and its write. Both judge the outcome through readContents, which opens the tables
 * anew instead of relying on what the editor holds in memory.
 */
#include "AdminFixtures.h"
#include "ForeignWrite.h"
#include "TestRunner.h"

#include "admin/core/RegisterEditor.h"
#include "results/RegisterTables.h"

#include "store/FileIo.h"
#include "store/ResultsSchema.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace admin;
using namespace adminfixtures;

namespace {

constexpr int kWorkers = 8;
constexpr int kAttempts = 25;
// The loop runs at least this many rounds even if the workers finish early, so deletion of an
// earlier group is exercised twice, in rounds 1 and 3. The upper bound ends the loop if the
// process keeps running.
constexpr int kMinRounds = 4;
constexpr int kMaxRounds = 300;

// Reads a figure from a line of the form "name: number", so "finished: 200" gives 200. The result
// is -1 when no line has the name, which cannot be mistaken for an expected count of 0.
int figure(const QByteArray &output, const QByteArray &name)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).toInt();
    return -1;
}

// What a program reading the files afresh finds.
struct Contents {
    // Being sets, these hold distinct names only: the final size checks work because the names
    // made in each round carry the round number.
    QSet<QString> groups;
    QSet<QString> learners;
    QSet<QString> captions;
};

Contents readContents(const QString &dbDir)
{
    TDBData data;
    data.DB.setDatabasePath(dbDir);
    data.GroupsTable.Open();
    data.UsersTable.Open();
    data.TestsTable.Open();
    Contents c;
    for (const GroupRecord &group : readGroups(data.GroupsTable))
        c.groups.insert(cp1251::toUnicode(group.Name));
    for (const UserRecord &user : readUsers(data.UsersTable))
        c.learners.insert(cp1251::toUnicode(user.Name));
    TFileTable &tests = data.TestsTable;
    for (tests.First(); !tests.Eof(); tests.Next())
        c.captions.insert(cp1251::toUnicode(tests.FieldByName("Caption").asString()));
    return c;
}

}  // namespace

// The administrator edits the register while testers record attempts in the same folder.
class TestConcurrency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adminChangesWhileTestersRecord();
    void changeIsRedoneAfterAForeignWrite();
};

void TestConcurrency::adminChangesWhileTestersRecord()
{
    Database db;
    QProcess kelvra;
    // Error output is merged into the same stream, so the failure message built from readAll()
    // shows it too.
    kelvra.setProcessChannelMode(QProcess::MergedChannels);
    kelvra.start(QStringLiteral(KELVRA_EXECUTABLE),
                 {"db", "stress", db.dbDir, "--workers", QString::number(kWorkers), "--attempts",
                  QString::number(kAttempts)});
    QVERIFY(kelvra.waitForStarted());

    RegisterEditor editor(*db.database);
    Contents expected;
    QSet<QString> removed;
    qint32 previousGroup = -1;
    QStringList previousGroupContents;
    int round = 0;
    for (; round < kMaxRounds && (round < kMinRounds || kelvra.state() != QProcess::NotRunning); ++round) {
        const QString group = QStringLiteral("Админ-группа %1").arg(round);
        qint32 groupId = -1;
        QCOMPARE(editor.addGroup({group, {}}, &groupId), GroupResult::Done);
        const QString kept = QStringLiteral("Остаётся %1").arg(round);
        const QString leaving = QStringLiteral("Уходит %1").arg(round);
        qint32 keptId = -1, leavingId = -1;
        QCOMPARE(editor.addUser({groupId, kept, {}, {}}, &keptId), UserResult::Done);
        QCOMPARE(editor.addUser({groupId, leaving, {}, {}}, &leavingId), UserResult::Done);
        const QString keptAttempt = QStringLiteral("Попытка %1").arg(kept);
        const QString leavingAttempt = QStringLiteral("Попытка %1").arg(leaving);
        // Both learners get an attempt so that deleting one shows two things: the attempt of the
        // deleted learner goes with it, and that of the other stays.
        db.attempt(keptId, keptAttempt);
        db.attempt(leavingId, leavingAttempt);
        QVERIFY(editor.deleteUser(leavingId));
        expected.groups.insert(group);
        expected.learners.insert(kept);
        expected.captions.insert(keptAttempt);
        removed << leaving << leavingAttempt;
        // Every other round the group of the round before goes, with its learner and attempt.
        if (round % 2 == 1) {
            // Round 1 removes the group of round 0, round 3 that of round 2, and so on. The
            // initial -1 is never passed, since round 0 is even.
            QVERIFY(editor.deleteGroup(previousGroup));
            for (const QString &item : std::as_const(previousGroupContents)) {
                expected.groups.remove(item);
                expected.learners.remove(item);
                expected.captions.remove(item);
                removed.insert(item);
            }
        }
        previousGroup = groupId;
        previousGroupContents = {group, kept, keptAttempt};
        // No event loop runs here, so QProcess gets a chance to take in output and notice the end
        // of the process only in such a call. Without it state() would stay at Running and the
        // loop would go on to kMaxRounds.
        kelvra.waitForFinished(0);
    }
    // waitForFinished returns false for a process that has already ended, hence the check of the
    // state first. The limit is three minutes.
    if (kelvra.state() != QProcess::NotRunning)
        QVERIFY(kelvra.waitForFinished(180000));
    const QByteArray output = kelvra.readAll();
    QVERIFY2(kelvra.exitCode() == 0, output.constData());
    QCOMPARE(figure(output, "finished"), kWorkers * kAttempts);
    QCOMPARE(figure(output, "missing"), 0);
    qInfo("%d rounds of the administrator's changes while %d testers recorded %d attempts", round, kWorkers,
          kWorkers * kAttempts);

    const Contents found = readContents(db.dbDir);
    QVERIFY(found.groups.contains(expected.groups));
    QVERIFY(found.learners.contains(expected.learners));
    QVERIFY(found.captions.contains(expected.captions));
    for (const QString &item : std::as_const(removed))
        QVERIFY2(!found.groups.contains(item) && !found.learners.contains(item) && !found.captions.contains(item),
                 qPrintable(item));
    // Besides the stress run's own group, learner and attempts nothing else is there.
    QCOMPARE(found.groups.size(), expected.groups.size() + 1);
    QCOMPARE(found.learners.size(), expected.learners.size() + 1);
    // The workers' 8 × 25 = 200 attempts must all have different captions to add 200 to a set. A
    // lost attempt, or a deleted one that came back, changes the total.
    QCOMPARE(found.captions.size(), expected.captions.size() + kWorkers * kAttempts);
}

void TestConcurrency::changeIsRedoneAfterAForeignWrite()
{
    Database db;
    const QString groupsPath = db.dbDir + schema::kGroupsTable;
    // The Windows edition, which takes no lock, adds a group just after the administrator's
    // program has read the table and before it writes.
    const QByteArray other = foreign::tableWithOneMore(groupsPath, [](TFileTable &t) {
        t.FieldByName("Id").setInteger(90);
        t.FieldByName("Name").setString(cp1251::fromUnicode(u"Чужая"));
    });
    QVERIFY(!other.isEmpty());
    foreign::GateScope gate(foreign::writesJustBefore(groupsPath, other));
    RegisterEditor editor(*db.database);
    // Writing back the table as first read would drop the foreign group. The editor has to notice
    // the changed file and apply its addition to the new contents, so that both groups are present
    // afterwards.
    const GroupResult result = editor.addGroup({QStringLiteral("Новая"), {}});
    QCOMPARE(result, GroupResult::Done);
    const Contents after = readContents(db.dbDir);
    QVERIFY(after.groups.contains(QStringLiteral("Чужая")));
    QVERIFY(after.groups.contains(QStringLiteral("Новая")));
}

KELVRA_REGISTER_TEST(TestConcurrency)
#include "tst_concurrency.moc"
