/*
 * Works out statistics for each question and for the test as a whole from a list of attempts. A
 * first pass gathers totals per question; a second one gathers the sums for alpha, since the full
 * set of questions is known only after the first. itemAnalysisOf() then turns the totals into the
 * final figures and needs no attempts for it, so totals gathered in another way can be given to
 * it.
 */
#include "admin/core/ItemAnalysis.h"
#include "results/Tally.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The entries of one attempt, each item once (the first entry when a list repeats one), in
// item order.
QVector<const DetailsEntry *> distinctEntries(const AnalysedAttempt &attempt)
{
    // Pointers into attempt.entries avoid copying the texts; they hold only while the attempt
    // lives and its entries are not changed.
    QVector<const DetailsEntry *> entries;
    entries.reserve(attempt.entries.size());
    for (const DetailsEntry &e : attempt.entries)
        entries.append(&e);
    // Entries of one item stay in list order: they lie in one array, so their addresses say it.
    const auto byItem = [](const DetailsEntry *a, const DetailsEntry *b) {
        return a->Question != b->Question ? a->Question < b->Question : a < b;
    };
    std::sort(entries.begin(), entries.end(), byItem);
    const auto sameItem = [](const DetailsEntry *a, const DetailsEntry *b) { return a->Question == b->Question; };
    // unique() keeps the first of each run of equal items, which after this sort is the first in
    // the attempt's list.
    entries.erase(std::unique(entries.begin(), entries.end(), sameItem), entries.end());
    return entries;
}

// n is the number of attempts that put the item and must not be 0. An answer given 3 times with n
// = 12 has a share of 25.
QVector<ResponseCount> sortedResponses(const QHash<QPair<QByteArray, bool>, int> &answers, int n)
{
    QVector<ResponseCount> responses;
    responses.reserve(answers.size());
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        responses.append({it.key().first, it.value(), it.key().second, 100.0 * it.value() / n});
    // QHash has no fixed order, so ties are settled by text and then with the right answer first;
    // the same data gives the same table each time. The descending count is also what
    // topWrongAnswer() relies on.
    std::sort(responses.begin(), responses.end(), [](const ResponseCount &a, const ResponseCount &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.answer != b.answer)
            return a.answer < b.answer;
        return a.right > b.right;
    });
    return responses;
}

// Takes its own copy to sort and needs at least one value. 40, 70, 90 give 70; 40, 60, 70, 90 give
// 65.
double medianOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void summarisePercentages(const QVector<double> &percents, TestSummary &summary)
{
    summary.attempts = int(percents.size());
    // Without attempts the other figures keep their initial values; medianOf() could not take an
    // empty list.
    if (percents.isEmpty())
        return;
    PairSums sums;
    for (const double percent : percents) {
        sums.add(percent, 0);
        // Each bin spans ten percent: 87.5 falls into bin 8. The clamp keeps a value past the end,
        // such as a full 100 with ten bins, in the last one.
        const int bin = std::clamp(int(std::floor(percent / 10)), 0, TestSummary::kBins - 1);
        ++summary.histogram[size_t(bin)];
    }
    summary.mean = sums.meanX();
    summary.median = medianOf(percents);
    // Rounding can leave a variance of equal values slightly below zero, and its root would be
    // NaN.
    summary.sd = std::sqrt(std::max(0.0, sums.varianceX()));
}

// The sums of KR-20 over the attempts that put every one of the items; `columns` maps a
// question number to its item index.
AlphaTotals alphaTotalsOf(const QVector<AnalysedAttempt> &attempts, const QHash<qint16, int> &columns)
{
    const int k = int(columns.size());
    AlphaTotals sums;
    sums.items.resize(k);
    for (const AnalysedAttempt &a : attempts) {
        const QVector<const DetailsEntry *> entries = distinctEntries(a);
        // Comparing sizes is enough: the entries are distinct and each of their questions has a
        // column, so an equal count means the full set.
        if (entries.size() != k)
            continue;
        int total = 0;
        for (const DetailsEntry *e : entries) {
            const int x = countsAsRight(e->Balls);
            sums.items[columns.value(e->Question)].add(x, 0);
            total += x;
        }
        sums.totals.add(total, 0);
    }
    return sums;
}

// Leaves alpha unset when it can't be defined: fewer than two items, fewer than two full attempts,
// or totals that are all the same. The number of full attempts is stored before these checks, so
// it is known even then.
void computeAlpha(const AlphaTotals &sums, TestSummary &summary)
{
    const int k = int(sums.items.size());
    summary.alphaAttempts = sums.totals.count();
    if (k < 2 || sums.totals.count() < 2)
        return;
    const double totalVariance = sums.totals.varianceX();
    if (totalVariance == 0)
        return;
    double itemVariances = 0;
    for (const PairSums &s : sums.items)
        itemVariances += s.varianceX();
    // Two items with variances 0.2 and 0.25 and a total variance of 0.75 give 2 / 1 * (1 - 0.45 /
    // 0.75) = 0.8.
    summary.alpha = double(k) / (k - 1) * (1 - itemVariances / totalVariance);
}

}  // namespace

// The first wrong answer is the most frequent one because responses are sorted by falling count.
// The pointer leads into responses and is good only while that list stays unchanged; it is null
// when no wrong answer was given.
const ResponseCount *ItemStats::topWrongAnswer() const
{
    const auto it = std::find_if(responses.cbegin(), responses.cend(), [](const ResponseCount &r) { return !r.right; });
    return it == responses.cend() ? nullptr : &*it;
}

ItemAnalysisResult analyseItems(const QVector<AnalysedAttempt> &attempts)
{
    // QMap keeps the questions in rising order, which fixes the order of the items in the result
    // and of the columns below.
    QMap<qint16, ItemTotals> totals;
    QVector<double> percents;
    percents.reserve(attempts.size());
    for (const AnalysedAttempt &a : attempts) {
        percents.append(a.percent);
        for (const DetailsEntry *e : distinctEntries(a)) {
            ItemTotals &item = totals[e->Question];
            const bool right = countsAsRight(e->Balls);
            item.question = e->Question;
            // Overwritten by each attempt, so the wording of the last one in the list is the one
            // shown.
            item.text = e->QuestionText;
            // The item's own balls are taken off the total, or the item would be correlated partly
            // with itself: 12 balls in all with 2 for this item leave 10.
            item.rightAndRest.add(right, double(a.balls) - e->Balls);
            // The same answer text counted once as right and once as wrong makes two separate
            // responses.
            ++item.answers[qMakePair(e->AnswerText, right)];
        }
    }
    QHash<qint16, int> columns;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        columns.insert(it.key(), int(columns.size()));
    return itemAnalysisOf(totals.values(), percents, alphaTotalsOf(attempts, columns));
}

ItemAnalysisResult itemAnalysisOf(const QVector<ItemTotals> &items, const QVector<double> &percents, const AlphaTotals &alpha)
{
    ItemAnalysisResult result;
    for (const ItemTotals &totals : items) {
        ItemStats item;
        item.number = totals.question + 1;
        item.text = totals.text;
        item.n = totals.rightAndRest.count();
        // The mean of zeros and ones is the share of right answers: 3 right of 4 gives 75.
        item.facility = 100 * totals.rightAndRest.meanX();
        // With no correlation to be had, discrimination stays empty instead of reading as 0.
        if (const std::optional<double> r = totals.rightAndRest.correlation())
            item.discrimination = 100 * *r;
        item.responses = sortedResponses(totals.answers, item.n);
        // Has to come after facility and discrimination are set, since the flags are derived from
        // them.
        item.flags = itemFlags(item);
        result.items.append(std::move(item));
    }
    summarisePercentages(percents, result.summary);
    computeAlpha(alpha, result.summary);
    return result;
}

// The flags are bits and can be combined. The comparisons are strict, so a value exactly on a
// limit is not flagged, and an item without discrimination never gets ItemCheckKey.
unsigned itemFlags(const ItemStats &item)
{
    unsigned flags = 0;
    if (item.facility > kEasyAbove)
        flags |= ItemTooEasy;
    if (item.facility < kHardBelow)
        flags |= ItemTooHard;
    if (item.discrimination && *item.discrimination < kCheckKeyBelow)
        flags |= ItemCheckKey;
    return flags;
}
