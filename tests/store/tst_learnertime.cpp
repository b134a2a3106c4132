#include "TestRunner.h"

#include "common/DateTime.h"
#include "store/AttemptSignals.h"
#include "store/LearnerTime.h"
#include "store/ResultsSchema.h"

#include <QFile>
#include <QTemporaryDir>

using learnertime::ExtraTime;

namespace {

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
    void extendedLimit_data();
    void extendedLimit();
};

void TestLearnerTime::setChangedAndRemovedBesideTheThreeTables()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    schema::createDatabase(db);
    QMap<QString, QByteArray> before;
    for (const QString &table : schema::kTables)
        before[table] = bytesOf(db + table);
    const ExtraTime half{50, 0, "ПМПК, приказ 12"};
    learnertime::write(db, 7, half);
    learnertime::write(db, 9, ExtraTime{0, 20, {}});
    QCOMPARE(learnertime::read(db, 7), half);
    QCOMPARE(learnertime::read(db, 9)->minutes, 20);
    QVERIFY(!learnertime::read(db, 8));
    learnertime::write(db, 7, ExtraTime{25, 0, "завуч"});
    QCOMPARE(learnertime::read(db, 7)->percent, 25);
    learnertime::write(db, 7, std::nullopt);
    QVERIFY(!learnertime::read(db, 7));
    QCOMPARE(learnertime::read(db, 9)->minutes, 20);
    // Removing what is not there changes nothing.
    learnertime::write(db, 8, std::nullopt);
    // The register's own tables are not touched.
    for (const QString &table : schema::kTables)
        QCOMPARE(bytesOf(db + table), before[table]);
}

void TestLearnerTime::missingTableMeansNoExtraTime()
{
    QTemporaryDir dir;
    QVERIFY(!learnertime::read(dir.path() + "/", 1));
}

void TestLearnerTime::damagedTableIsAnError()
{
    QTemporaryDir dir;
    QFile table(dir.path() + "/" + learnertime::kTable);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("not a table");
    table.close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, learnertime::read(dir.path() + "/", 1));
}

void TestLearnerTime::extendedLimit_data()
{
    QTest::addColumn<qint64>("limitSeconds");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("expectedSeconds");
    QTest::newRow("half again") << qint64(1200) << 50 << 0 << qint64(1800);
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
        attemptsignals::write(db, 6, {0, 0});
        QCOMPARE(attemptsignals::read(db, 5), (attemptsignals::Signals{2, 40}));
        QCOMPARE(attemptsignals::read(db, 6), (attemptsignals::Signals{0, 0}));
        attemptsignals::write(db, 5, {3, 41});
        QCOMPARE(attemptsignals::read(db, 5), (attemptsignals::Signals{3, 41}));
        QVERIFY(!attemptsignals::read(db, 7));
        QCOMPARE(bytesOf(db + schema::kTestsTable), tests);
    }
};

KELVRA_REGISTER_TEST(TestAttemptSignals)
#include "tst_learnertime.moc"
