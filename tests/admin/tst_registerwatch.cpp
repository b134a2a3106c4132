/*
 * Checks how the watch keeps one program's tables in step with a folder that another program
 * writes to. The fixture's Database plays the writer, and Admin reads the same folder through
 * tables of its own. A call to catchUp rereads what changed since the last look and says which of
 * groups, learners, attempts and kept data that was. The first call reports the three tables as
 * changed, so a case makes it once before the change it tests.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"

#include "admin/core/RegisterWatch.h"
#include "results/AttemptSignals.h"

#include <QFile>

// Lets test rows carry RegisterChanges through addColumn and QFETCH; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(admin::RegisterChanges)

using namespace admin;
using namespace adminfixtures;

namespace {

// Admin's own tables over the fixture's folder: the fixture writes as another program would.
struct Admin {
    explicit Admin(const QString &dbDir)
        : database(data, dbDir)
    {
        database.PrepareDB();
    }

    // Order matters: database is built from data and watch from database, so each must be declared
    // after what it uses.
    TDBData data;
    AdminDatabase database;
    RegisterWatch watch{database};
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The look at the register that keeps admin's pages in step with it.
class TestRegisterWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSecondLookFindsNothing()
    {
        Database db;
        Admin admin(db.dbDir);
        // The first look reads the three tables; those kept beside the attempts come with the
        // first attempt that keeps anything.
        QCOMPARE(admin.watch.catchUp(), (RegisterChanges{true, true, true, false}));
        QCOMPARE(admin.watch.catchUp(), RegisterChanges());
    }

    // The four flags stand for groups, learners, attempts and the data kept beside attempts; each
    // row expects its own and no other.
    void eachChangeIsReadAndSaid_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<RegisterChanges>("said");
        QTest::newRow("group") << 0 << RegisterChanges{true, false, false, false};
        QTest::newRow("learner") << 1 << RegisterChanges{false, true, false, false};
        QTest::newRow("attempt") << 2 << RegisterChanges{false, false, true, false};
        QTest::newRow("kept beside the attempt") << 3 << RegisterChanges{false, false, false, true};
    }

    void eachChangeIsReadAndSaid()
    {
        QFETCH(int, change);
        QFETCH(RegisterChanges, said);
        Database db;
        const qint32 group = db.group(u"9А");
        const qint32 learner = db.learner(u"Сидорова Анна", group);
        const qint32 attempt = db.attempt(learner, u"Физика");
        Admin admin(db.dbDir);
        admin.watch.catchUp();
        switch (change) {
        case 0: db.group(u"9Б"); break;
        case 1: db.learner(u"Петров Пётр", group); break;
        case 2: db.attempt(learner, u"Химия"); break;
        case 3: attemptsignals::write(db.dbDir, attempt, {2, 40}); break;
        }
        QCOMPARE(admin.watch.catchUp(), said);
        // Equal counts show that a changed table was really reread, not just reported.
        QCOMPARE(admin.data.GroupsTable.RecordCount(), db.count(schema::kGroupsTable));
        QCOMPARE(admin.data.UsersTable.RecordCount(), db.count(schema::kUsersTable));
        QCOMPARE(admin.data.TestsTable.RecordCount(), db.count(schema::kTestsTable));
        QCOMPARE(admin.watch.catchUp(), RegisterChanges());
    }

    void aTableMissingForAMomentIsLookedAtAgain()
    {
        Database db;
        const qint32 learner = db.learner(u"Сидорова Анна", db.group(u"9А"));
        db.attempt(learner, u"Физика");
        Admin admin(db.dbDir);
        admin.watch.catchUp();
        const QString tests = db.dbDir + schema::kTestsTable;
        db.attempt(learner, u"Химия");
        // Taken after the second attempt was written, so these bytes hold two rows while admin
        // still has one in memory.
        const QByteArray bytes = fileBytes(tests);
        // A restore between removing the table and putting the new one in its place.
        QVERIFY(QFile::remove(tests));
        // A missing table is not reported as a change, and the rows already loaded stay.
        QCOMPARE(admin.watch.catchUp(), RegisterChanges());
        QCOMPARE(admin.data.TestsTable.RecordCount(), 1);
        QFile file(tests);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(admin.watch.catchUp().Attempts);
        QCOMPARE(admin.data.TestsTable.RecordCount(), 2);
    }

    void reloadAllReadsEverythingOrSaysTheDatabaseIsMissing()
    {
        Database db;
        Admin admin(db.dbDir);
        admin.watch.catchUp();
        // An empty result compares as no changes and fails the check instead of being
        // dereferenced.
        QCOMPARE(admin.watch.reloadAll().value_or(RegisterChanges()), RegisterChanges::all());
        TDBData elsewhere;
        AdminDatabase missing(elsewhere, db.dir.filePath(QStringLiteral("nowhere/")));
        RegisterWatch watch(missing);
        QVERIFY(!watch.reloadAll());
        // On a missing folder catchUp stays quiet; it is reloadAll that tells the database is
        // absent.
        QCOMPARE(watch.catchUp(), RegisterChanges());
    }
};

KELVRA_REGISTER_TEST(TestRegisterWatch)
#include "tst_registerwatch.moc"
