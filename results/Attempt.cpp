/*
 * Holds the rules of an attempt that need no database: which question comes next, how answers are
 * shuffled, how the clocks run and how the result is summed up. The functions work on the items or
 * rows passed to them and keep no state between calls; only AttemptClock remembers anything. The
 * randomness comes from the caller's RandomSource, whose result is reduced modulo the number of
 * lines, so an index stays in range whatever the source returns.
 */
#include "results/Attempt.h"

#include "common/DateTime.h"
#include "common/Lines.h"
#include "results/Scoring.h"

namespace attempt {

std::optional<int> NextUnanswered(const QVector<TShowQuestionsItem> &items, int current)
{
    // A negative current is taken as 0. With five items and current 3, the order tried is 3, 4 and
    // then 0 onwards, so current itself can be the answer while it is still unanswered.
    for (int i = qMax(0, current); i < items.size(); ++i) {
        if (!items[i].Answered)
            return i;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].Answered)
            return i;
    }
    return std::nullopt;
}

std::optional<int> ForwardTarget(const QVector<TShowQuestionsItem> &items, int current)
{
    // On the last item the result is that item even when it is answered. Elsewhere the search does
    // not wrap: with four items and current 1, only 2 and 3 are tried.
    if (current >= items.size() - 1)
        return items.isEmpty() ? std::nullopt : std::optional<int>(int(items.size() - 1));
    for (int i = current + 1; i < items.size(); ++i) {
        if (!items[i].Answered)
            return i;
    }
    return std::nullopt;
}

std::optional<int> BackTarget(const QVector<TShowQuestionsItem> &items, int current)
{
    if (current <= 0)
        return items.isEmpty() ? std::nullopt : std::optional<int>(0);
    for (int i = current - 1; i >= 0; --i) {
        if (!items[i].Answered)
            return i;
    }
    return std::nullopt;
}

}  // namespace attempt

void ShuffleRadio(TRadioQuestion &row, const RandomSource &random)
{
    QByteArrayList variants = lines::split(row.Answers);
    const quint32 n = quint32(variants.size());
    for (quint32 i = 0; i < n; ++i) {
        const quint32 b = random(n) % n;
        // Right follows its variant through the exchange. With Right 2, i 0 and b 2, Right becomes
        // 0; without the else, the second test could see the new value and move it back.
        if (row.Right == i)
            row.Right = quint8(b);
        else if (row.Right == b)
            row.Right = quint8(i);
        variants.swapItemsAt(i, b);
    }
    row.Answers = lines::join(variants);
}

void ShuffleCheck(TCheckQuestion &row, const RandomSource &random)
{
    QByteArrayList variants = lines::split(row.Answers);
    const quint32 n = quint32(variants.size());
    for (quint32 i = 0; i < n; ++i) {
        const quint32 p = random(n) % n;
        variants.swapItemsAt(i, p);
        // A row with fewer right flags than variants is scored wrong anyway; keep it in range.
        if (i < quint32(row.Right.size()) && p < quint32(row.Right.size()))
            row.Right.swapItemsAt(i, p);
    }
    row.Answers = lines::join(variants);
}

namespace {

// Shuffles again while the lines stand solved. A random source that keeps giving the solved
// order has them turned by one place at a time: a turned list differs from the list unless
// all its lines are the same.
template <typename Shuffle, typename Solved>
QByteArrayList unsolved(QByteArrayList lines, const Shuffle &shuffle, const Solved &solved)
{
    constexpr int kReshuffles = 8;
    for (int k = 0; k < kReshuffles && solved(lines); ++k)
        lines = shuffle();
    // One turn makes A, B, C into B, C, A. The loop stops before a full circle, which would only
    // bring back the first order, so it ends even when every order counts as solved.
    for (qsizetype turn = 1; turn < lines.size() && solved(lines); ++turn)
        lines.append(lines.takeFirst());
    return lines;
}

QByteArrayList shuffledOnce(const QByteArray &linesText, const RandomSource &random)
{
    QByteArrayList items = lines::split(linesText);
    const quint32 n = quint32(items.size());
    for (quint32 i = 0; i < n; ++i)
        items.swapItemsAt(i, random(n) % n);
    return items;
}

}  // namespace

QByteArrayList ShuffledSortItems(const TSortQuestion &row, const RandomSource &random)
{
    return unsolved(
        shuffledOnce(row.Items, random), [&] { return shuffledOnce(row.Items, random); },
        [&](const QByteArrayList &shown) { return lines::join(shown) == row.Items; });
}

QByteArrayList ShuffledMatchingRight(const TSopostQuestion &row, const QByteArrayList &leftShown,
                                     const RandomSource &random)
{
    const QByteArrayList left = lines::split(row.Left);
    const QByteArrayList right = lines::split(row.Right);
    QByteArrayList rightPairs;
    // Pairs are compared as text, not by row number, so when two left lines are equal, the partner
    // of either counts as right for both. Lines without a partner in the longer column are
    // dropped.
    for (qsizetype i = 0; i < qMin(left.size(), right.size()); ++i)
        rightPairs.append(left[i] + " - " + right[i]);
    auto aligned = [&](const QByteArrayList &shown) {
        if (leftShown.isEmpty() || shown.size() < leftShown.size())
            return false;
        for (qsizetype i = 0; i < leftShown.size(); ++i) {
            // One line away from its partner is enough for the order to pass as unsolved; the
            // others may still stand beside theirs.
            if (!rightPairs.contains(leftShown[i] + " - " + shown[i]))
                return false;
        }
        return true;
    };
    return unsolved(
        ShuffledMatchingSide(row.Right, random), [&] { return ShuffledMatchingSide(row.Right, random); }, aligned);
}

QByteArrayList ShuffledMatchingSide(const QByteArray &linesText, const RandomSource &random)
{
    QByteArrayList items = lines::split(linesText);
    const quint32 n = quint32(items.size());
    // The exchanges below run a fixed number of times, so without this return an empty list would
    // mean a division by zero.
    if (n == 0)
        return items;
    for (int k = 0; k < 81; ++k) {
        const quint32 b = random(n) % n;
        const quint32 c = random(n) % n;
        items.swapItemsAt(b, c);
    }
    return items;
}

AttemptClock::AttemptClock(double timeLimit)
    : m_limited(timeLimit != 0)
    , m_remaining(datetime::toSeconds(timeLimit))
{
}

bool AttemptClock::tick()
{
    ++m_elapsed;
    if (!m_limited)
        return false;
    --m_remaining;
    // Testing for exactly zero makes the end of time reported by one tick: with 2 seconds left the
    // first tick gives false, the second true, and a third, at -1, false again.
    return m_remaining == 0;
}

void AttemptClock::extend(qint64 seconds)
{
    if (m_limited)
        m_remaining += seconds;
}

AttemptSummary SummarizeAttempt(const TKVTest &test, const QVector<TShowQuestionsItem> &items)
{
    AttemptSummary s;
    // Only the tally part of s is assigned here. It has to come first, because the mark is worked
    // out from s.points.
    static_cast<AttemptTally &>(s) = tallyOf(items);
    s.total = TotalPoints(test, items);
    s.mark = CalculateMark(test, items, s.points);
    return s;
}
