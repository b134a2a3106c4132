/*
 * Works out the course of an attempt: which question to show, the mixed order of answers, the
 * countdown and the final totals. The navigation functions return an index into the items, or
 * nothing when there is no target. The shuffles draw from the random source they are given; those
 * for radio and check questions rewrite the row and move its right-answer data along with the
 * variants.
 */
#include "tester/core/Attempt.h"

#include "common/DateTime.h"
#include "common/Lines.h"
#include "tester/core/Scoring.h"

namespace attempt {

std::optional<int> NextUnanswered(const QVector<TShowQuestionsItem> &items, int current)
{
    // Searches from the current item to the end, then from the start. With five items, current 3
    // and only item 1 unanswered, this loop tries 3 and 4 and the next one finds 1.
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
    // On the last item the target is that item itself, answered or not. For an empty list size() -
    // 1 is -1, so current 0 ends up here too and gets nothing.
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
    // The mirror of ForwardTarget: the first item is its own target, even when answered.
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
        // Right has to follow its variant through each swap: with Right 2, i 0 and b 2, the right
        // variant moves to 0 and Right becomes 0. An empty list never gets here, so n is not zero
        // in the modulo.
        const quint32 b = random(n) % n;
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

QByteArrayList ShuffledSortItems(const TSortQuestion &row, const RandomSource &random)
{
    QByteArrayList items = lines::split(row.Items);
    const quint32 n = quint32(items.size());
    for (quint32 i = 0; i < n; ++i)
        items.swapItemsAt(i, random(n) % n);
    return items;
}

QByteArrayList ShuffledMatchingSide(const QByteArray &linesText, const RandomSource &random)
{
    QByteArrayList items = lines::split(linesText);
    const quint32 n = quint32(items.size());
    // The loop below runs a fixed number of times whatever the length, so an empty list would
    // reach a modulo by zero without this return.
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
    // True only on the tick that brings the remainder to zero. Later ticks go below zero and
    // return false, so the end of time is reported once.
    return m_remaining == 0;
}

AttemptSummary SummarizeAttempt(const TKVTest &test, const QVector<TShowQuestionsItem> &items)
{
    AttemptSummary s;
    s.questions = int(items.size());
    for (const TShowQuestionsItem &item : items) {
        s.points += item.Balls;
        // Any points other than zero count the question as right, a partial score included.
        if (item.Balls != 0)
            ++s.right;
        if (!item.Answered)
            ++s.skipped;
    }
    s.total = TotalPoints(test, items);
    s.mark = CalculateMark(test, items, s.points);
    return s;
}
