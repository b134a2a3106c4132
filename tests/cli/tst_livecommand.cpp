/*
 * Runs `kelvra live` on a database prepared in this process. The setup registers three attempts
 * through TUserAPI and writes status files as testers at four stations would leave them: fresh,
 * silent, ended and damaged. The cases then compare the table, the JSON and the commands sent to a
 * tester with that one room. They share the database, so a case that sends commands has to remove
 * them again.
 */
#include "KelvraProcess.h"
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "results/LiveCommands.h"
#include "results/UserApi.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Stands in for the tester's windows. No sign-in takes place, since the setup fills in the user
// itself.
struct Quiet : TesterPrompts {
    void showMessage(const QString &) override {}
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
};

// Every status has the same figures, so rows differ only by station, attempt and learner. The
// table case relies on them: question 4 of 12, 125 seconds shown as 2:05, and 2 losses of focus
// with 40 seconds away.
live::Status status(const QString &station, qint32 attempt, const QString &learner)
{
    live::Status s;
    s.station = station;
    s.learner = learner;
    s.group = QStringLiteral("9А");
    s.caption = QStringLiteral("Физика");
    s.attempt = attempt;
    s.question = 4;
    s.questions = 12;
    s.answered = 3;
    s.secondsLeft = 125;
    s.focusLosses = 2;
    s.secondsAway = 40;
    return s;
}

// Writes one status file and makes it look ageSeconds old, which spares the test a real minute of
// waiting. A failed QVERIFY leaves only this helper, and the setup goes on.
void writeStatus(const QString &folder, const QString &name, const QByteArray &bytes, int ageSeconds)
{
    QFile file(folder + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The time is set after the bytes are written and the file is closed, because writing would
    // bring it back to now. Qt needs an open file to set it, and ReadWrite opens without emptying
    // it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

}  // namespace

class TestLiveCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

private Q_SLOTS:
    // Attempt 1 ended in the register, attempts 2 and 3 still running there.
    void initTestCase()
    {
        m_db = m_dir.path() + QStringLiteral("/DB/");
        schema::createDatabase(m_db);
        TDBData data;
        TTestUser user;
        user.UserId = 1;
        Quiet quiet;
        TUserAPI api(data, user, quiet, {m_db, false, {}});
        QVERIFY(api.PrepareDB());
        const QByteArray caption = cp1251::fromUnicode(QStringLiteral("Физика"));
        api.RegisterInfo(caption);
        // Ends attempt 1 before the next one is registered. The two calls that follow start
        // attempts 2 and 3, which are never ended.
        api.AddInfo(caption, AttemptEnd{});
        api.RegisterInfo(caption);
        api.RegisterInfo(caption);
        // The status files below use the numbers 1 to 3, so the register must have counted the
        // same way.
        QCOMPARE(user.TestId, 3);
        const QString live = live::folderOf(m_db);
        // The folder has to exist first, because opening a file for writing does not create it.
        QDir().mkpath(live);
        writeStatus(live, "pc1-3.json", live::toJson(status("pc1", 3, "Борисов")), 0);
        // Silent for a minute: the one still running stays as "no link", the ended one goes.
        writeStatus(live, "pc2-2.json", live::toJson(status("pc2", 2, "Андреев")), 60);
        writeStatus(live, "pc3-1.json", live::toJson(status("pc3", 1, "Веселов")), 60);
        // JSON cut off in the middle, in a file that is otherwise fresh.
        writeStatus(live, "pc4-9.json", "{\"station\":", 0);
    }

    void tableShowsTheRoom()
    {
        const KelvraRun run = kelvra({"live", m_db});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        // A header, three stations and the totals line make five.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith("group"));
        QVERIFY(lines[1].contains("Андреев") && lines[1].endsWith("no link"));
        QVERIFY(lines[2].contains("Борисов") && lines[2].contains("4/12") && lines[2].contains("2:05") &&
                lines[2].contains("2 (40 s)") && lines[2].endsWith("answering"));
        // Nothing can be read from the damaged file, so its row is known by the file's name.
        QVERIFY(lines[3].contains("pc4-9") && lines[3].endsWith("no link (damaged status file)"));
        // The two without a link are the silent pc2 and the damaged pc4.
        QCOMPARE(lines[4], "answering: 1, finished: 0, no link: 2");
        QVERIFY(!run.out.contains("Веселов"));
    }

    void jsonHasEveryField()
    {
        const KelvraRun run = kelvra({"live", m_db, "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject all = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(all["answering"].toInt(), 1);
        QCOMPARE(all["lost"].toInt(), 2);
        const QJsonArray rows = all["rows"].toArray();
        QCOMPARE(rows.size(), 3);
        // Rows come in the same order as in the table: Андреев, Борисов, then the damaged file.
        const QJsonObject borisov = rows[1].toObject();
        QCOMPARE(borisov["learner"].toString(), "Борисов");
        // JSON gives plain seconds where the table prints "2 (40 s)".
        QCOMPARE(borisov["secondsAway"].toInt(), 40);
        QCOMPARE(borisov["lost"].toBool(), false);
        QCOMPARE(rows[2].toObject()["damaged"].toBool(), true);
    }

    // The teacher's hand from the command line: a command for the running attempt's tester.
    void commandsForARunningAttempt()
    {
        const QString commands = live::commandsFolderOf(m_db);
        const KelvraRun more = kelvra({"live", m_db, "--add-time", "3", "15"});
        QCOMPARE(more.exitCode, 0);
        // Only the attempt number is passed in; the learner and the station in the answer come
        // from its status.
        QCOMPARE(more.out, "sent: 15 min more for attempt 3 (Борисов, pc1)\n");
        // The option stands before the folder here and after it above, so both orders must work.
        const KelvraRun end = kelvra({"live", "--end", "3", m_db});
        QCOMPARE(end.exitCode, 0);
        const QVector<live::Command> sent = live::readCommands(commands);
        QCOMPARE(sent.size(), 2);
        // The order of the two commands is not taken for granted: whichever one adds time must
        // hold the 15 minutes.
        QCOMPARE(sent[0].kind == live::CommandKind::AddTime ? sent[0].minutes : sent[1].minutes, 15);
        for (const live::Command &c : sent) {
            QCOMPARE(c.attempt, 3);
            QCOMPARE(c.station, "pc1");
            QVERIFY(!c.issuedBy.isEmpty());
        }
        // commandsRefused expects an empty commands folder and runs after this case, so the
        // commands must be gone by then.
        for (const live::Command &c : sent)
            QVERIFY(QFile::remove(commands + c.file));
    }

    void commandsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // Attempt 1 has a status file but was ended in the register, and that is enough to refuse
        // it.
        QTest::newRow("ended attempt") << QStringList{"--end", "1"} << "attempt 1 is not running";
        QTest::newRow("no such attempt") << QStringList{"--end", "42"} << "attempt 42 is not running";
        QTest::newRow("no minutes") << QStringList{"--add-time", "3"} << "needs a number for each";
        QTest::newRow("no attempt") << QStringList{"--end"} << "needs a number for each";
        // -5 has to be read as a number out of range and not as an unknown option.
        QTest::newRow("minutes taken away") << QStringList{"--add-time", "3", "-5"} << "minutes from 1 to 600";
        QTest::newRow("both") << QStringList{"--add-time", "3", "5", "--end", "3"} << "not both";
    }
    void commandsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const KelvraRun run = kelvra(QStringList{"live", m_db} + arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // A refused call must not leave a command that a tester could still pick up.
        QVERIFY(live::readCommands(live::commandsFolderOf(m_db)).isEmpty());
    }

    void badFolderFails()
    {
        const KelvraRun run = kelvra({"live", m_dir.path() + "/nowhere"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("no such folder"));
        // Calling the command with no folder at all is an error too.
        QCOMPARE(kelvra({"live"}).exitCode, 1);
    }
};

KELVRA_REGISTER_TEST(TestLiveCommand)
#include "tst_livecommand.moc"
