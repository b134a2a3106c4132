/*
 * Counts questions, right answers, skipped entries and points for an attempt. The tallyOf
 * overloads feed entries or asked items through AttemptTally::add, while itemTallyOf first drops
 * the entries that repeatedEntries marks.
 */
#include "results/Tally.h"

#include <QSet>

bool countsAsRight(qint32 balls)
{
    return balls != 0;
}

void AttemptTally::add(qint32 balls, bool answered)
{
    ++questions;
    // An answer worth -2 adds 1 to right and takes 2 from points.
    right += countsAsRight(balls);
    skipped += !answered;
    points += balls;
}

AttemptTally tallyOf(const QVector<DetailsEntry> &entries)
{
    AttemptTally tally;
    for (const DetailsEntry &entry : entries)
        tally.add(entry.Balls, entry.Answered != 0);
    return tally;
}

AttemptTally tallyOf(const QVector<TShowQuestionsItem> &items)
{
    AttemptTally tally;
    for (const TShowQuestionsItem &item : items)
        tally.add(item.Balls, item.Answered);
    return tally;
}

QVector<bool> repeatedEntries(const QVector<DetailsEntry> &entries)
{
    // Questions 5, 7, 5 give false, false, true, so itemTallyOf counts two.
    QSet<qint16> put;
    QVector<bool> repeated;
    repeated.reserve(entries.size());
    for (const DetailsEntry &entry : entries) {
        repeated.append(put.contains(entry.Question));
        put.insert(entry.Question);
    }
    return repeated;
}

AttemptTally itemTallyOf(const QVector<DetailsEntry> &entries)
{
    const QVector<bool> repeated = repeatedEntries(entries);
    AttemptTally tally;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!repeated[i])
            tally.add(entries[i].Balls, entries[i].Answered != 0);
    }
    return tally;
}
