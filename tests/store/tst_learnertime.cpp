#include "TestRunner.h"

#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/AttemptSignals.h"
#include "results/LearnerTime.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using learnertime::ExtraTime;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where an earlier version kept the table, and where a learner could write it: the database
// folder.
void leaveInDatabaseFolder(const QString &db, qint32 userId, const ExtraTime &extra)
{
    learnertime::write(db, userId, extra);
    QVERIFY(QFile::rename(learnertime::folderOf(db) + learnertime::kTable, db + learnertime::kTable));
}

// The installed suite's rule with its questions answered by the test: the tests run as root,
// who may write anything and owns everything.
teachers::Trust installedWith(const QStringList &writable, bool ownedByTeachers)
{
    teachers::Trust trust = teachers::Trust::installed();
    trust.writableByMe = [writable](const QString &path) {
        return writable.contains(QFileInfo(QDir::cleanPath(path)).fileName());
    };
    trust.ownedByTeachers = [ownedByTeachers](const QString &) { return ownedByTeachers; };
    return trust;
}

}  // namespace

class TestLearnerTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setChangedAndRemovedInTheTeachersFolder();
    void missingTableMeansNoExtraTime();
    void grantedOnlyWhatATeacherWrote_data();
    void grantedOnlyWhatATeacherWrote();
    void leftoverMovesWhenATeacherOpensTheDatabase();
    void teachersTableWinsOverALeftover();
    void writingMovesTheLeftoverFirst();
    void damagedTableIsAnError();
    void extendedLimit_data();
    void extendedLimit();
};

void TestLearnerTime::setChangedAndRemovedInTheTeachersFolder()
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
    // The register's own tables are not touched, and the database folder, which the learners
    // write, holds none of it.
    for (const QString &table : schema::kTables)
        QCOMPARE(bytesOf(db + table), before[table]);
    QVERIFY(!QFileInfo::exists(db + learnertime::kTable));
    QCOMPARE(learnertime::folderOf(db), dir.path() + "/Commands/");
    QVERIFY(QFileInfo::exists(dir.path() + "/Commands/" + learnertime::kTable));
}

void TestLearnerTime::missingTableMeansNoExtraTime()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    QVERIFY(!learnertime::read(db, 1));
    QVERIFY(!learnertime::granted(db, 1, teachers::Trust::portable(), [](const QString &) { QFAIL("refused"); }));
}

void TestLearnerTime::damagedTableIsAnError()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    QVERIFY(QDir().mkpath(learnertime::folderOf(db)));
    QFile table(learnertime::folderOf(db) + learnertime::kTable);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("not a table");
    table.close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, learnertime::read(db, 1));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, learnertime::granted(db, 1, teachers::Trust::portable(), {}));
}

// What the tester believes: in an installed suite only a table that the learner's own user
// could not have written, in the teachers' folder; in a portable one all, as before.
void TestLearnerTime::grantedOnlyWhatATeacherWrote_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("leftover");  // kept in the database folder, as an earlier version did
    QTest::addColumn<QStringList>("writable");  // by the tester's user
    QTest::addColumn<bool>("ownedByTeachers");
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("percent");  // granted; 0 for nothing
    QTest::addColumn<QString>("refused");  // part of the reason, empty when nothing is refused
    QTest::newRow("teacher wrote it") << true << false << QStringList{} << true << false << 50 << QString();
    QTest::newRow("learner may write the table")
        << true << false << QStringList{learnertime::kTable} << true << false << 0 << "this user may write it";
    QTest::newRow("learner may write the folder")
        << true << false << QStringList{"Commands"} << true << false << 0 << "Commands/: this user may write it";
    QTest::newRow("neither root's nor the teachers'") << true << false << QStringList{} << false << false << 0
                                                       << "belongs neither to root nor to the group kelvra-admin";
    QTest::newRow("a link") << true << false << QStringList{} << true << true << 0 << "a link";
    QTest::newRow("left in the database folder")
        << true << true << QStringList{"DB", learnertime::kTable} << true << false << 0 << "DB/LearnerTime.d";
    QTest::newRow("portable") << false << false << QStringList{"Commands", learnertime::kTable} << false << true
                              << 50 << QString();
    QTest::newRow("portable, left in the database folder")
        << false << true << QStringList{"DB", learnertime::kTable} << false << false << 50 << QString();
}

void TestLearnerTime::grantedOnlyWhatATeacherWrote()
{
    QFETCH(bool, installed);
    QFETCH(bool, leftover);
    QFETCH(QStringList, writable);
    QFETCH(bool, ownedByTeachers);
    QFETCH(bool, link);
    QFETCH(int, percent);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    QVERIFY(QDir().mkpath(db));
    const ExtraTime half{50, 0, "ПМПК"};
    if (leftover) {
        leaveInDatabaseFolder(db, 4, half);
    } else if (link) {
        learnertime::write(dir.path() + "/elsewhere/DB/", 4, half);
        QVERIFY(QDir().mkpath(learnertime::folderOf(db)));
        QVERIFY(QFile::link(dir.path() + "/elsewhere/Commands/" + learnertime::kTable,
                            learnertime::folderOf(db) + learnertime::kTable));
    } else {
        learnertime::write(db, 4, half);
    }
    QStringList reasons;
    const std::optional<ExtraTime> granted =
        learnertime::granted(db, 4, installed ? installedWith(writable, ownedByTeachers) : teachers::Trust::portable(),
                             [&](const QString &doubt) { reasons.append(doubt); });
    QCOMPARE(granted ? granted->percent : 0, percent);
    QCOMPARE(reasons.size(), refused.isEmpty() ? 0 : 1);
    if (!refused.isEmpty())
        QVERIFY2(reasons.first().contains(refused), qPrintable(reasons.first()));
    // The teachers' programs show what is set, wherever it lies.
    QCOMPARE(learnertime::read(db, 4), std::optional<ExtraTime>(half));
}

// A table an earlier version kept in the database folder doesn't vanish: a teacher's program
// that opens the database writes it anew in the teachers' folder and removes the old one.
void TestLearnerTime::leftoverMovesWhenATeacherOpensTheDatabase()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    schema::createDatabase(db);
    leaveInDatabaseFolder(db, 3, ExtraTime{0, 20, "завуч"});
    const QByteArray table = bytesOf(db + learnertime::kTable);
    QCOMPARE(learnertime::read(db, 3)->minutes, 20);
    TDBData data;
    AdminDatabase admin(data, db);
    QVERIFY(admin.PrepareDB());
    QVERIFY(!QFileInfo::exists(db + learnertime::kTable));
    QCOMPARE(bytesOf(learnertime::folderOf(db) + learnertime::kTable), table);
    QCOMPARE(learnertime::read(db, 3)->minutes, 20);
    QCOMPARE(learnertime::granted(db, 3, installedWith({}, true), {})->minutes, 20);
    // Nothing left to move.
    QVERIFY(!learnertime::moveLeftover(db));
}

void TestLearnerTime::teachersTableWinsOverALeftover()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    QVERIFY(QDir().mkpath(db));
    leaveInDatabaseFolder(db, 3, ExtraTime{200, 0, {}});
    learnertime::write(db, 5, ExtraTime{10, 0, {}});
    learnertime::write(db, 3, ExtraTime{25, 0, {}});
    QVERIFY(!learnertime::moveLeftover(db));
    QCOMPARE(learnertime::read(db, 3)->percent, 25);
    QCOMPARE(learnertime::granted(db, 3, teachers::Trust::portable(), {})->percent, 25);
}

void TestLearnerTime::writingMovesTheLeftoverFirst()
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/DB/";
    QVERIFY(QDir().mkpath(db));
    leaveInDatabaseFolder(db, 3, ExtraTime{0, 20, {}});
    learnertime::write(db, 5, ExtraTime{10, 0, {}});
    QVERIFY(!QFileInfo::exists(db + learnertime::kTable));
    QCOMPARE(learnertime::granted(db, 3, installedWith({}, true), {})->minutes, 20);
    QCOMPARE(learnertime::granted(db, 5, installedWith({}, true), {})->percent, 10);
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
        attemptsignals::write(db, 7, {1, 2});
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
        attemptsignals::startAttempt(db, 3, {1800, 50, 2700});
        attemptsignals::startAttempt(db, 8, {0, 50, 0});
        QCOMPARE(attemptsignals::readAllowed(db, 3), (attemptsignals::AllowedTime{1800, 50, 2700}));
        QVERIFY(attemptsignals::addAllowedSeconds(db, 3, 600));
        QVERIFY(attemptsignals::addAllowedSeconds(db, 3, 60));
        QCOMPARE(attemptsignals::readAllowed(db, 3), (attemptsignals::AllowedTime{1800, 50, 3360}));
        // An untimed attempt stays untimed, and an attempt whose time was not kept gets none.
        QVERIFY(!attemptsignals::addAllowedSeconds(db, 8, 600));
        QCOMPARE(attemptsignals::readAllowed(db, 8), (attemptsignals::AllowedTime{0, 50, 0}));
        QVERIFY(!attemptsignals::addAllowedSeconds(db, 9, 600));
        QVERIFY(!attemptsignals::readAllowed(db, 9));
        QVERIFY(!attemptsignals::read(db, 3));
    }

    void damagedTableIsAnError()
    {
        QTemporaryDir dir;
        const QString db = dir.path() + "/";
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
        QTest::newRow("none kept") << std::optional<attemptsignals::Signals>() << QString();
        QTest::newRow("never left") << std::optional(attemptsignals::Signals{0, 0}) << "0 (0:00)";
        QTest::newRow("minutes") << std::optional(attemptsignals::Signals{3, 85}) << "3 (1:25)";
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
        QTest::newRow("untimed") << std::optional(AllowedTime{0, 50, 0}) << "без ограничения";
        QTest::newRow("no extra") << std::optional(AllowedTime{1800, 0, 1800}) << "30 мин";
        QTest::newRow("percent") << std::optional(AllowedTime{1800, 50, 2700}) << "30 мин (+50 %: 45 мин)";
        QTest::newRow("minutes") << std::optional(AllowedTime{1800, 0, 2700}) << "30 мин (+15 мин: 45 мин)";
        QTest::newRow("percent and time added") << std::optional(AllowedTime{1800, 50, 3300})
                                                << "30 мин (+50 % +10 мин: 55 мин)";
        QTest::newRow("seconds") << std::optional(AllowedTime{90, 50, 135}) << "1 мин 30 с (+50 %: 2 мин 15 с)";
    }

    void allowedTimeText()
    {
        QFETCH(std::optional<attemptsignals::AllowedTime>, allowed);
        QFETCH(QString, text);
        QCOMPARE(attemptsignals::allowedTimeText(allowed), text);
    }
};

KELVRA_REGISTER_TEST(TestAttemptSignals)
#include "tst_learnertime.moc"
