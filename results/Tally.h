#pragma once

#include "results/Details.h"
#include "testdoc/QuestionOrder.h"

#include <QVector>

// What an attempt comes to, counted as the tester counts when it records one. Every entry of the
// question list is a question put, a repeated one too; an answer counts as right when it earned
// points, negative ones included (a negative price still rewards a right answer); an entry never
// answered is skipped; the points are the signed sum.
struct AttemptTally {
    qint32 questions = 0;
    qint32 right = 0;
    qint32 skipped = 0;
    qint32 points = 0;

    void add(qint32 balls, bool answered);
    bool operator==(const AttemptTally &) const = default;
};

// Whether an answer that earned these points counts as right.
bool countsAsRight(qint32 balls);

AttemptTally tallyOf(const QVector<DetailsEntry> &entries);
AttemptTally tallyOf(const QVector<TShowQuestionsItem> &items);

// The item analysis takes each question once, by its first entry: whether each entry repeats a
// question an earlier entry put, and the tally of the first entries alone.
QVector<bool> repeatedEntries(const QVector<DetailsEntry> &entries);
AttemptTally itemTallyOf(const QVector<DetailsEntry> &entries);
