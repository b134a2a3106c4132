#include "KelvraProcess.h"
#include "TestRunner.h"

#include "results/LearnerTime.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Runs kelvra as an ordinary user: as root, as "nobody" with no groups (root writes anything).
KelvraRun kelvraAsLearner(const QStringList &args)
{
    if (::geteuid() != 0)
        return kelvra(args);
    QProcess p;
    p.start(QStringLiteral("setpriv"),
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(KELVRA_CLI)} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void setMode(const QString &path, QFileDevice::Permissions mode)
{
    QVERIFY(QFile::setPermissions(path, mode));
}

}  // namespace

class TestLearnerTimeCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = m_dir.path() + "/DB";
        QCOMPARE(kelvra({"db", "init", m_db}).exitCode, 0);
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
        QTest::newRow("minutes instead") << QStringList{"--minutes", "20"} << 0
                                         << "1 \"Петров Пётр\": extra time +20 min\n";
        QTest::newRow("two kinds") << QStringList{"--minutes", "5", "--percent", "5"} << 1 << "";
        QTest::newRow("zero") << QStringList{"--percent", "0"} << 1 << "";
        QTest::newRow("not a number") << QStringList{"--minutes", "ten"} << 1 << "";
        QTest::newRow("unchanged by refusals") << QStringList{} << 0 << "1 \"Петров Пётр\": extra time +20 min\n";
        QTest::newRow("taken away") << QStringList{"--none"} << 0 << "1 \"Петров Пётр\": extra time none\n";
    }
    void setShownAndTakenAway()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const KelvraRun run = kelvra(QStringList{"db", "learner-time", m_db, "1"} + options);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, output);
        QCOMPARE(run.err.isEmpty(), exitCode == 0);
    }

    void keptInTheTeachersFolder()
    {
        QCOMPARE(kelvra({"db", "learner-time", m_db, "1", "--minutes", "10"}).exitCode, 0);
        QVERIFY(QFileInfo::exists(m_dir.path() + "/Commands/LearnerTime.d"));
        QVERIFY(!QFileInfo::exists(m_db + "/LearnerTime.d"));
        QCOMPARE(kelvra({"db", "learner-time", m_db, "1", "--none"}).exitCode, 0);
    }

    // An installed suite: the learners write the database folder, the teachers' folder beside
    // it belongs to root and only they may write it.
    void learnerCannotGiveHimselfTime()
    {
        QTemporaryDir root;
        const QString db = root.path() + "/DB";
        QCOMPARE(kelvra({"db", "init", db}).exitCode, 0);
        QCOMPARE(kelvra({"db", "add-learner", db, "9А", "Петров Пётр"}).exitCode, 0);
        QCOMPARE(kelvra({"db", "learner-time", db, "1", "--percent", "50"}).exitCode, 0);
        const QString teachers = root.path() + "/Commands";
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
        const auto everyones = readable | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        const auto searchable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        setMode(root.path(), readable | searchable);
        setMode(db, everyones | searchable);
        for (QDirIterator tables(db, QDir::Files); tables.hasNext();)
            setMode(tables.next(), everyones);
        setMode(teachers, (::geteuid() == 0 ? readable : QFileDevice::ReadOwner) | searchable);
        const QByteArray table = [&] {
            QFile file(teachers + "/LearnerTime.d");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const KelvraRun refused = kelvraAsLearner({"db", "learner-time", db, "1", "--percent", "200"});
        setMode(teachers, readable | QFileDevice::WriteOwner | searchable);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("only a teacher may set extra time"), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(teachers + "/"), qPrintable(refused.err));
        QVERIFY(refused.out.isEmpty());
        QFile file(teachers + "/LearnerTime.d");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), table);
        QVERIFY(!QFileInfo::exists(db + "/LearnerTime.d"));
        // Seeing it is no harm.
        const KelvraRun shown = kelvraAsLearner({"db", "learner-time", db, "1"});
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(shown.out, QString("1 \"Петров Пётр\": extra time +50 %\n"));
    }

    void unknownLearnerIsRefused()
    {
        const KelvraRun run = kelvra({"db", "learner-time", m_db, "2", "--percent", "50"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("no learner number 2"));
        QVERIFY(!learnertime::read(m_db + "/", 2));
    }
};

KELVRA_REGISTER_TEST(TestLearnerTimeCommand)
#include "tst_learnertimecommand.moc"
