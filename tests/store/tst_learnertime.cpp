/*
 * Exercises the extra time kept by number and the two records kept per attempt, signals and time
 * allowed, all stored as table files in a database folder. Each test that touches files builds its
 * own temporary folder, so the tests share no state and do not depend on their order. The storage
 * tests write, read back by number and check that neighbouring records survive. A missing file or
 * record has to come back as an empty optional, while an unreadable table has to throw. The
 * remaining tests are fed by data rows and check the limit arithmetic and the display texts
 * without any files.
 */
#include "TestRunner.h"

#include "common/DateTime.h"
#include "results/AttemptSignals.h"
#include "results/LearnerTime.h"
#include "store/ResultsSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using learnertime::ExtraTime;

namespace {

// Gives the raw content for before-and-after comparisons. A file that cannot be opened yields the
// same empty array as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestLearnerTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setChangedAndRemovedBesideTheThreeTables();
    void missingTableMeansNoExtraTime();
    void damagedTableIsAnError();
    // QtTest pairs this slot with extendedLimit by the _data suffix: it runs first, then the test
    // body runs once per row.
    void extendedLimit_data();
    void extendedLimit();
};

void TestLearnerTime::setChangedAndRemovedBesideTheThreeTables()
{
    QTemporaryDir dir;
    // The trailing slash matters, because table names are appended to this string directly.
    const QString db = dir.path() + "/DB/";
    schema::createDatabase(db);
    QMap<QString, QByteArray> before;
    // The snapshot has to be taken after the database is created and before the first write, or
    // the final comparison would prove nothing.
    for (const QString &table : schema::kTables)
        before[table] = bytesOf(db + table);
    const ExtraTime half{50, 0, "ПМПК, приказ 12"};
    learnertime::write(db, 7, half);
    learnertime::write(db, 9, ExtraTime{0, 20, {}});
    QCOMPARE(learnertime::read(db, 7), half);
    QCOMPARE(learnertime::read(db, 9)->minutes, 20);
    QVERIFY(!learnertime::read(db, 8));
    // A second write for the same number replaces the record: the percent read back is 25, not 50
    // and not the sum 75.
    learnertime::write(db, 7, ExtraTime{25, 0, "завуч"});
    QCOMPARE(learnertime::read(db, 7)->percent, 25);
    learnertime::write(db, 7, std::nullopt);
    QVERIFY(!learnertime::read(db, 7));
    // Removing the record of 7 must leave the one of 9 in the same table.
    QCOMPARE(learnertime::read(db, 9)->minutes, 20);
    // Removing what is not there changes nothing.
    learnertime::write(db, 8, std::nullopt);
    // The register's own tables are not touched.
    for (const QString &table : schema::kTables)
        QCOMPARE(bytesOf(db + table), before[table]);
}

void TestLearnerTime::missingTableMeansNoExtraTime()
{
    // No database is created here, so the table file does not exist; the read must give an empty
    // result instead of throwing.
    QTemporaryDir dir;
    QVERIFY(!learnertime::read(dir.path() + "/", 1));
}

void TestLearnerTime::damagedTableIsAnError()
{
    QTemporaryDir dir;
    QFile table(dir.path() + "/" + learnertime::kTable);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("not a table");
    // Closing flushes QFile's buffer, so the damaged bytes are on disk before the read opens the
    // file by its path.
    table.close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, learnertime::read(dir.path() + "/", 1));
}

void TestLearnerTime::extendedLimit_data()
{
    // Column types must match the QFETCH types exactly, hence the explicit qint64 casts in the
    // rows.
    QTest::addColumn<qint64>("limitSeconds");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("expectedSeconds");
    QTest::newRow("half again") << qint64(1200) << 50 << 0 << qint64(1800);
    // 10 minutes are 600 seconds, so 1200 + 600 = 1800, the same result as 50 percent of 1200
    // added in the row above.
    QTest::newRow("ten minutes") << qint64(1200) << 0 << 10 << qint64(1800);
    QTest::newRow("a third, rounded down") << qint64(100) << 33 << 0 << qint64(133);
    QTest::newRow("untimed stays untimed") << qint64(0) << 50 << 10 << qint64(0);
}

void TestLearnerTime::extendedLimit()
{
    QFETCH(qint64, limitSeconds);
    QFETCH(int, percent);
    QFETCH(int, minutes);
    QFETCH(qint64, expectedSeconds);
    // Zero stands for "no limit" and bypasses the conversion in both directions; other limits are
    // converted from seconds to a double and back.
    const double limit = limitSeconds == 0 ? 0 : datetime::fromSeconds(limitSeconds);
    const double extended = learnertime::extendedLimit(limit, ExtraTime{percent, minutes, {}});
    QCOMPARE(extended == 0 ? 0 : datetime::toSeconds(extended), expectedSeconds);
}

KELVRA_REGISTER_TEST(TestLearnerTime)

class TestAttemptSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptByAttemptNumberBesideTheThreeTables()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + "/DB/";
        schema::createDatabase(db);
        const QByteArray tests = bytesOf(db + schema::kTestsTable);
        QVERIFY(!attemptsignals::read(db, 5));
        attemptsignals::write(db, 5, {2, 40});
        // Zeros are a stored value, distinct from no record: attempt 6 reads back as {0, 0}, while
        // attempt 7, not written, reads back empty.
        attemptsignals::write(db, 6, {0, 0});
        QCOMPARE(attemptsignals::read(db, 5), (attemptsignals::Signals{2, 40}));
        QCOMPARE(attemptsignals::read(db, 6), (attemptsignals::Signals{0, 0}));
        attemptsignals::write(db, 5, {3, 41});
        QCOMPARE(attemptsignals::read(db, 5), (attemptsignals::Signals{3, 41}));
        QVERIFY(!attemptsignals::read(db, 7));
        // The whole-table read must agree with the single reads, with one entry per attempt
        // holding the latest values.
        QCOMPARE(attemptsignals::readAll(db),
                 (QHash<qint32, attemptsignals::Signals>{{5, {3, 41}}, {6, {0, 0}}}));
        QCOMPARE(bytesOf(db + schema::kTestsTable), tests);
    }

    void aDatabaseWithoutTheTablesHasNothingKept()
    {
        // A database of the Windows edition, or one older than these tables.
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
        schema::createDatabase(db);
        QVERIFY(!attemptsignals::read(db, 1));
        QVERIFY(attemptsignals::readAll(db).isEmpty());
        QVERIFY(!attemptsignals::readAllowed(db, 1));
        QVERIFY(!attemptsignals::addAllowedSeconds(db, 1, 600));
        // The refused addition must not leave a new time table behind.
        QVERIFY(!QFileInfo::exists(db + attemptsignals::kTimeTable));
    }

    void signalsKeptBeforeTheTimeTableStillRead()
    {
        // A signals table written before the time allowed was kept, and left as it was.
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
        schema::createDatabase(db);
        attemptsignals::write(db, 4, {1, 9});
        const QByteArray signalsTable = bytesOf(db + attemptsignals::kTable);
        // Attempt 5 has no signals to clear, so starting it must leave the signals table identical
        // byte for byte.
        attemptsignals::startAttempt(db, 5, {1800, 50, 2700});
        QCOMPARE(attemptsignals::read(db, 4), (attemptsignals::Signals{1, 9}));
        QCOMPARE(bytesOf(db + attemptsignals::kTable), signalsTable);
        QVERIFY(!attemptsignals::readAllowed(db, 4));
    }

    void aNumberGivenAgainStartsWithNothingOfTheOldAttempt()
    {
        // Attempt 6 was deleted after it ended; a new attempt gets its number.
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
        schema::createDatabase(db);
        attemptsignals::startAttempt(db, 6, {600, 0, 600});
        attemptsignals::write(db, 6, {4, 50});
        // A neighbour that has to survive when number 6 is started again.
        attemptsignals::write(db, 7, {1, 2});
        // Starting an attempt drops signals stored under its number and replaces its allowed time,
        // so {4, 50} must be gone and 1200 must stand in place of 600.
        attemptsignals::startAttempt(db, 6, {1200, 50, 1800});
        QVERIFY(!attemptsignals::read(db, 6));
        QCOMPARE(attemptsignals::readAllowed(db, 6), (attemptsignals::AllowedTime{1200, 50, 1800}));
        QCOMPARE(attemptsignals::read(db, 7), (attemptsignals::Signals{1, 2}));
    }

    void timeAllowedKeptAndGrown()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
        schema::createDatabase(db);
        // The values are the limit in seconds, the extra percent and the total allowed: 1800 plus
        // 50 percent is 2700.
        attemptsignals::startAttempt(db, 3, {1800, 50, 2700});
        attemptsignals::startAttempt(db, 8, {0, 50, 0});
        QCOMPARE(attemptsignals::readAllowed(db, 3), (attemptsignals::AllowedTime{1800, 50, 2700}));
        QVERIFY(attemptsignals::addAllowedSeconds(db, 3, 600));
        QVERIFY(attemptsignals::addAllowedSeconds(db, 3, 60));
        // Additions accumulate in the total alone: 2700 + 600 + 60 = 3360, with the limit and
        // percent unchanged.
        QCOMPARE(attemptsignals::readAllowed(db, 3), (attemptsignals::AllowedTime{1800, 50, 3360}));
        // An untimed attempt stays untimed, and an attempt whose time was not kept gets none.
        QVERIFY(!attemptsignals::addAllowedSeconds(db, 8, 600));
        QCOMPARE(attemptsignals::readAllowed(db, 8), (attemptsignals::AllowedTime{0, 50, 0}));
        QVERIFY(!attemptsignals::addAllowedSeconds(db, 9, 600));
        QVERIFY(!attemptsignals::readAllowed(db, 9));
        // Keeping the time of an attempt must not make it look as if signals were recorded for it.
        QVERIFY(!attemptsignals::read(db, 3));
    }

    void damagedTableIsAnError()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
        // Both tables are damaged before any check, so each call below meets bad data whichever of
        // the two it opens. Each file is closed by its destructor at the end of the pass.
        for (const QString &name : {attemptsignals::kTable, attemptsignals::kTimeTable}) {
            QFile table(db + name);
            QVERIFY(table.open(QIODevice::WriteOnly));
            table.write("not a table");
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, attemptsignals::readAll(db));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, attemptsignals::readAllowed(db, 1));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, attemptsignals::addAllowedSeconds(db, 1, 60));
    }

    void awayText_data()
    {
        QTest::addColumn<std::optional<attemptsignals::Signals>>("seen");
        QTest::addColumn<QString>("text");
        // No record gives an empty text, while a record of zeros in the next row is spelled out.
        QTest::newRow("none kept") << std::optional<attemptsignals::Signals>() << QString();
        QTest::newRow("never left") << std::optional(attemptsignals::Signals{0, 0}) << "0 (0:00)";
        QTest::newRow("minutes") << std::optional(attemptsignals::Signals{3, 85}) << "3 (1:25)";
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hour part appears here, and the
        // minutes are then padded to two digits.
        QTest::newRow("hours") << std::optional(attemptsignals::Signals{1, 3725}) << "1 (1:02:05)";
    }

    void awayText()
    {
        QFETCH(std::optional<attemptsignals::Signals>, seen);
        QFETCH(QString, text);
        QCOMPARE(attemptsignals::awayText(seen), text);
    }

    void allowedTimeText_data()
    {
        using attemptsignals::AllowedTime;
        QTest::addColumn<std::optional<AllowedTime>>("allowed");
        QTest::addColumn<QString>("text");
        QTest::newRow("not kept") << std::optional<AllowedTime>() << QString();
        // A zero limit decides the text on its own; the 50 percent is not mentioned.
        QTest::newRow("untimed") << std::optional(AllowedTime{0, 50, 0}) << "без ограничения";
        QTest::newRow("no extra") << std::optional(AllowedTime{1800, 0, 1800}) << "30 мин";
        QTest::newRow("percent") << std::optional(AllowedTime{1800, 50, 2700}) << "30 мин (+50 %: 45 мин)";
        QTest::newRow("minutes") << std::optional(AllowedTime{1800, 0, 2700}) << "30 мин (+15 мин: 45 мин)";
        // The percent explains 900 of the 1500 extra seconds, taking 1800 to 2700; the remaining
        // 600 are shown as 10 added minutes.
        QTest::newRow("percent and time added") << std::optional(AllowedTime{1800, 50, 3300})
                                                << "30 мин (+50 % +10 мин: 55 мин)";
        // Seconds are written out when a duration is not whole minutes: 90 plus 50 percent is 135,
        // or 2 minutes 15 seconds.
        QTest::newRow("seconds") << std::optional(AllowedTime{90, 50, 135}) << "1 мин 30 с (+50 %: 2 мин 15 с)";
    }

    void allowedTimeText()
    {
        QFETCH(std::optional<attemptsignals::AllowedTime>, allowed);
        QFETCH(QString, text);
        QCOMPARE(attemptsignals::allowedTimeText(allowed), text);
    }
};

// The moc include below must follow both classes: they are declared with Q_OBJECT in a source
// file, and the generated code needs their full definitions.
KELVRA_REGISTER_TEST(TestAttemptSignals)
#include "tst_learnertime.moc"
