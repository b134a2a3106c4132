/*
 * Checks what EventLog writes to disk and reads back, by comparing raw file bytes with expected
 * lines. Tests that create an EventLog directly give it a clock that returns the fixed kMoment, so
 * line() can build the exact bytes of a record. The files lie in one temporary folder owned by the
 * test object, under a different name for each test. The process-wide functions take no clock, so
 * their test looks at the text after the time alone.
 */
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/EventLog.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The time of day must not be midnight, and midnightHasNoTimePart expects its text to end in
// 11:40:05, so change the two together.
const QDateTime kMoment(QDate(2026, 12, 15), QTime(11, 40, 5));

// Gives the expected bytes of one record, ending in CR LF. The title goes in as it is: a title
// containing '>' would have to be passed with that sign already doubled.
QByteArray line(const QByteArray &title, const QByteArray &description)
{
    return '[' + EventLog::formatTime(kMoment) + ']' + title + '>' + description + "\r\n";
}

}  // namespace

// A Q_OBJECT class declared in a .cpp file gets its meta-object code from the .moc include at the
// end, which has to match the file's name.
class EventLogTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The :: is needed. Inside the class this member hides the free helper of the same name, and
    // an unqualified call with two arguments would not compile.
    QString freshPath(const char *name) const { return ::freshPath(m_dir, name); }

private Q_SLOTS:
    // Qt Test runs the function without the _data suffix once for each row. The rows show that
    // .log replaces the text after the last dot of the file name, so /x/a.b.c gives /x/a.b.log,
    // while a dot in a folder name doesn't count.
    void fileNameFollowsTheExecutable_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("log");
        QTest::newRow("no extension") << "/opt/kelvra/tester" << "/opt/kelvra/tester.log";
        QTest::newRow("exe") << "/opt/kelvra/Tester.exe" << "/opt/kelvra/Tester.log";
        QTest::newRow("dot in folder") << "/opt/kelvra.1/admin" << "/opt/kelvra.1/admin.log";
        QTest::newRow("two dots") << "/x/a.b.c" << "/x/a.b.log";
    }
    void fileNameFollowsTheExecutable()
    {
        QFETCH(QString, exe);
        QFETCH(QString, log);
        QCOMPARE(EventLog::fileNameFor(exe), log);
    }

    void firstAndSecondStart()
    {
        const QString p = freshPath("starts.log");
        EventLog first(p, [] { return kMoment; });
        first.open();
        // Read while the log is still open: open() has to put its record on disk at once, not hold
        // it until close().
        QCOMPARE(readAll(p), line("INITIALIZATION", ""));
        first.log("FMain", "CREATE");
        first.close();

        EventLog second(p, [] { return kMoment; });
        second.open();
        QCOMPARE(readAll(p), line("INITIALIZATION", "") + line("FMain", "CREATE") + line("TERMINATING", "")
                                 + line("INITIALIZATION", ""));
    }

    // A doubled '>' in the title stands for one, and the first lone '>' ends the title. In
    // "[t]A>>B>C" the pair becomes '>', the next sign is alone, and C is left as the description.
    // From there on '>' is plain text.
    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("description");
        QTest::newRow("plain") << QByteArray("[t]FMain>CREATE") << true << QByteArray("t") << QByteArray("FMain") << QByteArray("CREATE");
        QTest::newRow("doubled in title") << QByteArray("[t]A>>B>C") << true << QByteArray("t") << QByteArray("A>B") << QByteArray("C");
        QTest::newRow("> in description") << QByteArray("[t]FMain>Hint> create Welcome screen") << true << QByteArray("t")
                                          << QByteArray("FMain") << QByteArray("Hint> create Welcome screen");
        // With no lone '>' the whole rest is the title and the description is empty; the line
        // still counts as valid.
        QTest::newRow("no lone >") << QByteArray("[t]A>>B") << true << QByteArray("t") << QByteArray("A>B") << QByteArray();
        QTest::newRow("text before [") << QByteArray("xx[t]T>D") << true << QByteArray("t") << QByteArray("T") << QByteArray("D");
        QTest::newRow("no [") << QByteArray("T>D") << false << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("no ]") << QByteArray("[tT>D") << false << QByteArray() << QByteArray() << QByteArray();
    }
    void parseLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const auto record = EventLog::parseLine(text);
        QCOMPARE(record.has_value(), valid);
        // A rejected line has no record, and dereferencing the empty optional below would be
        // undefined.
        if (!valid)
            return;
        QTEST(record->time, "time");
        QTEST(record->title, "title");
        QTEST(record->description, "description");
    }

    void titleWithGreaterSignRoundTrips()
    {
        const QString p = freshPath("gt.log");
        {
            // This log is destroyed before the second one opens the same path, so the second can
            // know the record just from parsing the file.
            EventLog log(p, [] { return kMoment; });
            log.open();
            log.log("A>B", "x>y");
        }
        QVERIFY(readAll(p).contains("]A>>B>x>y\r\n"));
        EventLog again(p, [] { return kMoment; });
        again.open();
        // Index 0 is the INITIALIZATION record of the first log, so the record under test is at 1.
        QCOMPARE(again.records()[1].title, QByteArray("A>B"));
        QCOMPARE(again.records()[1].description, QByteArray("x>y"));
    }

    void badLinesDisappearAtNextStart()
    {
        const QString p = freshPath("bad.log");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage\r\n[no close\r\n[t]Kept>yes\r\n");
        f.close();
        EventLog log(p, [] { return kMoment; });
        log.open();
        // Of the three lines, "garbage" has no '[' and the next no ']'. The two records are the
        // Kept line and the INITIALIZATION that open() adds; the file is rewritten to match.
        QCOMPARE(log.records().size(), 2);
        QCOMPARE(readAll(p), QByteArray("[t]Kept>yes\r\n") + line("INITIALIZATION", ""));
    }

    void trimsOldestToTheSizeLimit()
    {
        const QString p = freshPath("big.log");
        EventLog log(p, [] { return kMoment; });
        log.open();
        const QByteArray description(1000, 'x');
        // These records, each a little over 1000 bytes, must together exceed kSizeLimit, or
        // INITIALIZATION would survive and the last check fail. A larger limit needs a larger
        // count.
        for (int i = 0; i < 300; ++i)
            log.log(QStringLiteral("R%1").arg(i), QString::fromLatin1(description));
        const QByteArray data = readAll(p);
        const qsizetype lineSize = line("R100", description).size();
        // Kept: the newest records whose total first reaches the limit.
        QVERIFY(data.size() >= EventLog::kSizeLimit);
        // Dropping one more record would fall below the limit. With lines of 10 bytes and a limit
        // of 25, three lines stay: 30 is at least 25 and less than 35.
        QVERIFY(data.size() < EventLog::kSizeLimit + lineSize);
        QVERIFY(data.endsWith(line("R299", description)));
        QVERIFY(!data.contains("INITIALIZATION"));
    }

    void newestRecordIsAlwaysKept()
    {
        const QString p = freshPath("huge.log");
        EventLog log(p, [] { return kMoment; });
        log.open();
        const QString huge(EventLog::kSizeLimit + 10, QLatin1Char('h'));
        log.log(QStringLiteral("Huge"), huge);
        // The record alone is over the limit, so trimming removes INITIALIZATION but must stop
        // before the newest record.
        QCOMPARE(log.records().size(), 1);
        QCOMPARE(log.records().first().title, QByteArray("Huge"));
    }

    void nothingAfterClose()
    {
        const QString p = freshPath("closed.log");
        EventLog log(p, [] { return kMoment; });
        log.open();
        log.close();
        // Taken after close(), so it already holds the TERMINATING record.
        const QByteArray before = readAll(p);
        log.log("Late", "record");
        QCOMPARE(readAll(p), before);
        QVERIFY(!log.isOpen());
    }

    void processLogIgnoresCallsWhenClosed()
    {
        // Makes sure no process log is open, so that the next LogEvent really meets the closed
        // state.
        CloseEventLog();
        LogEvent(QStringLiteral("X"), QStringLiteral("Y"));
        QVERIFY(currentEventLog() == nullptr);
        const QString p = freshPath("process.log");
        OpenEventLog(p);
        LogEvent(QStringLiteral("FMain"), QStringLiteral("CREATE"));
        CloseEventLog();
        const QByteArray data = readAll(p);
        QVERIFY(data.contains("]FMain>CREATE\r\n"));
        QVERIFY(data.endsWith("]TERMINATING>\r\n"));
    }

    void unwritableFileIsIgnored()
    {
        EventLog log(m_dir.filePath(QStringLiteral("no/such/folder/x.log")), [] { return kMoment; });
        log.open();
        log.log("A", "B");
        // The folder doesn't exist, so nothing can be written, yet INITIALIZATION and A are both
        // kept in memory.
        QCOMPARE(log.records().size(), 2);
    }

    void midnightHasNoTimePart()
    {
        const QByteArray atMidnight = EventLog::formatTime(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
        // A record made at exactly 0:00 carries a date alone, so code that reads these times has
        // to accept both forms.
        QVERIFY(!atMidnight.contains(':'));
        QVERIFY(EventLog::formatTime(kMoment).endsWith(" 11:40:05"));
    }
};

KELVRA_REGISTER_TEST(EventLogTest)
#include "tst_eventlog.moc"
