/*
 * Runs the kelvra executable as a separate process on a temporary results folder and checks what a
 * caller of "kelvra report" gets: the exit code, CSV or JSON on standard output, messages on
 * standard error and the .xlsx files written. Each test makes its own Results, whose report() puts
 * the command and the folder in front of the options and hands them to kelvra(), which waits for
 * the process and returns a Run. Expected values depend on the three attempts of Results, whose
 * scores 2, 7 and 5 tell them apart.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"
#include "XlsxContent.h"
#include "results/AttemptSignals.h"

#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>

using namespace adminfixtures;

namespace {

struct Run {
    // Stays -1 when there is no normal exit, so it can't be mistaken for success (0) or for a
    // reported error (1).
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run kelvra(const QStringList &arguments, const QString &program = QStringLiteral(KELVRA_EXECUTABLE))
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    // Covers a program that could not start as well as one still running after 60 seconds; either
    // way the caller gets the default Run. A process still running is killed when QProcess is
    // destroyed.
    if (!process.waitForFinished(60000))
        return run;
    // After a crash exitCode() has no meaning, so the exit status is looked at first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Three attempts of two groups on 2024-05-20 .. 2024-05-22.
struct Results {
    Database db;
    // Ids for the tests that ask for one learner's or one attempt's spreadsheet.
    qint32 ivanov = 0;
    qint32 physics = 0;

    Results()
    {
        const qint32 a = db.group(u"9 А");
        const qint32 b = db.group(u"10 Б");
        // The comma in the name makes the CSV output quote this field.
        ivanov = db.learner(u"Иванов, Иван", a);
        const qint32 petrova = db.learner(u"Петрова Анна", b);
        // Dates are day numbers: 45432 is 2024-05-20, and the next two attempts follow a day
        // apart. This is the one attempt with a recorded question, which spreadsheets() looks up
        // by its answer.
        physics = db.attempt({ivanov, QStringLiteral("Физика"), 45432, 2, QStringLiteral("хорошо"),
                              {{0, 2, 1, cp(u"Столица России?"), cp(u"Москва")}}});
        db.attempt({petrova, QStringLiteral("Химия"), 45433, 7, QStringLiteral("отлично"), {}});
        // Differs from the title before it only in letter case, which shows whether --test matches
        // exactly.
        db.attempt({ivanov, QStringLiteral("химия"), 45434, 5, QStringLiteral("хорошо"), {}});
        // Only the first attempt's tester kept the leavings of its window.
        attemptsignals::write(db.dbDir, physics, {3, 85});
    }

    // The tables aren't reloaded in this fixture, because kelvra opens the folder from disk in its
    // own process.
    Run report(const QStringList &options) { return kelvra(QStringList{"report", db.dbDir} + options); }
};

}  // namespace

// "kelvra report": the report list with the report page's filters, and the three spreadsheets.
class TestReportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvOfEverything();
    void filters_data();
    void filters();
    void json();
    void spreadsheets();
    void datesInTheInterfaceLanguage_data();
    void datesInTheInterfaceLanguage();
    void badOptions_data();
    void badOptions();
};

void TestReportCommand::csvOfEverything()
{
    Results r;
    // With no options the output is CSV and nothing is filtered out. That differs from an empty
    // list in ReportFilter, which matches nothing.
    const Run run = r.report({});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("n,name,group,test,mark,balls,date,focus_losses,seconds_away\n"
                                                        "1,\"Иванов, Иван\",9 А,Физика,хорошо,2,2024-05-20,3,85\n"
                                                        "2,Петрова Анна,10 Б,Химия,отлично,7,2024-05-21,,\n"
                                                        "3,\"Иванов, Иван\",9 А,химия,хорошо,5,2024-05-22,,\n"));
    QCOMPARE(r.report({"--csv"}).out, run.out);
}

void TestReportCommand::filters_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("balls");
    QTest::newRow("group") << QStringList{"--group", "10 Б"} << QList<int>{7};
    // Rows come in the order of the list, not of the options: 9 А is named last, but its attempt
    // with 2 points is still first.
    QTest::newRow("two groups") << QStringList{"--group", "10 Б", "--group", "9 А"} << QList<int>{2, 7, 5};
    QTest::newRow("title written exactly") << QStringList{"--test", "Химия"} << QList<int>{7};
    // The named day is left out by both before and after; only --date-on returns the attempt of 21
    // May.
    QTest::newRow("before") << QStringList{"--date-before", "2024-05-21"} << QList<int>{2};
    QTest::newRow("after") << QStringList{"--date-after", "2024-05-21"} << QList<int>{5};
    QTest::newRow("on") << QStringList{"--date-on", "2024-05-21"} << QList<int>{7};
    QTest::newRow("less") << QStringList{"--balls-lt", "5"} << QList<int>{2};
    QTest::newRow("greater") << QStringList{"--balls-gt", "2"} << QList<int>{7, 5};
    QTest::newRow("equal") << QStringList{"--balls-eq", "5", "--group", "9 А"} << QList<int>{5};
    // A group that doesn't exist is no error: the exit code is still 0 and the array is empty.
    QTest::newRow("nothing") << QStringList{"--group", "11 В"} << QList<int>{};
}

void TestReportCommand::filters()
{
    QFETCH(QStringList, options);
    QFETCH(QList<int>, balls);
    Results r;
    const Run run = r.report(options + QStringList{"--json"});
    QCOMPARE(run.exitCode, 0);
    QList<int> got;
    for (const QJsonValue &item : QJsonDocument::fromJson(run.out).array())
        got.append(item.toObject().value("balls").toInt());
    QCOMPARE(got, balls);
}

void TestReportCommand::json()
{
    Results r;
    const Run run = r.report({"--json", "--test", "Физика"});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray items = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(items.size(), 1);
    // The whole object is compared, so an added or missing key fails as well as a wrong value.
    // Numbers have to be JSON numbers, while the date is text.
    QCOMPARE(items[0].toObject(), (QJsonObject{{"n", 1},
                                               {"name", QStringLiteral("Иванов, Иван")},
                                               {"group", QStringLiteral("9 А")},
                                               {"test", QStringLiteral("Физика")},
                                               {"mark", QStringLiteral("хорошо")},
                                               {"balls", 2},
                                               {"date", "2024-05-20"},
                                               {"focus_losses", 3},
                                               {"seconds_away", 85}}));
    // An attempt whose tester kept no signals has them null, not zero.
    const QJsonObject without = QJsonDocument::fromJson(r.report({"--json", "--test", "Химия"}).out).array()[0].toObject();
    QVERIFY(without.value("focus_losses").isNull());
    QVERIFY(without.value("seconds_away").isNull());
}

void TestReportCommand::spreadsheets()
{
    Results r;
    const QString report = r.db.dir.filePath("report.xlsx");
    const QString attempt = r.db.dir.filePath("attempt.xlsx");
    const QString learner = r.db.dir.filePath("learner.xlsx");
    QCOMPARE(r.report({"--group", "9 А", "--xlsx", report}).exitCode, 0);
    QCOMPARE(r.report({"--attempt", QString::number(r.physics), "--xlsx", attempt}).exitCode, 0);
    QCOMPARE(r.report({"--learner", QString::number(r.ivanov), "--xlsx", learner}).exitCode, 0);
    const auto read = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return XlsxContent::read(file.readAll());
    };
    // Row 1 holds the headings, so the two attempts of 9 А fill rows 2 and 3, and an empty A4
    // shows that the one of 10 Б was left out.
    const XlsxContent x1 = read(report);
    QCOMPARE(x1.values.value("D3"), QStringLiteral("химия"));
    QCOMPARE(x1.values.value("H1"), QStringLiteral("Уходы"));
    // 85 seconds away are written as 1:25 after the count of 3.
    QCOMPARE(x1.values.value("H2"), QStringLiteral("3 (1:25)"));
    QVERIFY(x1.numbers.contains("A3"));
    QVERIFY(x1.values.value("A4").isEmpty());
    const XlsxContent x2 = read(attempt);
    QCOMPARE(x2.values.value("C1"), QStringLiteral("Физика"));
    QCOMPARE(x2.values.value("D10"), QStringLiteral("Москва"));
    const XlsxContent x3 = read(learner);
    QCOMPARE(x3.values.value("C1"), QStringLiteral("Иванов, Иван"));
    QCOMPARE(x3.values.value("A4"), QStringLiteral("Физика"));
    // The learner's two attempts form separate blocks, the second starting four rows below the
    // first.
    QCOMPARE(x3.values.value("A8"), QStringLiteral("химия"));
}

void TestReportCommand::datesInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("format");
    // An empty language in admin.ini stands for the built-in Russian.
    QTest::newRow("built-in Russian") << QString() << QStringLiteral("dd.mm.yyyy");
    // Qt writes the month as M and the sheet's format as m, so M/d/yy would be expected as m/d/yy.
    QTest::newRow("English") << QStringLiteral("English")
                             << QLocale(QLocale::English).dateFormat(QLocale::ShortFormat).replace('M', 'm');
}

// The dates of the spreadsheets take the short date of admin's interface language, read from
// admin.ini of the suite that kelvra belongs to (a portable copy here).
void TestReportCommand::datesInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, format);
    Results r;
    const QString suite = r.db.dir.filePath("suite/");
    QVERIFY(QDir().mkpath(suite));
    // kelvra looks for admin.ini in the suite it is started from, so the test starts this copy and
    // not the built program. The folder has to exist first, because QFile::copy() doesn't create
    // it.
    QVERIFY(QFile::copy(QStringLiteral(KELVRA_EXECUTABLE), suite + "kelvra"));
    QVERIFY(IniFile(suite + "admin.ini").writeText("misc", "Language", language));
    const QString attempt = r.db.dir.filePath("attempt.xlsx");
    const Run run = kelvra({"report", r.db.dbDir, "--attempt", QString::number(r.physics), "--xlsx", attempt}, suite + "kelvra");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QFile file(attempt);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const XlsxContent x = XlsxContent::read(file.readAll());
    // The date has to be a number cell: the language changes only the format it is shown in, which
    // the next line checks.
    QVERIFY(x.numbers.contains("C2"));
    QCOMPARE(x.formats.value("C2"), format);
}

void TestReportCommand::badOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // The message column holds just a part of the error text, so the wording around it may change.
    QTest::newRow("date") << QStringList{"--date-on", "21.05.2024"} << "is no date";
    QTest::newRow("two dates") << QStringList{"--date-on", "2024-05-21", "--date-after", "2024-05-01"} << "only one of";
    QTest::newRow("points") << QStringList{"--balls-lt", "five"} << "no whole number";
    QTest::newRow("two outputs") << QStringList{"--csv", "--json"} << "give one of";
    QTest::newRow("attempt without a sheet") << QStringList{"--attempt", "1"} << "add --xlsx";
    // Results has three attempts and far fewer than 77 learners, so here and in the next row the
    // options are well formed and only the id is wrong.
    QTest::newRow("missing attempt") << QStringList{"--attempt", "77", "--xlsx", "/tmp/x.xlsx"} << "no attempt 77";
    QTest::newRow("missing learner") << QStringList{"--learner", "77", "--xlsx", "/tmp/x.xlsx"} << "no learner 77";
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "unexpected --colour red";
}

void TestReportCommand::badOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Results r;
    const Run run = r.report(options);
    // Exactly 1 is expected, which tells a reported error from a crash or a timeout, both -1 in
    // Run.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // The two rows that name this path must fail before they create a file. The check runs for the
    // other rows too, so the path has to be free before the test starts.
    QVERIFY(!QFile::exists("/tmp/x.xlsx"));
}

KELVRA_REGISTER_TEST(TestReportCommand)
#include "tst_reportcommand.moc"
