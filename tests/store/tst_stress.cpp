/*
 * Puts load on one database folder through the db stress command and then checks the resulting
 * Tests.d from outside. runStress starts the command with four workers and collects its output,
 * figure picks single numbers out of that output, and tally counts what the table really holds.
 * The tests compare both views with the number of attempts asked for, so lost records and repeated
 * numbers show up as wrong totals.
 */
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "results/Details.h"

#include "results/UserApi.h"
#include "store/DBData.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A record that is neither marked unfinished nor holds exactly 10 questions counts in records
// alone, so finished plus unfinished can fall short of it. Fewer numbers than records means a
// repeated Id.
struct Tally {
    int finished = 0;
    int unfinished = 0;
    QSet<qint32> numbers;
    int records = 0;
};

// Reads Tests.d afresh and counts what is in it.
Tally tally(const QString &dbDir)
{
    TDBData data;
    // The path has to be set before Open, which reads the table from that folder.
    data.DB.setDatabasePath(dbDir);
    TFileTable &tests = data.TestsTable;
    tests.Open();
    Tally t;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        ++t.records;
        t.numbers.insert(tests.FieldByName("Id").asInteger());
        // The caption suffix is tested first, so an attempt that carries it is not counted as
        // finished whatever its question count.
        if (tests.FieldByName("Caption").asString().endsWith(TUserAPI::unfinishedSuffix())) {
            ++t.unfinished;
            if (tests.FieldByName("Questions").asInteger() != 0)
                qWarning("an unfinished attempt holds questions");
        } else if (tests.FieldByName("Questions").asInteger() == 10) {
            ++t.finished;
        }
    }
    return t;
}

// Finds the first line of the form "name: number". Matching from the line start keeps "finished"
// from hitting "unfinished: 3". A figure that is absent gives -1, so a check against 0 fails
// instead of passing by accident.
int figure(const QByteArray &output, const QByteArray &name)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).toInt();
    return -1;
}

// The attempts are per worker: 10 gives 4 * 10 = 40. Error output is merged in so that a failed
// check can print it. After a timeout of two minutes, or an abnormal exit, the result is -1.
int runStress(const QString &dbDir, int attempts, const QStringList &extra, QByteArray *output)
{
    QProcess kelvra;
    kelvra.setProcessChannelMode(QProcess::MergedChannels);
    kelvra.start(QStringLiteral(KELVRA_EXECUTABLE),
                 QStringList{"db", "stress", dbDir, "--workers", "4", "--attempts", QString::number(attempts)} + extra);
    if (!kelvra.waitForFinished(120000))
        return -1;
    *output = kelvra.readAll();
    return kelvra.exitStatus() == QProcess::NormalExit ? kelvra.exitCode() : -1;
}

}  // namespace

// Several processes record attempts in one folder at once, some of them killed midway.
class TestStress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentWorkersLoseNothing();
    void historyFillsASchoolYear();
};

void TestStress::concurrentWorkersLoseNothing()
{
    QTemporaryDir dir;
    const QString dbDir = dir.filePath("DB") + '/';
    QByteArray output;
    QCOMPARE(runStress(dbDir, 10, {}, &output), 0);
    Tally first = tally(dbDir);
    QCOMPARE(first.finished, 40);
    QCOMPARE(first.unfinished, 0);
    QSet<qint32> expected;
    for (qint32 id = 1; id <= 40; ++id)
        expected.insert(id);
    // With forty attempts, a number handed out twice would leave a gap in 1 to 40.
    QCOMPARE(first.numbers, expected);

    // Killed workers leave their current attempt unfinished; restarted, they finish the rest.
    // Meanwhile a reader that follows the journal and the change log reads the table over and
    // over and must always find it.
    QCOMPARE(runStress(dbDir, 25, {"--kill", "8", "--watch", dbDir}, &output), 0);
    // At least one kill and one read must have happened, otherwise the zeros expected below would
    // prove nothing.
    QVERIFY2(figure(output, "killed_workers") > 0, output.constData());
    QVERIFY2(figure(output, "watch_reads") > 0, output.constData());
    QCOMPARE(figure(output, "watch_missing"), 0);
    QCOMPARE(figure(output, "watch_unreadable"), 0);
    QCOMPARE(figure(output, "finished"), 100);
    const Tally second = tally(dbDir);
    // The 40 attempts of the first run plus 4 * 25 of the second. Unfinished leftovers come on top
    // and must have numbers of their own.
    QCOMPARE(second.finished, 140);
    QCOMPARE(second.records, 140 + second.unfinished);
    QCOMPARE(second.numbers.size(), second.records);
}

void TestStress::historyFillsASchoolYear()
{
    QTemporaryDir dir;
    const QString dbDir = dir.filePath("DB") + '/';
    QByteArray output;
    QCOMPARE(runStress(dbDir, 1, {"--history", "300"}, &output), 0);
    QCOMPARE(figure(output, "history"), 300);
    TFileTable tests(nullptr, dbDir + "Tests.d");
    tests.Open();
    // 300 history attempts and one from each of the four workers.
    QCOMPARE(tests.RecordCount(), 304);
    QSet<QByteArray> captions;
    QSet<qint32> numbers;
    int history = 0;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        numbers.insert(tests.FieldByName("Id").asInteger());
        const QVector<DetailsEntry> entries = decodeDetails(tests.FieldByName("Details").asBlob());
        // Holds for the workers' attempts too, so it stands before they are skipped by their
        // caption.
        QCOMPARE(tests.FieldByName("Questions").asInteger(), entries.size());
        if (tests.FieldByName("Caption").asString().startsWith(cp1251::fromUnicode(u"Нагрузка")))
            continue;
        ++history;
        captions.insert(tests.FieldByName("Caption").asString());
        QVERIFY(entries.size() >= 10 && entries.size() <= 30);
        int right = 0;
        // Adds one for each entry with any balls, not the balls themselves.
        for (const DetailsEntry &e : entries)
            right += e.Balls != 0;
        QCOMPARE(tests.FieldByName("Questions_right").asInteger(), right);
        QVERIFY(!tests.FieldByName("Mark").asString().isEmpty());
    }
    QCOMPARE(history, 300);
    QVERIFY(captions.size() > 1);
    QCOMPARE(numbers.size(), 304);
}

KELVRA_REGISTER_TEST(TestStress)
#include "tst_stress.moc"
