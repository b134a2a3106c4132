/*
 * Fills small results databases through the shared fixtures and checks what ReportBuilder makes of
 * them: the lists of groups and test titles, the rows a ReportFilter lets through, the texts in
 * those rows and their order after sortReport(). The usual path is to add learners and attempts,
 * reload the tables, build a report and reduce its rows to attempt ids, so that an expected result
 * is a short list of numbers. Those ids follow the order in which attempts are added, so an
 * attempt put in the middle of a fixture shifts the expectations after it. Sorting is also checked
 * on rows made by hand, without a database.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"

#include "admin/core/Register.h"
#include "admin/core/Report.h"
#include "common/DateTime.h"
#include "results/AttemptSignals.h"

#include <QFile>

using namespace admin;
using namespace adminfixtures;

namespace {

// Day 0 of the fixtures. Attempts, date filters and expected dates are counted from it, so results
// don't depend on the current date.
const QDate kDay(2024, 5, 20);

// A recorded date is a double whose whole part counts days and whose fraction is the time of day:
// dayPlus(0, 0.5) is noon of 20 May 2024. With the default fraction it is midnight, which is what
// an "exactly" date filter matches.
double dayPlus(int days, double fraction = 0)
{
    return datetime::fromDate(kDay.addDays(days)) + fraction;
}

// Keeps the order of the rows, so one comparison checks both which attempts came through and how
// they are sorted.
QList<int> attemptIds(const QVector<ReportRow> &rows)
{
    QList<int> ids;
    for (const ReportRow &row : rows)
        ids.append(row.AttemptId);
    return ids;
}

// Leaves the date, score and unfinished settings at their defaults; callers rely on the defaults
// not narrowing the rows by date or score. Both lists have to be filled, since an empty one
// matches nothing.
ReportFilter filterOf(const QStringList &groups, const QStringList &tests)
{
    ReportFilter filter;
    filter.Groups = groups;
    filter.Tests = tests;
    return filter;
}

// Row numbers belong to the list, not to the attempt: a report holding only attempt 3 gives 1
// here.
QList<int> numbers(const QVector<ReportRow> &rows)
{
    QList<int> list;
    for (const ReportRow &row : rows)
        list.append(row.Number);
    return list;
}

// Two groups, three learners, six attempts:
//   1 Иванов 9А Физика   day 0  5   2 Петров 9А Физика  day 1  9   3 Сидоров 9Б Физика  day 2 10
//   4 Иванов 9А ФИЗИКА   day 0  3   5 Петров 9А Химия   day 1  9   6 (no learner) Физика day 0 10
struct School {
    Database db;
    // Kept for tests that need a group's id later, to add a learner to 9Б or to check 9А on the
    // users page.
    qint32 a = 0, b = 0;

    School()
    {
        a = db.group(u"9А");
        b = db.group(u"9Б");
        // Learners take their ids from the order of these calls; rowTexts() expects Петров to be
        // 2.
        const qint32 ivanov = db.learner(u"Иванов Иван", a);
        const qint32 petrov = db.learner(u"Петров Пётр", a);
        const qint32 sidorov = db.learner(u"Сидоров Сидор", b);
        db.attempt({ivanov, "Физика", dayPlus(0), 5, "удовл.", {}});
        db.attempt({petrov, "Физика", dayPlus(1), 9, "хорошо", {}});
        db.attempt({sidorov, "Физика", dayPlus(2), 10, "отлично", {}});
        db.attempt({ivanov, "ФИЗИКА", dayPlus(0), 3, "плохо", {}});
        db.attempt({petrov, "Химия", dayPlus(1), 9, "хорошо", {}});
        // No learner has the id 77, so this attempt has no group and stays out of the reports,
        // though its title, day and score would fit several rows of filters_data().
        db.attempt({77, "Физика", dayPlus(0), 10, "отлично", {}});
        // Comes after the last record. A test that adds attempts to a School reloads again before
        // it builds a report.
        db.database->ReloadTables();
    }
};

}  // namespace

// The page "Отчеты": its lists, the filters of "Старт" and sorting by a column heading.
class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lists();
    // Qt Test runs private slots as tests. A slot ending in _data only fills the table for the
    // test of the same name, which then runs once per row, so the two have to be renamed together.
    void timedOutAndUnfinishedAttemptsJoinTheirTest_data();
    void timedOutAndUnfinishedAttemptsJoinTheirTest();
    void filters_data();
    void filters();
    void exactDateAtMidnightOnly();
    void rowTexts();
    void learnersOutsideTheUsersPageChecks();
    void sortByColumn_data();
    void sortByColumn();
    void elevenRowsSortAsNumbers();
};

void TestReport::lists()
{
    School s;
    ReportBuilder report(*s.db.database);
    // groups() and tests() are read after this call has collected them; build() works without it,
    // as filters() shows.
    QVERIFY(report.fillLists());
    QCOMPARE(report.groups().size(), 2);
    QCOMPARE(report.groups().first().Name, QStringLiteral("9А"));
    QVERIFY(!report.groups().first().Checked);
    // A title in two letter cases is listed once, as first recorded.
    QCOMPARE(report.tests(), QVector<TestTitle>({{"Физика", 1}, {"Химия", 5}}));

    // The folder none/ is not created inside the temporary one, so there are no tables to read,
    // and fillLists() has to say so by returning false instead of succeeding with empty lists.
    QTemporaryDir dir;
    TDBData data;
    AdminDatabase nowhere(data, dir.filePath("none/"));
    QVERIFY(!ReportBuilder(nowhere).fillLists());
}

void TestReport::timedOutAndUnfinishedAttemptsJoinTheirTest_data()
{
    QTest::addColumn<bool>("unfinished");
    QTest::addColumn<QList<int>>("attempts");
    // Attempts 1 to 3 are from School, 7 is the timed-out one and 8 the unfinished one. Attempt 4,
    // ФИЗИКА, is absent from both rows: joining drops the suffix but still respects letter case.
    QTest::newRow("finished and timed out") << false << QList<int>{1, 2, 3, 7};
    QTest::newRow("with the unfinished") << true << QList<int>{1, 2, 3, 7, 8};
}

// "Физика", "Физика(таймер)" and "Физика(Незавершенный тест)" are one test: listed once, its
// timed-out attempts reported with it, the unfinished ones when asked for.
void TestReport::timedOutAndUnfinishedAttemptsJoinTheirTest()
{
    QFETCH(bool, unfinished);
    QFETCH(QList<int>, attempts);
    School s;
    const qint32 kozlov = s.db.learner(u"Козлов Олег", s.b);
    // School ends at attempt 6, so the three added here become 7, 8 and 9.
    s.db.attempt({kozlov, "Физика(таймер)", dayPlus(3), 4, "удовл.", {}});
    s.db.attempt({kozlov, "Физика(Незавершенный тест)", dayPlus(4), 0, {}, {}});
    s.db.attempt({kozlov, "Алгебра(Незавершенный тест)", dayPlus(4), 0, {}, {}});
    s.db.database->ReloadTables();
    ReportBuilder report(*s.db.database);
    QVERIFY(report.fillLists());
    // Алгебра is listed under its bare title although its one attempt, 9, is unfinished. The
    // number beside a title is the id of the attempt that first recorded it.
    QCOMPARE(report.tests(), QVector<TestTitle>({{"Алгебра", 9}, {"Физика", 1}, {"Химия", 5}}));
    ReportFilter filter = filterOf({"9А", "9Б"}, {"Физика"});
    filter.Unfinished = unfinished;
    const QVector<ReportRow> rows = report.build(filter);
    QCOMPARE(attemptIds(rows), attempts);
    // The report shows each attempt's title as recorded.
    QCOMPARE(rows.last().Test, unfinished ? QStringLiteral("Физика(Незавершенный тест)") : QStringLiteral("Физика(таймер)"));
}

void TestReport::filters_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("tests");
    QTest::addColumn<int>("date");  // -1: no date filter, else days after kDay
    QTest::addColumn<DateCriterion>("dateCrit");
    QTest::addColumn<int>("balls");  // -1: no score filter
    QTest::addColumn<BallsCriterion>("ballsCrit");
    QTest::addColumn<QList<int>>("attempts");

    const QStringList both{"9А", "9Б"};
    const QStringList physics{"Физика"};
    const auto exactly = DateCriterion::Exactly;
    const auto greater = BallsCriterion::Greater;
    // fillLists() shows Физика and ФИЗИКА as one title, but build() compares titles exactly:
    // attempt 4 is left out here and comes in only with the next row, which gives both spellings.
    QTest::newRow("all groups, one title exactly as written") << both << physics << -1 << exactly << -1 << greater
                                                              << QList<int>{1, 2, 3};
    QTest::newRow("both titles") << both << QStringList{"Физика", "ФИЗИКА", "Химия"} << -1 << exactly << -1
                                 << greater << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("one group") << QStringList{"9Б"} << physics << -1 << exactly << -1 << greater << QList<int>{3};
    QTest::newRow("group caption in other letter case") << QStringList{"9б"} << physics << -1 << exactly << -1
                                                        << greater << QList<int>{};
    // An empty list lets nothing through; it doesn't stand for every group or, in the next row,
    // for every test.
    QTest::newRow("no group checked") << QStringList{} << physics << -1 << exactly << -1 << greater << QList<int>{};
    QTest::newRow("no test checked") << both << QStringList{} << -1 << exactly << -1 << greater << QList<int>{};
    // The chosen day is day 1, while attempts 1, 2 and 3 lie on days 0, 1 and 2. Before, After and
    // Exactly therefore get one attempt each, and neither Before nor After takes in the chosen
    // moment itself.
    QTest::newRow("before: chosen day later") << both << physics << 1 << DateCriterion::Before << -1 << greater
                                              << QList<int>{1};
    QTest::newRow("after: chosen day earlier") << both << physics << 1 << DateCriterion::After << -1 << greater
                                               << QList<int>{3};
    QTest::newRow("exactly that day") << both << physics << 1 << exactly << -1 << greater << QList<int>{2};
    QTest::newRow("score greater") << both << physics << -1 << exactly << 9 << greater << QList<int>{3};
    QTest::newRow("score less") << both << physics << -1 << exactly << 9 << BallsCriterion::Less << QList<int>{1};
    QTest::newRow("score equal") << both << physics << -1 << exactly << 9 << BallsCriterion::Equal << QList<int>{2};
    // Both conditions have to hold: "after day 0" leaves attempts 2 and 3, and "more than 9"
    // leaves 3 with its 10 points.
    QTest::newRow("date and score") << both << physics << 0 << DateCriterion::After << 9 << BallsCriterion::Greater
                                    << QList<int>{3};
}

void TestReport::filters()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, tests);
    QFETCH(int, date);
    QFETCH(DateCriterion, dateCrit);
    QFETCH(int, balls);
    QFETCH(BallsCriterion, ballsCrit);
    School s;
    ReportFilter filter;
    filter.Groups = groups;
    filter.Tests = tests;
    // A negative column switches its filter off, which keeps 0 free as a real value, kDay itself
    // for the date. With -1 the Date set below becomes 19 May, but it has no effect while ByDate
    // is false.
    filter.ByDate = date >= 0;
    filter.DateCrit = dateCrit;
    filter.Date = kDay.addDays(date);
    filter.ByBalls = balls >= 0;
    filter.BallsCrit = ballsCrit;
    filter.Balls = balls;
    const QVector<ReportRow> rows = ReportBuilder(*s.db.database).build(filter);
    QTEST(attemptIds(rows), "attempts");
    // Numbers run from 1 without gaps, whatever the filter dropped. When nothing passes, both
    // lists are empty.
    QList<int> expectedNumbers;
    for (int n = 1; n <= rows.size(); ++n)
        expectedNumbers.append(n);
    QCOMPARE(numbers(rows), expectedNumbers);
}

void TestReport::exactDateAtMidnightOnly()
{
    Database db(true);
    const qint32 user = db.learner(u"Иванов Иван", db.group(u"9А"));
    db.attempt({user, "Физика", dayPlus(0), 5, {}, {}});
    db.attempt({user, "Физика", dayPlus(0, 0.5), 5, {}, {}});
    db.attempt({user, "Физика", dayPlus(1), 5, {}, {}});
    db.database->ReloadTables();
    ReportFilter filter;
    filter.Groups = {"9А"};
    filter.Tests = {"Физика"};
    // DateCrit is not set, so the first check also relies on Exactly being its default.
    filter.ByDate = true;
    filter.Date = kDay;
    const ReportBuilder report(*db.database);
    // Exactly compares with the moment of midnight, not with the calendar day. Attempt 2, at noon
    // of the chosen day, is not matched here and counts as After below; cutting off the time
    // before comparing would change both results.
    QCOMPARE(attemptIds(report.build(filter)), QList<int>({1}));
    filter.DateCrit = DateCriterion::After;
    QCOMPARE(attemptIds(report.build(filter)), QList<int>({2, 3}));
    filter.DateCrit = DateCriterion::Before;
    QCOMPARE(attemptIds(report.build(filter)), QList<int>());
    const QVector<ReportRow> rows = report.build(filterOf({"9А"}, {"Физика"}));
    // A time other than midnight is shown along with the date, while rowTexts() expects the date
    // alone for midnight. The expected text comes from QLocale(), so it follows the default locale
    // of the test run.
    QCOMPARE(rows[1].DateText, QLocale().toString(QDateTime(kDay, QTime(12, 0)), QLocale::ShortFormat));
}

void TestReport::rowTexts()
{
    School s;
    // The tester kept the leavings of attempts 2 and 3; attempt 1 came from the Windows edition.
    attemptsignals::write(s.db.dbDir, 2, {3, 85});
    attemptsignals::write(s.db.dbDir, 3, {0, 0});
    const QVector<ReportRow> rows = ReportBuilder(*s.db.database).build(filterOf({"9А", "9Б"}, {"Физика"}));
    QCOMPARE(rows.size(), 3);
    // No record and a record of zeros are different results: attempt 1 gives nullopt, attempt 3
    // gives {0, 0}.
    QCOMPARE(rows[0].Away, std::nullopt);
    QCOMPARE(rows[1].Away, (attemptsignals::Signals{3, 85}));
    QCOMPARE(rows[2].Away, (attemptsignals::Signals{0, 0}));
    {
        // A damaged table of them: the report goes on without them.
        QFile damaged(s.db.dbDir + QStringLiteral("AttemptSignals.d"));
        // Truncating removes the records written above, so attempt 2 loses its {3, 85} while the
        // report keeps its three rows.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a table");
        damaged.close();
        const QVector<ReportRow> without = ReportBuilder(*s.db.database).build(filterOf({"9А", "9Б"}, {"Физика"}));
        QCOMPARE(without.size(), 3);
        QCOMPARE(without[1].Away, std::nullopt);
    }
    // Taken from the report built before the table was damaged.
    const ReportRow &row = rows[1];
    QCOMPARE(row.Name, QStringLiteral("Петров Пётр"));
    QCOMPARE(row.Group, QStringLiteral("9А"));
    QCOMPARE(row.Test, QStringLiteral("Физика"));
    QCOMPARE(row.Mark, QStringLiteral("хорошо"));
    QCOMPARE(row.Balls, 9);
    QCOMPARE(row.UserId, 2);
    // Date is the number that sorting goes by; DateText is only for display.
    QCOMPARE(row.Date, dayPlus(1));
    QCOMPARE(row.DateText, QLocale().toString(kDay.addDays(1), QLocale::ShortFormat));
    QCOMPARE(reportHeadings(), QStringList({"№", "Имя", "Группа", "Тест", "Результат", "Баллы", "Дата", "Уходы"}));
}

void TestReport::learnersOutsideTheUsersPageChecks()
{
    School s;
    Register users(*s.db.database);
    QVERIFY(users.fillGroups());
    users.setChecked(s.a, true);  // the users page shows 9А only
    // The report doesn't follow that selection: Сидоров of 9Б is unchecked there, yet his attempt
    // 3 is listed.
    QCOMPARE(attemptIds(ReportBuilder(*s.db.database).build(filterOf({"9Б"}, {"Физика"}))), QList<int>({3}));
}

void TestReport::sortByColumn_data()
{
    QTest::addColumn<ReportColumn>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<int>>("attempts");
    const auto up = Qt::AscendingOrder;
    const auto down = Qt::DescendingOrder;
    QTest::newRow("№") << ReportColumn::Number << up << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("№ descending") << ReportColumn::Number << down << QList<int>{6, 5, 4, 3, 2, 1};
    // Rows 3 and 6 share 2 points, rows 2 and 5 share 9. Ties stay in number order in both
    // directions, so the descending list is not the ascending one reversed.
    QTest::newRow("Баллы as numbers, ties in list order") << ReportColumn::Balls << up << QList<int>{3, 6, 4, 1, 2, 5};
    QTest::newRow("Баллы descending, ties in list order") << ReportColumn::Balls << down << QList<int>{2, 5, 1, 4, 3, 6};
    QTest::newRow("Дата as dates") << ReportColumn::Date << up << QList<int>{4, 1, 5, 2, 6, 3};
    QTest::newRow("Имя as a Russian reader, Ё among Е") << ReportColumn::Name << up << QList<int>{6, 4, 1, 2, 5, 3};
    QTest::newRow("Имя descending") << ReportColumn::Name << down << QList<int>{3, 5, 2, 1, 4, 6};
    // The titles are Тест 5, Тест 10 and so on up to Тест 30. Compared by characters, Тест 10
    // would come before Тест 5.
    QTest::newRow("Тест, numbers in number order") << ReportColumn::Test << up << QList<int>{1, 2, 3, 4, 5, 6};
    // Leading digits count as one number here too: 5, 5А, 9Б, 10 класс, 10А, then Ясли.
    QTest::newRow("Группа") << ReportColumn::Group << up << QList<int>{4, 1, 6, 2, 5, 3};
    // Хорошо and хорошо are equal when letter case is ignored, so 2 and 5 stay in number order.
    QTest::newRow("Результат") << ReportColumn::Mark << up << QList<int>{3, 4, 1, 6, 2, 5};
    // The count decides before the time: {2, 10}, {2, 30}, then {5, 1}, although the last has the
    // shortest time of the three.
    QTest::newRow("Уходы: none first, then by count and time away") << ReportColumn::Away << up << QList<int>{2, 5, 3, 4, 1, 6};
    QTest::newRow("Уходы descending") << ReportColumn::Away << down << QList<int>{6, 1, 4, 3, 2, 5};
}

void TestReport::sortByColumn()
{
    QFETCH(ReportColumn, column);
    QFETCH(Qt::SortOrder, order);
    // Rows as a report lists them; names and marks chosen so that letter case and "Ё"/"ё" would
    // decide a sort by character codes (in Windows-1251 "ё" comes before "А", unlike in Unicode).
    QVector<ReportRow> rows;
    const struct {
        const char16_t *name;
        const char16_t *mark;
        const char16_t *group;
        int balls;
        int day;
        std::optional<attemptsignals::Signals> away;
    } data[] = {{u"ёлкин", u"удовл.", u"5А", 5, 1, {{2, 30}}},  {u"иванов", u"Хорошо", u"10 класс", 9, 3, {}},
                {u"Ярцев", u"отлично", u"Ясли", 2, 5, {{0, 0}}}, {u"Ёжиков", u"Плохо", u"5", 3, 0, {{2, 10}}},
                {u"яковлев", u"хорошо", u"10А", 9, 2, {}},      {u"Борисов", u"Ура", u"9Б", 2, 4, {{5, 1}}}};
    int number = 0;
    for (const auto &d : data) {
        ReportRow row;
        // Number and AttemptId are the same here, so the expected ids can be read as places in
        // data, counted from 1.
        row.Number = ++number;
        row.AttemptId = number;
        row.Name = QString::fromUtf16(d.name);
        row.Mark = QString::fromUtf16(d.mark);
        row.Group = QString::fromUtf16(d.group);
        row.Test = QStringLiteral("Тест %1").arg(number * 5);
        row.Balls = d.balls;
        row.Date = dayPlus(d.day);
        row.Away = d.away;
        rows.append(row);
    }
    // The reversed start gives the sort by Number real work. That call also omits the order, so it
    // relies on ascending being the default.
    std::reverse(rows.begin(), rows.end());
    sortReport(rows, ReportColumn::Number);
    sortReport(rows, column, order);
    QTEST(attemptIds(rows), "attempts");
}

void TestReport::elevenRowsSortAsNumbers()
{
    Database db;
    const qint32 user = db.learner(u"Иванов Иван", db.group(u"9А"));
    // Scores fall from 11 to 1 as row numbers rise, so sorting by score turns the list round and
    // the last sort by Number has to undo it.
    for (int i = 0; i < 11; ++i)
        db.attempt({user, "Физика", dayPlus(0), 11 - i, {}, {}});
    db.database->ReloadTables();
    QVector<ReportRow> rows = ReportBuilder(*db.database).build(filterOf({"9А"}, {"Физика"}));
    QCOMPARE(numbers(rows), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    sortReport(rows, ReportColumn::Balls);
    QCOMPARE(rows.first().Balls, 1);
    // Sorted as text, 10 and 11 would follow 1 directly, and these two places would hold 7 and 8.
    QCOMPARE(rows[8].Balls, 9);
    QCOMPARE(rows[9].Balls, 10);
    sortReport(rows, ReportColumn::Number);
    QCOMPARE(numbers(rows), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// The class is declared in a source file, so its moc output has to be included after it, as the
// next line does.
KELVRA_REGISTER_TEST(TestReport)
#include "tst_report.moc"
