/*
 * Tests both ends of the live view. On the tester's side a StatusWriter turns a Status into a JSON
 * file, rewrites it on a five-second beat and removes it a minute after the attempt ends. On the
 * teacher's side a Room reads the folder at each refresh and gives sorted rows and counts, marking
 * a row lost when its file has been quiet for 15 seconds. The two meet only through the folder,
 * and the tests move each side's clock by hand. A gate on file operations lets one test make
 * writing fail.
 */
#include "LiveClock.h"
#include "TestRunner.h"

#include "results/LiveStatus.h"
#include "store/FileIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace live;

namespace {

// The sequence is left alone because StatusWriter numbers what it writes itself. The state stays
// at its default, which other tests here rely on being answering.
Status status(const QString &station, qint32 attempt, const QString &group, const QString &learner)
{
    Status s;
    s.station = station;
    s.userId = 7;
    s.learner = learner;
    s.group = group;
    s.caption = QStringLiteral("Контрольная по физике");
    s.attempt = attempt;
    s.startedAt = QDateTime(QDate(2026, 12, 16), QTime(8, 55), Qt::UTC);
    s.question = 3;
    s.questions = 10;
    s.answered = 2;
    s.secondsLeft = 600;
    return s;
}

// A missing or locked file gives empty bytes, which fromJson turns down as no status.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Installs a gate for file operations and clears it when the scope ends, also when a failed check
// returns early. The gate is shared by all code that uses fileio, so one left behind would refuse
// operations in later tests. Clearing sets an empty gate and does not bring back an earlier one,
// so scopes must not be nested.
class GateScope
{
public:
    explicit GateScope(fileio::Gate gate) { fileio::setGate(std::move(gate)); }
    ~GateScope() { fileio::setGate({}); }
};

}  // namespace

// Holds no state of its own: each test makes its folder and clocks as local objects, so the tests
// can run in any order.
class TestLiveStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusRoundTrip();
    void damagedBytesAreNoStatus_data();
    void damagedBytesAreNoStatus();
    void stationNamesMakeSafeFileNames();
    void writerBeatsEveryFiveSecondsAndAtOnceWhenAsked();
    void endedAttemptIsWrittenAtOnceAndRemovedAMinuteLater();
    void writeFailureIsReportedOnceAndTheAttemptGoesOn_data();
    void writeFailureIsReportedOnceAndTheAttemptGoesOn();
    void rowIsLostAfterThreeQuietBeatsAndBackWhenItChanges();
    void fileSeenFirstIsJudgedByItsTime();
    void damagedFileIsShownLostBesideTheOthers_data();
    void damagedFileIsShownLostBesideTheOthers();
    void lostRowStaysUntilTheRegisterSaysTheAttemptEnded();
    void endedRowIsShownForAMinute();
    void rowsAreSortedByGroupAndNameAndCounted();
};

void TestLiveStatus::statusRoundTrip()
{
    Status s = status(QStringLiteral("room12-pc03"), 41, QStringLiteral("9Б"), QStringLiteral("Иванов Иван"));
    // status() does not set these four fields, so they get distinct values here; one forgotten in
    // the JSON would come back different.
    s.focusLosses = 2;
    s.secondsAway = 17;
    s.state = State::EndedByTeacher;
    s.sequence = 12;
    const std::optional<Status> back = fromJson(toJson(s));
    QVERIFY(back);
    QCOMPARE(back->station, s.station);
    QCOMPARE(back->userId, s.userId);
    QCOMPARE(back->learner, s.learner);
    QCOMPARE(back->group, s.group);
    QCOMPARE(back->caption, s.caption);
    QCOMPARE(back->attempt, s.attempt);
    QCOMPARE(back->startedAt, s.startedAt);
    QCOMPARE(back->question, 3);
    QCOMPARE(back->questions, 10);
    QCOMPARE(back->answered, 2);
    QCOMPARE(back->secondsLeft, 600);
    QCOMPARE(back->focusLosses, 2);
    QCOMPARE(back->secondsAway, 17);
    QCOMPARE(back->state, State::EndedByTeacher);
    QCOMPARE(back->sequence, 12);
}

void TestLiveStatus::damagedBytesAreNoStatus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << toJson(status("pc1", 1, "9Б", "Иванов")).left(40);
    QTest::newRow("an array") << QByteArray("[1,2,3]");
    // Works on the default state as it is written in JSON; if that word changed, nothing would be
    // replaced and the row would hold a valid status.
    QTest::newRow("unknown state") << toJson(status("pc1", 1, "9Б", "Иванов")).replace("answering", "sleeping");
    QTest::newRow("no station") << QByteArray(R"({"state":"answering","sequence":1})");
    // The length is given because the first byte is zero. Without it the text would end there and
    // the row would only repeat the empty one.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    // Has a station, a state and a sequence, so nothing but the length of the name is unusual;
    // 100000 bytes must be over the limit.
    QTest::newRow("too large") << QByteArray(R"({"station":")") + QByteArray(100000, 'a') +
                                      R"(","state":"answering","sequence":1})";
}

void TestLiveStatus::damagedBytesAreNoStatus()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!fromJson(bytes));
}

void TestLiveStatus::stationNamesMakeSafeFileNames()
{
    QCOMPARE(fileName(QStringLiteral("pc-03"), 41), QStringLiteral("pc-03-41.json"));
    // The two dots and the slash become three underscores, and the second slash and the space one
    // each. No separator survives, so a station name can't lead out of the folder.
    QCOMPARE(fileName(QStringLiteral("../x/y z"), 5), QStringLiteral("___x_y_z-5.json"));
    // Letters outside ASCII are kept. Attempt -1 brings its own minus sign, hence the double dash.
    QCOMPARE(fileName(QStringLiteral("класс-1"), -1), QStringLiteral("класс-1--1.json"));
}

void TestLiveStatus::writerBeatsEveryFiveSecondsAndAtOnceWhenAsked()
{
    QTemporaryDir dir;
    LiveClock clock;
    const QString folder = dir.path() + "/Live/";
    StatusWriter writer(folder, clock.clock(), [](const QString &) { QFAIL("no failure expected"); });
    const Status s = status("pc1", 3, "9Б", "Иванов");
    QVector<qint64> sequences;
    // The clock moves after the reading, so entry n of the list is the sequence number found in
    // the file n seconds after the start.
    for (int second = 0; second <= 12; ++second) {
        writer.beat(s);
        sequences.append(fromJson(readFile(writer.path()))->sequence);
        clock.pass(1);
    }
    // Written at 0, 5 and 10 s.
    QCOMPARE(sequences, (QVector<qint64>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3}));
    QCOMPARE(writer.path(), folder + "pc1-3.json");
    Status answered = s;
    answered.answered = 3;
    // The clock stands at 13 s, 3 s after the last beat, so beat() would not write yet; write()
    // does so at once and takes number 4.
    writer.write(answered);
    const std::optional<Status> now = fromJson(readFile(writer.path()));
    QCOMPARE(now->sequence, 4);
    QCOMPARE(now->answered, 3);
    // The next beat counts from the answer.
    clock.pass(4);
    writer.beat(s);
    QCOMPARE(writer.sequence(), 4);
    clock.pass(1);
    writer.beat(s);
    QCOMPARE(writer.sequence(), 5);
    // No new file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"pc1-3.json"});
}

void TestLiveStatus::endedAttemptIsWrittenAtOnceAndRemovedAMinuteLater()
{
    QTemporaryDir dir;
    LiveClock clock;
    StatusWriter writer(dir.path() + "/", clock.clock(), {});
    Status s = status("pc1", 3, "9Б", "Иванов");
    writer.beat(s);
    clock.pass(1);
    // One second after the first writing a beat is not due, but the change to an ended state is
    // written without waiting for it.
    s.state = State::TimedOut;
    writer.beat(s);
    QCOMPARE(fromJson(readFile(writer.path()))->state, State::TimedOut);
    QCOMPARE(writer.sequence(), 2);
    // 59 s after the end the file still stands, and the number is still 2: an ended attempt is not
    // written again on the beat.
    clock.pass(59);
    writer.beat(s);
    QVERIFY(QFile::exists(writer.path()));
    QCOMPARE(writer.sequence(), 2);
    // The full 60 s are reached, and this beat removes the file.
    clock.pass(1);
    writer.beat(s);
    QVERIFY(!QFile::exists(writer.path()));
    // Later beats with the same ended status must not bring the file back.
    clock.pass(10);
    writer.beat(s);
    QVERIFY(!QFile::exists(writer.path()));
}

void TestLiveStatus::writeFailureIsReportedOnceAndTheAttemptGoesOn_data()
{
    QTest::addColumn<bool>("refuseRename");
    QTest::newRow("the folder can't be made") << false;
    QTest::newRow("the rename is refused") << true;
}

void TestLiveStatus::writeFailureIsReportedOnceAndTheAttemptGoesOn()
{
    QFETCH(bool, refuseRename);
    QTemporaryDir dir;
    LiveClock clock;
    QString folder = dir.path() + "/Live/";
    if (!refuseRename) {
        // A file where the folder should be.
        writeFile(dir.path() + "/Live", "x");
    }
    // Only a rename in the second row is refused. In the first row the gate lets everything
    // through, and the plain file named Live is what keeps the folder from being made.
    GateScope gate([&](fileio::Operation op, const QByteArray &) {
        return !refuseRename || op != fileio::Operation::Rename;
    });
    QStringList failures;
    StatusWriter writer(folder, clock.clock(), [&](const QString &message) { failures.append(message); });
    // Thirty seconds hold six beats, at 0, 5, 10, 15, 20 and 25 s. Each of them fails, yet one
    // message comes out, while the sequence counts the failed tries and reaches 6.
    for (int second = 0; second < 30; ++second) {
        writer.beat(status("pc1", 3, "9Б", "Иванов"));
        clock.pass(1);
    }
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().contains("pc1-3.json"));
    QCOMPARE(writer.sequence(), 6);
    // After a refused rename the new file has to be cleaned up as well, so the folder is empty.
    if (refuseRename)
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void TestLiveStatus::rowIsLostAfterThreeQuietBeatsAndBackWhenItChanges()
{
    QTemporaryDir dir;
    LiveClock tester;
    LiveClock admin;
    admin.pass(-3600);  // the workstations' clocks disagree; each side keeps its own
    const QString folder = dir.path() + "/";
    StatusWriter writer(folder, tester.clock(), {});
    Room room(folder, admin.clock());
    const Status s = status("pc1", 3, "9Б", "Иванов");
    writer.beat(s);
    QCOMPARE(room.refresh().size(), 1);
    QVERIFY(!room.rows().first().lost);
    // The tester stops (frozen, cut off): polled every 3 s.
    for (int second = 3; second < 15; second += 3) {
        // Refreshes at 3, 6, 9 and 12 s see an unchanged file but less than three beats of
        // silence; the next one, at 15 s, makes the row lost.
        admin.pass(3);
        QVERIFY2(!room.refresh().first().lost, qPrintable(QString::number(second)));
    }
    admin.pass(3);
    QVERIFY(room.refresh().first().lost);
    QCOMPARE(room.counts().lost, 1);
    // The last status read still says answering, but a lost row is counted as lost alone.
    QCOMPARE(room.counts().answering, 0);
    // It comes back.
    tester.pass(20);
    writer.beat(s);
    admin.pass(3);
    QVERIFY(!room.refresh().first().lost);
    QCOMPARE(room.counts().answering, 1);
}

void TestLiveStatus::fileSeenFirstIsJudgedByItsTime()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    writeFile(folder + "pc1-3.json", toJson(status("pc1", 3, "9Б", "Иванов")));
    LiveClock admin;
    // The file system stamps the file with real time, so the room's clock is set from that stamp
    // and not left at its own start.
    admin.now = QFileInfo(folder + "pc1-3.json").lastModified();
    // 16 s is past the 15 s limit, so a room that has never seen the file before shows it lost on
    // its first refresh.
    admin.pass(16);
    Room late(folder, admin.clock());
    QVERIFY(late.refresh().first().lost);
    // A file's time ahead of this clock counts as now.
    admin.pass(-3600);
    Room early(folder, admin.clock());
    QVERIFY(!early.refresh().first().lost);
}

void TestLiveStatus::damagedFileIsShownLostBesideTheOthers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage");
    QTest::newRow("cut short") << toJson(status("pc9", 9, "9Б", "Петров")).left(30);
}

void TestLiveStatus::damagedFileIsShownLostBesideTheOthers()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    LiveClock clock;
    writeFile(folder + "pc9-9.json", bytes);
    StatusWriter writer(folder, clock.clock(), {});
    writer.beat(status("pc1", 3, "9Б", "Иванов"));
    Room room(folder, clock.clock());
    // Says that every attempt has ended, which would drop a lost row; a damaged one has to stay
    // all the same.
    room.setAttemptEnded([](qint32) { return true; });
    const QVector<Row> rows = room.refresh();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].status.learner, "Иванов");
    QVERIFY(!rows[0].lost);
    QVERIFY(rows[1].damaged);
    QVERIFY(rows[1].lost);
    // Nothing in the bytes can be trusted for a name, so the station shown is the file's name
    // without its ending.
    QCOMPARE(rows[1].status.station, "pc9-9");
    QCOMPARE(room.counts().lost, 1);
    QCOMPARE(room.counts().answering, 1);
}

void TestLiveStatus::lostRowStaysUntilTheRegisterSaysTheAttemptEnded()
{
    QTemporaryDir dir;
    LiveClock clock;
    const QString folder = dir.path() + "/";
    StatusWriter writer(folder, clock.clock(), {});
    writer.beat(status("pc1", 3, "9Б", "Иванов"));
    // Captured by reference below, so changing it later changes the register's answer for the same
    // room.
    bool ended = false;
    QVector<qint32> asked;
    Room room(folder, clock.clock());
    room.setAttemptEnded([&](qint32 attempt) {
        asked.append(attempt);
        return ended;
    });
    room.refresh();
    // The register is asked about lost rows only.
    QVERIFY(asked.isEmpty());
    // Far beyond 15 s, so the row is lost and the register is asked once, about attempt 3. It
    // answers no, and the row stays.
    clock.pass(600);
    QCOMPARE(room.refresh().size(), 1);
    QCOMPARE(asked, QVector<qint32>{3});
    ended = true;
    QCOMPARE(room.refresh().size(), 0);
}

void TestLiveStatus::endedRowIsShownForAMinute()
{
    QTemporaryDir dir;
    LiveClock clock;
    const QString folder = dir.path() + "/";
    Status s = status("pc1", 3, "9Б", "Иванов");
    s.state = State::Finished;
    // The tester that wrote it ended without removing it.
    StatusWriter(folder, clock.clock(), {}).write(s);
    Room room(folder, clock.clock());
    room.refresh();
    QCOMPARE(room.counts().finished, 1);
    // Long past the 15 s that make an answering row lost, but an ended attempt is expected to be
    // quiet and is not marked.
    clock.pass(59);
    QCOMPARE(room.refresh().size(), 1);
    QVERIFY(!room.rows().first().lost);
    clock.pass(1);
    QCOMPARE(room.refresh().size(), 0);
}

void TestLiveStatus::rowsAreSortedByGroupAndNameAndCounted()
{
    QTemporaryDir dir;
    LiveClock clock;
    const QString folder = dir.path() + "/";
    // Neither group nor learner can be read from this one, so it is sorted after all the others
    // and shown by its file name.
    writeFile(folder + "broken-1.json", "{");
    // Stations a and c have their group in different case, and c's learner starts with a small
    // letter. Compared by character code c would come after a; ignoring case puts both in one
    // group with c first.
    const QList<Status> statuses = {status("a", 1, "9Б", "Яковлев"), status("b", 2, "9А", "Сидоров"),
                                    status("c", 3, "9б", "андреев"), status("d", 4, "9А", "Борисов")};
    for (Status s : statuses) {
        if (s.station == "c")
            s.state = State::Finished;
        StatusWriter(folder, clock.clock(), {}).write(s);
    }
    Room room(folder, clock.clock());
    QStringList order;
    for (const Row &row : room.refresh())
        order.append(row.damaged ? row.file : row.status.learner);
    QCOMPARE(order, (QStringList{"Борисов", "Сидоров", "андреев", "Яковлев", "broken-1.json"}));
    // Stations a, b and d are answering, c has finished and the broken file is lost: five rows,
    // each counted once.
    QCOMPARE(room.counts().answering, 3);
    QCOMPARE(room.counts().finished, 1);
    QCOMPARE(room.counts().lost, 1);
}

KELVRA_REGISTER_TEST(TestLiveStatus)
#include "tst_livestatus.moc"
