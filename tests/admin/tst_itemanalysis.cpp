/*
 * Tests the item analysis from stored attempts to the finished workbook. TestItemAnalysis feeds
 * hand-made attempts to analyseItems and compares facility, discrimination, alpha, the summary and
 * the flags with values worked out by hand. TestAnalysisAttempts builds a small database on disk
 * and checks which attempts collectAnalysisAttempts picks by title, group and date, and in what
 * order. TestItemAnalysisWorkbook writes a result to an xlsx file and reads its three sheets back.
 * The order of attempts matters between the stages: collection returns them oldest first, and
 * analyseItems takes the text of an item from the last attempt that put it.
 */
#include "AnalysisFixtures.h"
#include "TestRunner.h"
#include "XlsxContent.h"

#include "admin/core/ItemAnalysisTexts.h"
#include "admin/core/ItemAnalysisWorkbook.h"
#include "results/AnalysisAttempts.h"
#include "results/ItemAnalysis.h"
#include "store/DBData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace analysisfixtures;

namespace {

// An attempt of one-point items: the points of each question in order, q0 first.
AnalysedAttempt attemptOf(const QVector<int> &points)
{
    // The percent is the share of questions answered right, not of points: {1, 1, 0, 0} gives 2
    // balls and 50 %. An empty list gives 0 and avoids dividing by zero.
    AnalysedAttempt a;
    int right = 0;
    for (int q = 0; q < points.size(); ++q) {
        a.entries.append(entry(q, points[q], points[q] ? QStringLiteral("верно") : QStringLiteral("неверно")));
        a.balls += points[q];
        right += points[q] > 0;
    }
    a.percent = points.isEmpty() ? 0 : 100.0 * right / points.size();
    return a;
}

// An attempt that put the listed questions only, with the given points each.
AnalysedAttempt attemptPutting(const QVector<QPair<int, int>> &questionsAndPoints)
{
    // The percent keeps its default here, so these attempts suit checks of items and alpha but not
    // of the mean, median or histogram.
    AnalysedAttempt a;
    for (const auto &[question, points] : questionsAndPoints) {
        a.entries.append(entry(question, points, QStringLiteral("ответ")));
        a.balls += points;
    }
    return a;
}

// Looks an item up by the number shown to people, which is the stored question number plus one: q0
// is item 1. The reference points into `r`, so the result must outlive it. An unknown number
// aborts the run, as there is nothing to refer to.
const ItemStats &item(const ItemAnalysisResult &r, int number)
{
    for (const ItemStats &i : r.items)
        if (i.number == number)
            return i;
    qFatal("no item %d", number);
}

}  // namespace

class TestItemAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void discriminationOfKnownTables();
    void middlingItemMatchesHandComputedCorrelation();
    void pointsAboveOneCountAsRightAndLeaveTheRest();
    void randomSelectionCountsOnlyTheAttemptsThatPutAnItem();
    void textOfAnItemIsThatOfTheMostRecentAttempt();
    void anItemPutTwiceInOneAttemptCountsOnce();
    void responsesMostFrequentFirst();
    void alphaOfFourItems();
    void alphaAbsent_data();
    void alphaAbsent();
    void summaryWithTiesInTheMedian_data();
    void summaryWithTiesInTheMedian();
    void histogramBins();
    void noAttempts();
    void flags_data();
    void flags();
    void keyFlagOnlyClearlyBelowZero_data();
    void keyFlagOnlyClearlyBelowZero();
    void legendStatesTheThresholds();
};

// Items: three that strong learners get (q0..q2), a reversed key (q3), one everybody gets (q4).
void TestItemAnalysis::discriminationOfKnownTables()
{
    // The first two attempts score 4 and the last two 2. The rest score is the total without the
    // item's own points, so q0 has 4 − 1 = 3 and 2 − 0 = 2, while q3 has 4 − 0 = 4 and 2 − 1 = 1.
    const ItemAnalysisResult r = analyseItems({attemptOf({1, 1, 1, 0, 1}), attemptOf({1, 1, 1, 0, 1}),
                                               attemptOf({0, 0, 0, 1, 1}), attemptOf({0, 0, 0, 1, 1})});
    QCOMPARE(r.items.size(), 5);
    // q0: x 1,1,0,0 against rest 3,3,2,2: a perfect item.
    QCOMPARE(item(r, 1).facility, 50.0);
    QVERIFY(item(r, 1).discrimination);
    QCOMPARE(*item(r, 1).discrimination, 100.0);
    // q3: x 0,0,1,1 against rest 4,4,1,1.
    QVERIFY(item(r, 4).discrimination);
    QCOMPARE(*item(r, 4).discrimination, -100.0);
    QCOMPARE(item(r, 4).flags, unsigned(ItemCheckKey));
    // q4: right for everybody, no variance.
    QCOMPARE(item(r, 5).facility, 100.0);
    // A correlation with something that does not vary would divide by zero, so the value is absent
    // instead of 0, which would read as "does not discriminate".
    QVERIFY(!item(r, 5).discrimination);
    QCOMPARE(item(r, 5).flags, unsigned(ItemTooEasy));
    for (int number = 1; number <= 5; ++number)
        QCOMPARE(item(r, number).n, 4);
}

// x 1,1,0,0 against rest 3,1,2,0: covariance sum 1, squares 1 and 5, so r = 1/sqrt(5).
void TestItemAnalysis::middlingItemMatchesHandComputedCorrelation()
{
    QVector<AnalysedAttempt> attempts;
    const int x[] = {1, 1, 0, 0}, rest[] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        AnalysedAttempt a = attemptOf({x[i]});
        // The attempt holds a single entry, and its total is overwritten so that taking off the
        // item's own point leaves exactly rest[i]. This gives any rest score without inventing
        // further questions.
        a.balls = x[i] + rest[i];
        attempts.append(a);
    }
    const ItemAnalysisResult r = analyseItems(attempts);
    QVERIFY(r.items.at(0).discrimination);
    // 1/sqrt(5) is 0.44721, or 44.72 on the percent scale; multiplied by 100 and rounded it is
    // 4472.
    QCOMPARE(qRound(*r.items.at(0).discrimination * 100), 4472);
}

// Two points are right; the rest score takes the entry's own points off, whatever they are.
void TestItemAnalysis::pointsAboveOneCountAsRightAndLeaveTheRest()
{
    // q0 points 2,2,0,0; q1 points 1,0,1,0: rest of q0 = 1,0,1,0, uncorrelated with x.
    const ItemAnalysisResult r = analyseItems(
        {attemptPutting({{0, 2}, {1, 1}}), attemptPutting({{0, 2}, {1, 0}}), attemptPutting({{0, 0}, {1, 1}}),
         attemptPutting({{0, 0}, {1, 0}})});
    QCOMPARE(item(r, 1).facility, 50.0);
    QVERIFY(item(r, 1).discrimination);
    // QCOMPARE compares doubles by relative difference, which fails for a tiny rounding error
    // beside 0; adding 1 to both sides makes the comparison workable. Taking off one point instead
    // of the entry's two would leave rests 2, 1, 1, 0 and a clearly positive result.
    QCOMPARE(*item(r, 1).discrimination + 1.0, 1.0);
}

void TestItemAnalysis::randomSelectionCountsOnlyTheAttemptsThatPutAnItem()
{
    // q0 in all four, q1 in two, q2 in one; no attempt puts all three, so there is no α.
    const QVector<AnalysedAttempt> attempts{attemptPutting({{0, 1}, {1, 1}}), attemptPutting({{1, 0}, {0, 0}}),
                                            attemptPutting({{0, 1}, {2, 1}}), attemptPutting({{0, 0}})};
    const ItemAnalysisResult r = analyseItems(attempts);
    QCOMPARE(r.items.size(), 3);
    QCOMPARE(item(r, 1).n, 4);
    QCOMPARE(item(r, 1).facility, 50.0);
    // The divisor is the number of attempts that put the item, not all four: q1 is right in one of
    // its two, hence 50 %. Counting absence as a wrong answer would give 25 %.
    QCOMPARE(item(r, 2).n, 2);
    QCOMPARE(item(r, 2).facility, 50.0);
    QCOMPARE(item(r, 3).n, 1);
    QCOMPARE(item(r, 3).facility, 100.0);
    QVERIFY(!item(r, 3).discrimination);  // a single attempt
    // The same answer once right, once wrong: two lines of the distribution, shares of N = 2.
    QCOMPARE(item(r, 2).responses.size(), 2);
    QCOMPARE(item(r, 2).responses.at(0).share, 50.0);
    // Only attempts that put every item count for alpha. Here each lacks at least one of the
    // three.
    QCOMPARE(r.summary.alphaAttempts, 0);
    QVERIFY(!r.summary.alpha);
    // Items come in number order whatever order the attempts put them in.
    QCOMPARE(r.items.at(0).number, 1);
    QCOMPARE(r.items.at(2).number, 3);
}

void TestItemAnalysis::textOfAnItemIsThatOfTheMostRecentAttempt()
{
    AnalysedAttempt older, newer, without;
    older.entries = {entry(0, 1, QStringLiteral("а"), QStringLiteral("Старый текст"))};
    newer.entries = {entry(0, 1, QStringLiteral("а"), QStringLiteral("Новый текст"))};
    without.entries = {entry(1, 1, QStringLiteral("а"))};
    // The list runs from oldest to newest. The last attempt does not put q0 at all, so the text
    // has to come from the latest attempt that does, not simply from the end of the list.
    const ItemAnalysisResult r = analyseItems({older, newer, without});
    QCOMPARE(item(r, 1).text, cp(u"Новый текст"));
}

void TestItemAnalysis::anItemPutTwiceInOneAttemptCountsOnce()
{
    // A damaged or hand-made list that repeats q1: its first entry stands for it.
    AnalysedAttempt twice;
    // The two entries of q1 disagree on purpose, right first and wrong second: facility 100 and
    // the single answer "первый" show that the second one is ignored throughout.
    twice.entries = {entry(1, 1, QStringLiteral("первый")), entry(0, 0, QStringLiteral("а")),
                     entry(1, 0, QStringLiteral("второй"))};
    twice.balls = 1;
    const ItemAnalysisResult r = analyseItems({twice, attemptPutting({{0, 1}})});
    QCOMPARE(item(r, 2).n, 1);
    QCOMPARE(item(r, 2).facility, 100.0);
    QCOMPARE(item(r, 2).responses.size(), 1);
    QCOMPARE(item(r, 2).responses.at(0).answer, cp(u"первый"));
    QCOMPARE(r.summary.alphaAttempts, 1);  // the repeated list still puts both items
}

void TestItemAnalysis::responsesMostFrequentFirst()
{
    QVector<AnalysedAttempt> attempts;
    const QVector<QPair<QString, int>> answers{{QStringLiteral("Б"), 0}, {QStringLiteral("А"), 1},
                                               {QStringLiteral("В"), 0}, {QStringLiteral("Б"), 0},
                                               {QStringLiteral("А"), 1}, {QStringLiteral("А"), 1},
                                               {QStringLiteral("А "), 0}, {QString(), 0}};
    for (const auto &[answer, points] : answers) {
        AnalysedAttempt a;
        a.entries = {entry(0, points, answer)};
        attempts.append(a);
    }
    // The item is copied out, since the analysis result is a temporary that is gone after this
    // statement.
    const ItemStats s = analyseItems(attempts).items.at(0);
    QCOMPARE(s.n, 8);
    QCOMPARE(s.responses.size(), 5);
    QCOMPARE(s.responses[0].answer, cp(u"А"));
    QCOMPARE(s.responses[0].count, 3);
    QVERIFY(s.responses[0].right);
    // Three of the 8 attempts gave this answer: 3/8 is 37.5 %. The wrong answer in second place
    // has 2/8, or 25 %.
    QCOMPARE(s.responses[0].share, 37.5);
    QCOMPARE(s.responses[1].answer, cp(u"Б"));
    QCOMPARE(s.responses[1].count, 2);
    QVERIFY(!s.responses[1].right);
    // Texts exactly as stored: the trailing space and the empty answer stay apart.
    QCOMPARE(s.responses[2].answer, QByteArray());
    QCOMPARE(s.responses[3].answer, cp(u"А "));
    QCOMPARE(s.responses[4].answer, cp(u"В"));
    QVERIFY(s.topWrongAnswer());
    QCOMPARE(s.topWrongAnswer()->answer, cp(u"Б"));
    QCOMPARE(s.topWrongAnswer()->share, 25.0);

    AnalysedAttempt allRight;
    allRight.entries = {entry(0, 1, QStringLiteral("А"))};
    // With no wrong answer given there is nothing to return, so callers have to test the result
    // before using it.
    QVERIFY(!analyseItems({allRight}).items.at(0).topWrongAnswer());
}

// p = .8 .6 .4 .2, item variances .16 .24 .24 .16 (sum .8); totals 4 3 2 1 0, variance 2:
// α = 4/3 × (1 − .8/2) = 0.8.
void TestItemAnalysis::alphaOfFourItems()
{
    QVector<AnalysedAttempt> attempts{attemptOf({1, 1, 1, 1}), attemptOf({1, 1, 1, 0}), attemptOf({1, 1, 0, 0}),
                                      attemptOf({1, 0, 0, 0}), attemptOf({0, 0, 0, 0})};
    // An attempt without q3 is left out of α but counted everywhere else.
    attempts.append(attemptPutting({{0, 1}, {1, 1}, {2, 1}}));
    const ItemAnalysisResult r = analyseItems(attempts);
    QCOMPARE(r.summary.alphaAttempts, 5);
    QVERIFY(r.summary.alpha);
    QCOMPARE(qRound(*r.summary.alpha * 1e6), 800000);
    QCOMPARE(item(r, 1).n, 6);
}

void TestItemAnalysis::alphaAbsent_data()
{
    QTest::addColumn<QVector<AnalysedAttempt>>("attempts");
    // The factor k/(k − 1) has no value for k = 1.
    QTest::newRow("one item") << QVector<AnalysedAttempt>{attemptOf({1}), attemptOf({0})};
    // A single total has no variance, and alpha divides by that variance. The next row reaches the
    // same zero with two attempts, whose totals are both 1.
    QTest::newRow("one attempt with every item") << QVector<AnalysedAttempt>{attemptOf({1, 0})};
    QTest::newRow("equal totals") << QVector<AnalysedAttempt>{attemptOf({1, 0}), attemptOf({0, 1})};
    QTest::newRow("no attempts") << QVector<AnalysedAttempt>{};
}

void TestItemAnalysis::alphaAbsent()
{
    QFETCH(QVector<AnalysedAttempt>, attempts);
    QVERIFY(!analyseItems(attempts).summary.alpha);
}

void TestItemAnalysis::summaryWithTiesInTheMedian_data()
{
    QTest::addColumn<QVector<double>>("percents");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("sd");
    // Deviations -35 -5 -5 45: squares 3300 over 4 = 825; then -10 -50 10 50: 5200 over 4.
    QTest::newRow("even, equal middles") << QVector<double>{50, 100, 20, 50} << 55.0 << 50.0 << std::sqrt(825.0);
    QTest::newRow("even, different middles") << QVector<double>{40, 0, 60, 100} << 50.0 << 50.0 << std::sqrt(1300.0);
    QTest::newRow("odd, all equal") << QVector<double>{70, 70, 70} << 70.0 << 70.0 << 0.0;
    QTest::newRow("one") << QVector<double>{30} << 30.0 << 30.0 << 0.0;
}

void TestItemAnalysis::summaryWithTiesInTheMedian()
{
    QFETCH(QVector<double>, percents);
    QVector<AnalysedAttempt> attempts;
    for (double p : percents) {
        AnalysedAttempt a;
        a.percent = p;
        // These attempts have no entries: the summary works from the percents alone and needs no
        // items.
        attempts.append(a);
    }
    const TestSummary s = analyseItems(attempts).summary;
    QCOMPARE(s.attempts, percents.size());
    QVERIFY(s.mean && s.median && s.sd);
    QTEST(*s.mean, "mean");
    QTEST(*s.median, "median");
    // The deviation is compared after rounding to six decimals, so it is fetched by hand instead
    // of going through QTEST, which compares the value directly.
    QFETCH(double, sd);
    QCOMPARE(qRound(*s.sd * 1e6), qRound(sd * 1e6));
}

void TestItemAnalysis::histogramBins()
{
    QVector<AnalysedAttempt> attempts;
    for (double p : {0.0, 9.99, 10.0, 55.0, 99.9, 100.0, 100.0}) {
        AnalysedAttempt a;
        a.percent = p;
        attempts.append(a);
    }
    // Each bin is ten wide and includes its lower edge: 9.99 falls in the first and 10 in the
    // second. By plain division 100 would land in an eleventh bin, so it belongs to the last,
    // together with 99.9.
    const std::array<int, TestSummary::kBins> expected{2, 1, 0, 0, 0, 1, 0, 0, 0, 3};
    QVERIFY(analyseItems(attempts).summary.histogram == expected);
}

void TestItemAnalysis::noAttempts()
{
    const ItemAnalysisResult r = analyseItems({});
    QCOMPARE(r.summary.attempts, 0);
    // With nothing to average the three values are absent, so that an empty analysis is not taken
    // for one in which everybody scored 0.
    QVERIFY(!r.summary.mean && !r.summary.median && !r.summary.sd);
    QVERIFY(r.items.isEmpty());
}

void TestItemAnalysis::flags_data()
{
    QTest::addColumn<int>("right");  // of 10 attempts
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("text");
    // Both limits are exclusive: exactly 90 % and exactly 20 % carry no flag. With ten attempts
    // each right answer is worth 10 %, so the rows sit on a limit or one step beyond it.
    QTest::newRow("90 % is not too easy") << 9 << 0u << QString();
    QTest::newRow("all right") << 10 << unsigned(ItemTooEasy) << QStringLiteral("слишком лёгкий");
    QTest::newRow("20 % is not too hard") << 2 << 0u << QString();
    QTest::newRow("10 %") << 1 << unsigned(ItemTooHard) << QStringLiteral("слишком трудный");
}

// The rest score rises with x, so only the facility flags can show.
void TestItemAnalysis::flags()
{
    QFETCH(int, right);
    QFETCH(unsigned, flags);
    QVector<AnalysedAttempt> attempts;
    for (int i = 0; i < 10; ++i) {
        AnalysedAttempt a = attemptOf({i < right ? 1 : 0});
        // The extra 5 points go to the attempts that got the item right, so their rest score is 5
        // against 0 for the others. Discrimination is then 100 wherever it is defined, which keeps
        // the key flag out of the result.
        a.balls += i < right ? 5 : 0;
        attempts.append(a);
    }
    const ItemStats s = analyseItems(attempts).items.at(0);
    QCOMPARE(s.flags, flags);
    QTEST(itemFlagText(s.flags), "text");
    // Several flags are joined by a comma in a fixed order. This check does not depend on the data
    // row.
    QCOMPARE(itemFlagText(ItemTooHard | ItemCheckKey), QStringLiteral("слишком трудный, проверьте ключ"));
}

void TestItemAnalysis::keyFlagOnlyClearlyBelowZero_data()
{
    QTest::addColumn<std::optional<double>>("discrimination");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("a breath below zero") << std::optional<double>(-0.4) << false;
    // The limit itself is not flagged, only values below it. Discrimination is on a scale from
    // −100 to 100, so −10 stands for a correlation of −0.1.
    QTest::newRow("at the threshold") << std::optional<double>(-10) << false;
    QTest::newRow("clearly below") << std::optional<double>(-10.1) << true;
    QTest::newRow("a key that is plainly wrong") << std::optional<double>(-100) << true;
    QTest::newRow("not defined") << std::optional<double>() << false;
}

void TestItemAnalysis::keyFlagOnlyClearlyBelowZero()
{
    QFETCH(std::optional<double>, discrimination);
    QFETCH(bool, flagged);
    ItemStats item;
    // A facility of 50 is far from both facility limits, so any flag that appears can only come
    // from the discrimination.
    item.facility = 50;
    item.discrimination = discrimination;
    QCOMPARE(itemFlags(item), flagged ? unsigned(ItemCheckKey) : 0u);
}

void TestItemAnalysis::legendStatesTheThresholds()
{
    const QString legend = itemtexts::colourLegend();
    // Each entry is kept on one line (its blanks do not break); lines break between entries.
    for (const char *text : {"дискриминация ниже -10: проверьте ключ", "лёгкость ниже 20 %: слишком трудный",
                             "лёгкость выше 90 %: слишком лёгкий", "#f4b6b6", "#ffe08a", "#c6ddf2"})
        QVERIFY2(legend.contains(QString::fromUtf8(text).replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))), text);
    // Ordinary blanks are where a line can break. Leaving out those that belong to the span tags,
    // two remain: one between each pair of neighbours among the three entries.
    QCOMPARE(legend.count(QLatin1Char(' ')) - legend.count(QStringLiteral("<span ")), 2);
}

KELVRA_REGISTER_TEST(TestItemAnalysis)

// The attempts an analysis takes from a database.
class TestAnalysisAttempts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before every test function, so each one starts with a new folder
    // holding three groups of one learner each and no attempts.
    void init();
    void finishedAndTimedOutOnly();
    void twoGroupsFiltered();
    void dateRangeInclusive();
    void damagedDetailsLeftOutAndReported();
    void titlesWithoutSuffixes();

private:
    // Saves what the builder holds and reads it through a newly opened TDBData, so a test may call
    // it repeatedly with different filters. The filter lists the title, the groups, the first day
    // and the last day; an empty group list or a null date sets no limit.
    AnalysisAttempts collect(const AnalysisFilter &filter);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    std::unique_ptr<DatabaseBuilder> m_builder;
};

namespace {

const QString kTest = QStringLiteral("Физика");

// A moment in March 2025. Tests that care about the time of day pass the hour.
QDateTime day(int d, int hour = 10)
{
    return QDateTime(QDate(2025, 3, d), QTime(hour, 0));
}

}  // namespace

void TestAnalysisAttempts::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = m_dir->filePath(QStringLiteral("DB")) + QLatin1Char('/');
    m_builder = std::make_unique<DatabaseBuilder>(m_db);
    m_builder->addGroup(1, QStringLiteral("9А"));
    m_builder->addGroup(2, QStringLiteral("9Б"));
    m_builder->addGroup(3, QStringLiteral("9В"));
    m_builder->addUser(1, QStringLiteral("Иванов"), 1);
    m_builder->addUser(2, QStringLiteral("Петров"), 2);
    m_builder->addUser(3, QStringLiteral("Сидоров"), 3);
}

AnalysisAttempts TestAnalysisAttempts::collect(const AnalysisFilter &filter)
{
    m_builder->save();
    TDBData data;
    data.DB.setDatabasePath(m_db);
    data.GroupsTable.Open();
    data.UsersTable.Open();
    data.TestsTable.Open();
    return collectAnalysisAttempts(data, filter);
}

void TestAnalysisAttempts::finishedAndTimedOutOnly()
{
    // Added out of date order on purpose, the 3rd before the 2nd, so that the order of the result
    // shows sorting by time and not by id.
    m_builder->addAttempt({kTest, 1, day(3), {entry(0, 1, QStringLiteral("а")), entry(1, 0, QStringLiteral("б"))}});
    m_builder->addAttempt({kTest + QStringLiteral("(таймер)"), 2, day(2), {entry(0, 0, QStringLiteral("в"))}});
    m_builder->addAttempt({kTest + QStringLiteral("(Незавершенный тест)"), 3, day(4), {}});
    // This title and the next come close to the wanted one but must not match: one differs in
    // case, the other has a tail that is not a known suffix.
    m_builder->addAttempt({QStringLiteral("физика"), 1, day(4), {entry(0, 1, QStringLiteral("а"))}});
    m_builder->addAttempt({kTest + QStringLiteral(" 2"), 1, day(4), {entry(0, 1, QStringLiteral("а"))}});

    const AnalysisAttempts found = collect({cp(kTest), {}, {}, {}});
    QCOMPARE(found.attempts.size(), 2);
    // Oldest first: the timed-out attempt of the 2nd, then the finished one of the 3rd.
    QCOMPARE(found.attempts[0].percent, 0.0);
    QCOMPARE(found.attempts[0].entries.size(), 1);
    QCOMPARE(found.attempts[1].percent, 50.0);
    QCOMPARE(found.attempts[1].balls, 1);
    QCOMPARE(found.attempts[1].entries[1].AnswerText, cp(u"б"));
    QVERIFY(found.damaged.isEmpty());
}

void TestAnalysisAttempts::twoGroupsFiltered()
{
    // The points equal the user number, so balls of 1 and 3 identify whose attempts passed the
    // filter.
    for (int user = 1; user <= 3; ++user)
        m_builder->addAttempt({kTest, user, day(user), {entry(0, user, QStringLiteral("а"))}});
    m_builder->addAttempt({kTest, 99, day(5), {entry(0, 1, QStringLiteral("а"))}});  // learner deleted

    const AnalysisAttempts twoGroups = collect({cp(kTest), {cp(u"9А"), cp(u"9В")}, {}, {}});
    QCOMPARE(twoGroups.attempts.size(), 2);
    QCOMPARE(twoGroups.attempts[0].balls, 1);
    QCOMPARE(twoGroups.attempts[1].balls, 3);
    // Group names as written: case matters.
    QCOMPARE(collect({cp(kTest), {cp(u"9б")}, {}, {}}).attempts.size(), 0);
    // Without a group filter the attempt of the deleted learner counts as well, which makes four.
    // With a filter it drops out, as no group can be found for it.
    QCOMPARE(collect({cp(kTest), {}, {}, {}}).attempts.size(), 4);
}

void TestAnalysisAttempts::dateRangeInclusive()
{
    // Attempts at 23:00 test the upper end: a limit read as midnight at the start of the last day
    // would lose that day's attempt. The points equal the day, so 2 and 4 mark the ends of the
    // range found.
    for (int d = 1; d <= 5; ++d)
        m_builder->addAttempt({kTest, 1, day(d, 23), {entry(0, d, QStringLiteral("а"))}});
    const AnalysisAttempts found = collect({cp(kTest), {}, QDate(2025, 3, 2), QDate(2025, 3, 4)});
    QCOMPARE(found.attempts.size(), 3);
    QCOMPARE(found.attempts.first().balls, 2);
    QCOMPARE(found.attempts.last().balls, 4);
    QCOMPARE(collect({cp(kTest), {}, QDate(2025, 3, 5), {}}).attempts.size(), 1);
    QCOMPARE(collect({cp(kTest), {}, {}, QDate(2025, 3, 1)}).attempts.size(), 1);
}

void TestAnalysisAttempts::damagedDetailsLeftOutAndReported()
{
    m_builder->addAttempt({kTest, 1, day(1), {entry(0, 1, QStringLiteral("а"))}});
    m_builder->addDamagedAttempt(kTest, day(2));
    const AnalysisAttempts found = collect({cp(kTest), {}, {}, {}});
    QCOMPARE(found.attempts.size(), 1);
    // The damaged attempt was added second and so has id 2; it is named by id so that it can be
    // reported and does not vanish silently.
    QCOMPARE(found.damaged, QVector<qint32>{2});
}

void TestAnalysisAttempts::titlesWithoutSuffixes()
{
    m_builder->addAttempt({QStringLiteral("Химия(таймер)"), 1, day(1), {}});
    m_builder->addAttempt({kTest + QStringLiteral("(Незавершенный тест)"), 1, day(1), {}});
    m_builder->addAttempt({QStringLiteral("физика"), 1, day(1), {}});
    m_builder->addAttempt({QStringLiteral("Алгебра"), 1, day(1), {}});
    m_builder->save();
    TDBData data;
    data.DB.setDatabasePath(m_db);
    data.TestsTable.Open();
    // Four attempts give three titles in alphabetical order. "Физика" and "физика" share one line,
    // and its spelling comes from the unfinished attempt, so that attempt counts here even though
    // collection would skip it.
    QCOMPARE(analysedTestTitles(data.TestsTable),
             (QVector<QByteArray>{cp(u"Алгебра"), cp(kTest), cp(u"Химия")}));
}

KELVRA_REGISTER_TEST(TestAnalysisAttempts)

// The analysis as a workbook: the item table, the summary and the distributions, one sheet each.
class TestItemAnalysisWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each sheet is read back from the bytes of the saved file by its position, counting from 1.
    // Row 1 of the item sheet holds the headings, so item 1 is in row 2 and item 2 in row 3.
    void threeSheets()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("анализ.xlsx"));
        // q0 right in one attempt of two, q1 right in both.
        writeItemAnalysisWorkbook(path, QStringLiteral("Физика"), analyseItems({attemptOf({1, 1}), attemptOf({0, 1})}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        const XlsxContent items = XlsxContent::read(bytes, 1);
        QCOMPARE(items.values.value(QStringLiteral("A1")), QStringLiteral("№"));
        QVERIFY(items.bold.contains(QStringLiteral("A1")));
        QCOMPARE(items.values.value(QStringLiteral("B2")), QStringLiteral("Вопрос 1"));
        QCOMPARE(items.values.value(QStringLiteral("D2")), QStringLiteral("50"));
        // The figure has to be stored as a number and not as text, so that a spreadsheet can sort
        // it and calculate with it.
        QVERIFY(items.numbers.contains(QStringLiteral("D2")));
        QCOMPARE(items.values.value(QStringLiteral("F2")), QStringLiteral("неверно"));
        QCOMPARE(items.values.value(QStringLiteral("E3")), QStringLiteral("—"));  // q1 does not vary
        QCOMPARE(items.values.value(QStringLiteral("H3")), QStringLiteral("слишком лёгкий"));
        // On paper the questions and the wrong answers wrap, the figures do not.
        QVERIFY(items.wrapped.contains(QStringLiteral("B2")) && items.wrapped.contains(QStringLiteral("F2")));
        QVERIFY(!items.wrapped.contains(QStringLiteral("D2")));
        QVERIFY(items.landscape && items.fitToPage && items.fitToWidth == 1);

        const XlsxContent summary = XlsxContent::read(bytes, 2);
        QCOMPARE(summary.values.value(QStringLiteral("A1")), QStringLiteral("Тест"));
        QCOMPARE(summary.values.value(QStringLiteral("B1")), QStringLiteral("Физика"));
        QCOMPARE(summary.values.value(QStringLiteral("B2")), QStringLiteral("2"));

        const XlsxContent responses = XlsxContent::read(bytes, 3);
        // A question takes its own title row and then a heading row, so its first answer is in row
        // 3. Both answers to q0 were given once, so the count there is 1 whichever comes first.
        QCOMPARE(responses.values.value(QStringLiteral("A1")), QStringLiteral("№ 1. Вопрос 1"));
        QCOMPARE(responses.values.value(QStringLiteral("A2")), QStringLiteral("Ответ"));
        QCOMPARE(responses.values.value(QStringLiteral("B3")), QStringLiteral("1"));
        // Each question spans the table and wraps; the answers wrap in their column.
        QVERIFY(responses.merges.contains(QStringLiteral("A1:D1")));
        QVERIFY(responses.wrapped.contains(QStringLiteral("A1")) && responses.wrapped.contains(QStringLiteral("A3")));
        QVERIFY(responses.fitToPage && responses.fitToWidth == 1);
    }

    void failedWriteLeavesNoFile()
    {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the file cannot be opened for writing. The
        // error must reach the caller as an exception whose message names the path.
        const QString path = dir.filePath(QStringLiteral("missing/анализ.xlsx"));
        try {
            writeItemAnalysisWorkbook(path, QStringLiteral("Физика"), analyseItems({attemptOf({1})}));
            QFAIL("the workbook was written into a missing folder");
        } catch (const admin::SheetWriteError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось записать файл ") + path), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(path));
    }
};

KELVRA_REGISTER_TEST(TestItemAnalysisWorkbook)

#include "tst_itemanalysis.moc"
