/*
 * Follows a teacher's command from end to end: newCommand builds it for one station and attempt,
 * issue puts it as a JSON file into the commands folder, and a CommandInbox polled by the tester
 * hands it over and lists it as applied. Other tests cover the trust rule that decides whether a
 * file counts, and removeSettled, which clears away commands that are done with. Time moves when a
 * test advances the shared clock, so a poll meant to read the folder again must come five seconds
 * after the last reading. Messages about refused files gather in a list that init empties.
 */
#include "LiveClock.h"
#include "TestRunner.h"

#include "results/LiveCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace live;

namespace {

// A status with just the fields these tests need. Station and attempt are the parameters because
// an inbox matches commands by that pair; the state stays at its default.
Status running(const QString &station, qint32 attempt)
{
    Status s;
    s.station = station;
    s.learner = QStringLiteral("Петров");
    s.attempt = attempt;
    s.secondsLeft = 600;
    return s;
}

Row rowOf(const Status &status)
{
    Row row;
    // The name is derived as for a real status file, so station pc1 with attempt 5 gives
    // pc1-5.json.
    row.file = fileName(status.station, status.attempt);
    row.status = status;
    return row;
}

// A QVERIFY that fails here marks the test failed but returns from this helper alone, so the
// caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An installed suite's rule with "may this user write it" answered by the test: the tests run
// as root, who may write anything.
teachers::Trust installedWith(const QSet<QString> &writable)
{
    teachers::Trust trust = teachers::Trust::installed();
    // The set is captured by value, so the rule stays valid after the caller's set is gone. Paths
    // are compared by their last part: cleanPath drops a trailing slash, without which fileName()
    // of ".../Commands/" would be empty and the folder would never match.
    trust.writableByMe = [writable](const QString &path) { return writable.contains(QFileInfo(QDir::cleanPath(path)).fileName()); };
    return trust;
}

}  // namespace

// Qt Test runs init before each test function and again before each row of a _data table, so rows
// share no folder and no refusals. The clock is not reset and carries its time from test to test,
// which is why the tests work with differences from m_clock.now and not with fixed times.
class TestLiveCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer destroys the former QTemporaryDir, which deletes its folder, so
        // commands issued by one test can't reach the next.
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = m_dir->path() + QStringLiteral("/DB/");
        m_folder = commandsFolderOf(m_db);
        // Tests compare the exact number of refusals, so messages kept from an earlier row would
        // break them.
        m_refusals.clear();
    }

    void commandsLiveBesideTheDatabaseFolder()
    {
        // The last part of the path is replaced whatever it is called: "DB" and "results" both
        // give way to "Commands", and the trailing slash stays.
        QCOMPARE(commandsFolderOf(QStringLiteral("/var/lib/kelvra-tester/DB/")),
                 QStringLiteral("/var/lib/kelvra-tester/Commands/"));
        QCOMPARE(commandsFolderOf(QStringLiteral("/mnt/school/results/")), QStringLiteral("/mnt/school/Commands/"));
    }

    void commandRoundTrip()
    {
        const Command sent = newCommand(running(QStringLiteral("pc1"), 5), CommandKind::AddTime, 10, m_clock.now);
        QVERIFY(!sent.id.isEmpty());
        // No argument names the issuer; newCommand has to find it itself.
        QVERIFY(!sent.issuedBy.isEmpty());
        const std::optional<Command> read = commandFromJson(toJson(sent));
        QVERIFY(read);
        QCOMPARE(read->id, sent.id);
        QCOMPARE(read->attempt, 5);
        QCOMPARE(read->station, QStringLiteral("pc1"));
        QCOMPARE(read->kind, CommandKind::AddTime);
        QCOMPARE(read->minutes, 10);
        QCOMPARE(read->issuedBy, sent.issuedBy);
        QCOMPARE(read->issuedAt, m_clock.now);
        // Minutes mean something for AddTime alone, so the 10 passed with End is dropped and 0 is
        // stored.
        const Command end = newCommand(running(QStringLiteral("pc1"), 5), CommandKind::End, 10, m_clock.now);
        QCOMPARE(end.minutes, 0);
        QCOMPARE(commandFromJson(toJson(end))->kind, CommandKind::End);
    }

    void notACommand_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("{\"id\":");
        QTest::newRow("an array") << QByteArray("[1]");
        // From here on the rows are well-formed JSON objects, so the parser must turn them down
        // for what they contain.
        QTest::newRow("no id") << QByteArray("{\"attempt\":5,\"station\":\"pc1\",\"command\":\"end\"}");
        QTest::newRow("unknown command") << QByteArray("{\"id\":\"a\",\"attempt\":5,\"station\":\"pc1\",\"command\":\"pass\"}");
        QTest::newRow("no attempt") << QByteArray("{\"id\":\"a\",\"station\":\"pc1\",\"command\":\"end\"}");
        // An end command carries no minutes, but add-time is nothing without them.
        QTest::newRow("no minutes") << QByteArray("{\"id\":\"a\",\"attempt\":5,\"station\":\"pc1\",\"command\":\"add-time\"}");
        // Time can be added but not taken away, so -10 makes the whole command invalid instead of
        // being cut to 0.
        QTest::newRow("minutes taken away")
            << QByteArray("{\"id\":\"a\",\"attempt\":5,\"station\":\"pc1\",\"command\":\"add-time\",\"minutes\":-10}");
        // The filler under "x" brings the file above 20000 bytes, so the size limit has to lie
        // below that.
        QTest::newRow("too large") << QByteArray("{\"id\":\"a\",\"attempt\":5,\"station\":\"pc1\",\"command\":\"end\",\"x\":\"") +
                                           QByteArray(20000, 'x') + QByteArray("\"}");
    }
    void notACommand()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!commandFromJson(bytes));
    }

    void appliedStatusRoundTrip()
    {
        Status s = running(QStringLiteral("pc1"), 5);
        // The entries differ in kind, minutes and time, so a mix-up between them would show in the
        // comparison of the whole list.
        s.applied = {{QStringLiteral("a"), CommandKind::AddTime, 10, m_clock.now},
                     {QStringLiteral("b"), CommandKind::End, 0, m_clock.now.addSecs(60)}};
        QCOMPARE(fromJson(toJson(s))->applied, s.applied);
        // An entry that is no applied command is left out, the status still counts.
        QByteArray bytes = toJson(s);
        // The quoted word is the kind of entry b. Renamed to an unknown kind, b is dropped on
        // reading and one of the two entries is left.
        bytes.replace("\"end\"", "\"pass\"");
        QCOMPARE(fromJson(bytes)->applied.size(), 1);
    }

    // Seen at every beat until the teacher's program removes it, applied once: also by a
    // tester started again on the same attempt, which reads what its status file reported.
    void appliedOnceAlsoAfterARestart()
    {
        const Status target = running(QStringLiteral("pc1"), 5);
        issue(m_folder, newCommand(target, CommandKind::AddTime, 10, m_clock.now));
        CommandInbox inbox = portableInbox(target);
        // The first poll of a new inbox reads the folder at once, without waiting for a beat.
        const QVector<Command> first = inbox.poll();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].minutes, 10);
        QCOMPARE(inbox.applied().size(), 1);
        QCOMPARE(inbox.applied()[0].at, m_clock.now);
        // A whole beat has to pass, or the empty result below could come from polling too early
        // and would prove nothing about the command being remembered.
        m_clock.pass(5);
        QVERIFY(inbox.poll().isEmpty());

        // Stands for the status file: the applied list goes through JSON and back, as it would for
        // a tester that reads its own last report.
        Status reported = target;
        reported.applied = inbox.applied();
        // The new inbox knows nothing of the first one. Without setApplied it would find the
        // add-time file still in the folder and grant the 10 minutes a second time.
        CommandInbox restarted = portableInbox(target);
        restarted.setApplied(fromJson(toJson(reported))->applied);
        QVERIFY(restarted.poll().isEmpty());
        m_clock.pass(5);
        issue(m_folder, newCommand(target, CommandKind::End, 0, m_clock.now));
        // The folder now holds both commands, yet just the new one is handed over, while applied()
        // lists the restored one and this one.
        const QVector<Command> second = restarted.poll();
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].kind, CommandKind::End);
        QCOMPARE(restarted.applied().size(), 2);
    }

    void readOnTheBeat()
    {
        const Status target = running(QStringLiteral("pc1"), 5);
        CommandInbox inbox = portableInbox(target);
        // Finds nothing, but this reading starts the five-second beat that the next two polls are
        // measured against.
        QVERIFY(inbox.poll().isEmpty());
        issue(m_folder, newCommand(target, CommandKind::AddTime, 3, m_clock.now));
        // At 4 s the command is already in the folder but the beat is not due; one more second
        // makes 5 and it is read.
        m_clock.pass(4);
        QVERIFY(inbox.poll().isEmpty());
        m_clock.pass(1);
        QCOMPARE(inbox.poll().size(), 1);
    }

    void commandsOfOtherAttemptsIgnored()
    {
        // Same station but another attempt, then the same attempt number at another station: both
        // have to match for a command to count.
        issue(m_folder, newCommand(running(QStringLiteral("pc1"), 6), CommandKind::End, 0, m_clock.now));
        issue(m_folder, newCommand(running(QStringLiteral("pc2"), 5), CommandKind::End, 0, m_clock.now));
        // The name starts with "5-" as command files of attempt 5 do, so the damaged file looks
        // like one for this inbox. It must be skipped without being applied.
        writeFile(m_folder + QStringLiteral("5-damaged.json"), "{\"id\":\"x\",");
        CommandInbox inbox = portableInbox(running(QStringLiteral("pc1"), 5));
        QVERIFY(inbox.poll().isEmpty());
        QVERIFY(inbox.applied().isEmpty());
        // An attempt the register did not record reads nothing.
        CommandInbox unrecorded = portableInbox(running(QStringLiteral("pc1"), -1));
        QVERIFY(unrecorded.poll().isEmpty());
    }

    // In an installed suite a command counts only where no learner could have written it.
    void learnerWritableCommandRefused_data()
    {
        // Names for which the rule answers "this user may write it". "file" stands for the
        // command's own file, whose name holds an id made at run time.
        QTest::addColumn<QStringList>("writable");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("teachers' folder") << QStringList() << false << false << true << QString();
        QTest::newRow("folder writable by the tester's user")
            << QStringList{QStringLiteral("Commands")} << false << false << false << QStringLiteral("may write");
        QTest::newRow("file writable by the tester's user")
            << QStringList{QStringLiteral("file")} << false << false << false << QStringLiteral("may write");
        QTest::newRow("file of another owner and group")
            << QStringList() << true << false << false << QStringLiteral("belongs neither");
        QTest::newRow("a link") << QStringList() << false << true << false << QStringLiteral("a link");
    }
    void learnerWritableCommandRefused()
    {
        QFETCH(QStringList, writable);
        QFETCH(bool, otherOwner);
        QFETCH(bool, link);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        const Status target = running(QStringLiteral("pc1"), 5);
        Command command = newCommand(target, CommandKind::AddTime, 10, m_clock.now);
        issue(m_folder, command);
        const QString file = m_folder + QStringLiteral("5-") + command.id + QStringLiteral(".json");
        QVERIFY(QFileInfo::exists(file));
        // The real file moves out of the folder and a link takes its place. Its content still
        // reads as a valid command, so the link itself must be the reason for refusing it.
        if (link) {
            QVERIFY(QFile::rename(file, m_dir->path() + QStringLiteral("/elsewhere.json")));
            QVERIFY(QFile::link(m_dir->path() + QStringLiteral("/elsewhere.json"), file));
        }
        // Giving a file to another owner needs root, so this row fails for an ordinary user.
        if (otherOwner)
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        QSet<QString> names;
        for (const QString &name : writable)
            names.insert(name == QStringLiteral("file") ? QFileInfo(file).fileName() : name);

        CommandInbox inbox(m_folder, target.station, target.attempt, installedWith(names), m_clock.clock(),
                           [this](const QString &message) { m_refusals.append(message); });
        QCOMPARE(inbox.poll().size(), accepted ? 1 : 0);
        // Makes the second poll read the folder again: an accepted command is then known as
        // applied, and a refused one is refused again without a second message.
        m_clock.pass(5);
        QVERIFY(inbox.poll().isEmpty());
        // Refused once, said once; the status tells the teacher why at every beat.
        QCOMPARE(m_refusals.size(), accepted ? 0 : 1);
        if (!accepted)
            QVERIFY2(m_refusals.first().contains(reason), qPrintable(m_refusals.first()));
        // The message went out once, but refusal() still returns it after the second reading.
        QCOMPARE(inbox.refusal(), accepted ? QString() : m_refusals.first());
    }

    // The installed rule as the tester runs it: a folder anyone may write is this user's too.
    void installedRuleRefusesAFolderThisUserMayWrite()
    {
        const Status target = running(QStringLiteral("pc1"), 5);
        issue(m_folder, newCommand(target, CommandKind::End, 0, m_clock.now));
        // Qt's flags take one hex digit each for owner, current user, group and others, so 0x7777
        // gives everyone read, write and execute. 0x7755 below takes writing away from group and
        // others.
        QVERIFY(QFile::setPermissions(m_folder, QFileDevice::Permissions(0x7777)));
        CommandInbox inbox(m_folder, target.station, target.attempt, teachers::Trust::installed(), m_clock.clock(),
                           [this](const QString &message) { m_refusals.append(message); });
        QVERIFY(inbox.poll().isEmpty());
        QCOMPARE(m_refusals.size(), 1);
        QVERIFY(m_refusals.first().contains(QStringLiteral("may write")));
        QCOMPARE(inbox.refusal(), m_refusals.first());
        // Mended by the teacher: the next reading takes the command and refuses nothing.
        QVERIFY(QFile::setPermissions(m_folder, QFileDevice::Permissions(0x7755)));
        // The test may run as root, who can write to any folder, so both questions are answered
        // here in place of the system.
        teachers::Trust mended = teachers::Trust::installed();
        mended.writableByMe = [](const QString &) { return false; };
        mended.ownedByTeachers = [](const QString &) { return true; };
        CommandInbox again(m_folder, target.station, target.attempt, mended, m_clock.clock(), {});
        QCOMPARE(again.poll().size(), 1);
        QVERIFY(again.refusal().isEmpty());
    }

    void portableFolderAccepted()
    {
        const Status target = running(QStringLiteral("pc1"), 5);
        Command command = newCommand(target, CommandKind::End, 0, m_clock.now);
        issue(m_folder, command);
        // The same foreign owner that an installed suite refuses is accepted under the portable
        // rule.
        QCOMPARE(::chown(QFile::encodeName(m_folder + QStringLiteral("5-") + command.id + QStringLiteral(".json")).constData(),
                         65534, 65534),
                 0);
        QCOMPARE(portableInbox(target).poll().size(), 1);
        QVERIFY(m_refusals.isEmpty());
    }

    // The teacher's program removes a command once its tester reports it applied, or once the
    // room no longer shows its attempt; the others wait.
    void settledCommandsRemoved()
    {
        // Not const, because its applied list can be filled in only when the command's id is
        // known.
        Status pc1 = running(QStringLiteral("pc1"), 5);
        const Status pc2 = running(QStringLiteral("pc2"), 6);
        const Command applied = newCommand(pc1, CommandKind::AddTime, 10, m_clock.now);
        const Command waiting = newCommand(pc2, CommandKind::End, 0, m_clock.now.addSecs(1));
        const Command gone = newCommand(running(QStringLiteral("pc3"), 7), CommandKind::End, 0, m_clock.now);
        for (const Command &c : {applied, waiting, gone})
            issue(m_folder, c);
        pc1.applied = {{applied.id, applied.kind, applied.minutes, m_clock.now}};
        const QVector<Command> read = readCommands(m_folder);
        QCOMPARE(read.size(), 3);
        // Of the three, one is listed as applied in pc1's row and one belongs to pc3, which has no
        // row. The command for pc2 has a row that does not report it, so it alone stays.
        const QVector<Command> left = removeSettled(m_folder, read, {rowOf(pc1), rowOf(pc2)});
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].id, waiting.id);
        // Read again from disk, as the returned list alone would not show that the files are gone.
        const QVector<Command> onDisk = readCommands(m_folder);
        QCOMPARE(onDisk.size(), 1);
        QCOMPARE(onDisk[0].id, waiting.id);
    }

    void acceptsCommandsOnlyWhileRunning_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("accepts");
        // The one row that is accepted. Each row below changes a single value of it: the state,
        // the attempt number or the damaged flag.
        QTest::newRow("answering") << 5 << int(State::Answering) << false << true;
        QTest::newRow("finished") << 5 << int(State::Finished) << false << false;
        QTest::newRow("timed out") << 5 << int(State::TimedOut) << false << false;
        QTest::newRow("not recorded") << -1 << int(State::Answering) << false << false;
        QTest::newRow("damaged status") << 5 << int(State::Answering) << true << false;
    }
    void acceptsCommandsOnlyWhileRunning()
    {
        QFETCH(int, attempt);
        QFETCH(int, state);
        QFETCH(bool, damaged);
        QFETCH(bool, accepts);
        Row row = rowOf(running(QStringLiteral("pc1"), attempt));
        row.status.state = State(state);
        // The status beside the flag is complete and still answering, so acceptsCommands has to
        // look at the flag itself.
        row.damaged = damaged;
        QCOMPARE(acceptsCommands(row), accepts);
    }

private:
    // Each call gives an inbox that has applied nothing yet, which is how the tests stand in for a
    // restarted tester. The callback holds this, so an inbox must not outlive the test object.
    CommandInbox portableInbox(const Status &target)
    {
        return CommandInbox(m_folder, target.station, target.attempt, teachers::Trust::portable(), m_clock.clock(),
                            [this](const QString &message) { m_refusals.append(message); });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    QString m_folder;
    // Inboxes get their time through clock(), so pass() also moves it for inboxes that already
    // exist.
    LiveClock m_clock;
    QStringList m_refusals;
};

KELVRA_REGISTER_TEST(TestLiveCommands)
#include "tst_livecommands.moc"
