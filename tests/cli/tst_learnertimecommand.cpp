/*
 * Runs `kelvra db learner-time` against a database made once by the command itself, with a single
 * learner. The rows of the main case form one story: extra time is set, shown, replaced, kept
 * through refused calls and taken away. Each row depends on the state left by the row before, so
 * they can't be reordered or run alone.
 */
#include "KelvraProcess.h"
#include "TestRunner.h"

#include "results/LearnerTime.h"

#include <QTemporaryDir>

class TestLearnerTimeCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept without a slash at the end; learnertime::read is given the path with one added.
    QString m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = m_dir.path() + "/DB";
        QCOMPARE(kelvra({"db", "init", m_db}).exitCode, 0);
        // The first learner of a new database gets number 1, which the cases below pass to the
        // command.
        QCOMPARE(kelvra({"db", "add-learner", m_db, "9А", "Петров Пётр"}).exitCode, 0);
    }

    // Run in order: each row starts from what the one before left.
    void setShownAndTakenAway_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("nothing set") << QStringList{} << 0 << "1 \"Петров Пётр\": extra time none\n";
        QTest::newRow("percent") << QStringList{"--percent", "50", "--note", "ПМПК, приказ 12"} << 0
                                 << "1 \"Петров Пётр\": extra time +50 % (ПМПК, приказ 12)\n";
        QTest::newRow("shown") << QStringList{} << 0 << "1 \"Петров Пётр\": extra time +50 % (ПМПК, приказ 12)\n";
        // Setting minutes replaces the percentage, and the earlier note goes with it because this
        // call gives none.
        QTest::newRow("minutes instead") << QStringList{"--minutes", "20"} << 0
                                         << "1 \"Петров Пётр\": extra time +20 min\n";
        QTest::newRow("two kinds") << QStringList{"--minutes", "5", "--percent", "5"} << 1 << "";
        QTest::newRow("zero") << QStringList{"--percent", "0"} << 1 << "";
        QTest::newRow("not a number") << QStringList{"--minutes", "ten"} << 1 << "";
        // Three refused calls came before this row, and the 20 minutes must still stand.
        QTest::newRow("unchanged by refusals") << QStringList{} << 0 << "1 \"Петров Пётр\": extra time +20 min\n";
        QTest::newRow("taken away") << QStringList{"--none"} << 0 << "1 \"Петров Пётр\": extra time none\n";
    }
    void setShownAndTakenAway()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        // A row with no options only shows the current setting.
        const KelvraRun run = kelvra(QStringList{"db", "learner-time", m_db, "1"} + options);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, output);
        // Something on the error stream is expected exactly when the call fails.
        QCOMPARE(run.err.isEmpty(), exitCode == 0);
    }

    void unknownLearnerIsRefused()
    {
        const KelvraRun run = kelvra({"db", "learner-time", m_db, "2", "--percent", "50"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("no learner number 2"));
        // The refusal must also leave nothing stored for the number that doesn't exist.
        QVERIFY(!learnertime::read(m_db + "/", 2));
    }
};

KELVRA_REGISTER_TEST(TestLearnerTimeCommand)
#include "tst_learnertimecommand.moc"
