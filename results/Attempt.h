#pragma once

#include "results/Tally.h"
#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArrayList>
#include <QString>
#include <QVector>
#include <optional>

// Moving through the asked questions of an attempt.
namespace attempt {

// The next unanswered item from current to the end, then from the start; nothing when every
// item is answered.
std::optional<int> NextUnanswered(const QVector<TShowQuestionsItem> &items, int current);
// "Вперед": the first unanswered item after current; on the last item, the last item itself.
std::optional<int> ForwardTarget(const QVector<TShowQuestionsItem> &items, int current);
// "Назад": the first unanswered item before current; on the first item, the first item itself.
std::optional<int> BackTarget(const QVector<TShowQuestionsItem> &items, int current);

}  // namespace attempt

// The shuffles made each time a question is shown. The single- and multiple-choice rows are
// reordered in the document, with their right answers moved along; the test's ShuffleAnswers
// decides whether they are shuffled at all.
void ShuffleRadio(TRadioQuestion &row, const RandomSource &random);
void ShuffleCheck(TCheckQuestion &row, const RandomSource &random);
// Ordering lines and the right column of a matching question are always shuffled, and never
// shown solved while two or more distinct lines allow another order: unshuffled, a learner would
// score by accepting what is on screen.
QByteArrayList ShuffledSortItems(const TSortQuestion &row, const RandomSource &random);
// One side of a matching question: 81 random exchanges.
QByteArrayList ShuffledMatchingSide(const QByteArray &linesText, const RandomSource &random);
// The right column for the left column as shown, with no row beside its partner throughout.
QByteArrayList ShuffledMatchingRight(const TSopostQuestion &row, const QByteArrayList &leftShown,
                                     const RandomSource &random);

// The two clocks of an attempt, in whole seconds, advanced by timer ticks.
class AttemptClock
{
public:
    explicit AttemptClock(double timeLimit);
    // One second passed; true when the time limit has just run out.
    bool tick();
    // The teacher gave more time; an untimed attempt stays untimed.
    void extend(qint64 seconds);
    qint64 elapsedSeconds() const { return m_elapsed; }
    qint64 remainingSeconds() const { return m_remaining; }
    bool limited() const { return m_limited; }

private:
    bool m_limited;
    qint64 m_elapsed = 0;
    qint64 m_remaining;
};

// What the recording of a finished attempt is given: its tally, the points it could earn, its mark.
struct AttemptSummary : AttemptTally {
    int total = 0;
    std::optional<QString> mark;  // nothing when the test gives no mark for these points
};
AttemptSummary SummarizeAttempt(const TKVTest &test, const QVector<TShowQuestionsItem> &items);
