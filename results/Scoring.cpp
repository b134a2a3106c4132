/*
 * Scores answers against the test's key and turns the points earned into a mark. CheckAnswer
 * passes a shown question to CheckByKind, which picks the checker for its kind; a checker returns
 * the full price or 0, with no part points, and records the answer as text. CalculateMark then
 * compares the points with the sum from TotalPoints. That sum uses the prices as they stand in the
 * test, including those CheckAnswer has raised from 0 to 1.
 */
#include "results/Scoring.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/Lines.h"

namespace {

// Null means that the question or its row does not exist; the checkers then return 0 and leave
// answerText as it was.
template <typename Row>
const Row *rowOf(const QVector<Row> &rows, const TKVTest &test, int q)
{
    if (q < 0 || q >= test.Questions.QuestionTable.size())
        return nullptr;
    const int index = test.Questions.QuestionTable[q].Index;
    return index < rows.size() ? &rows[index] : nullptr;
}

// Has no range check of its own: the checkers call it only after rowOf has found the row.
qint8 priceOf(const TKVTest &test, int q)
{
    return test.Questions.QuestionTable[q].Price;
}

}  // namespace

qint8 CheckRadio(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    const TRadioQuestion *row = rowOf(test.Questions.Radio, test, q);
    if (!row)
        return 0;
    const QByteArrayList variants = lines::split(row->Answers);
    // With nothing selected the recorded text stays untouched.
    if (answer.radioSelected < 0 || answer.radioSelected >= variants.size())
        return 0;
    answerText = variants[answer.radioSelected];
    return answer.radioSelected == row->Right ? priceOf(test, q) : 0;
}

qint8 CheckCheck(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    const TCheckQuestion *row = rowOf(test.Questions.Check, test, q);
    if (!row)
        return 0;
    const QByteArrayList variants = lines::split(row->Answers);
    // There must be one tick state per variant, since both are read with the same index below.
    if (answer.checkTicked.size() != variants.size())
        return 0;
    answerText.clear();
    // A key shorter than the variants can't be met, but the loop still runs to record the whole
    // answer. Testing `right` first also keeps Right[i] within its range.
    bool right = row->Right.size() >= variants.size();
    for (qsizetype i = 0; i < variants.size(); ++i) {
        // Separated as matching pairs are, so a review can tell "2; 4; " from "24; ".
        if (answer.checkTicked[i])
            answerText += variants[i] + "; ";
        if (right && answer.checkTicked[i] != row->Right[i])
            right = false;
    }
    return right ? priceOf(test, q) : 0;
}

qint8 CheckSopost(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    const TSopostQuestion *row = rowOf(test.Questions.Sopost, test, q);
    if (!row)
        return 0;
    const QByteArrayList left = lines::split(row->Left);
    const QByteArrayList right = lines::split(row->Right);
    // Line i on the left belongs to line i on the right, so each left line needs a partner.
    // Surplus right lines are allowed and belong to no correct pair.
    if (right.size() < left.size())
        return 0;
    QByteArrayList learner;
    answerText.clear();
    for (const auto &pair : answer.pairs) {
        learner.append(pair.first + " - " + pair.second);
        answerText += learner.last() + "; ";
    }
    // Checked only after the text is built, so an incomplete matching is recorded too.
    if (learner.size() != left.size())
        return 0;
    // The order in which pairs were made doesn't matter: for the key "a - 1", "b - 2" the answer
    // "b - 2", "a - 1" earns the full price.
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (!learner.contains(left[i] + " - " + right[i]))
            return 0;
    }
    return priceOf(test, q);
}

qint8 CheckEnter(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    const TEnterQuestion *row = rowOf(test.Questions.Enter, test, q);
    if (!row)
        return 0;
    // Recorded as typed; trimming and upper case serve only the comparison.
    answerText = answer.entered;
    // Blanks at either end can't be seen on screen; they don't make an answer wrong.
    const QByteArray typed = cp1251::toUpper(answer.entered.trimmed());
    // One accepted line that agrees is enough, whatever its case.
    for (const QByteArray &accepted : lines::split(row->Answers)) {
        if (cp1251::toUpper(accepted.trimmed()) == typed)
            return priceOf(test, q);
    }
    return 0;
}

qint8 CheckSort(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    const TSortQuestion *row = rowOf(test.Questions.Sort, test, q);
    if (!row)
        return 0;
    // The learner's order, each line followed by "; " as matching pairs are.
    answerText.clear();
    for (const QByteArray &item : answer.sortItems)
        answerText += item + "; ";
    // The joined lines must equal the stored items exactly, so one item out of place costs the
    // whole price. Items with the same text may change places.
    return lines::join(answer.sortItems) == row->Items ? priceOf(test, q) : 0;
}

qint8 CheckAnswer(TKVTest &test, TShowQuestionsItem &item, const ShownAnswer &answer)
{
    const int q = item.Question;
    if (q >= test.Questions.QuestionTable.size())
        return 0;
    TQuestionTableItem &row = test.Questions.QuestionTable[q];
    // Written into the test itself, which is why this function takes it non-const; later readers
    // of the price see 1.
    if (row.Price == 0)
        row.Price = 1;
    return CheckByKind(test, q, answer, item.AnswerText);
}

qint8 CheckByKind(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText)
{
    // Kind is read from the table right below, before a checker's own range check could help.
    if (q < 0 || q >= test.Questions.QuestionTable.size())
        return 0;
    switch (test.Questions.QuestionTable[q].Kind) {
    case qkRadio: return CheckRadio(test, q, answer, answerText);
    case qkCheck: return CheckCheck(test, q, answer, answerText);
    case qkSopost: return CheckSopost(test, q, answer, answerText);
    case qkEnter: return CheckEnter(test, q, answer, answerText);
    case qkSort: return CheckSort(test, q, answer, answerText);
    default: return 0;
    }
}

int TotalPoints(const TKVTest &test, const QVector<TShowQuestionsItem> &items)
{
    int total = 0;
    for (const TShowQuestionsItem &item : items) {
        // Items that point past the end of the table add nothing.
        if (item.Question < test.Questions.QuestionTable.size())
            total += test.Questions.QuestionTable[item.Question].Price;
    }
    return total;
}

std::optional<QString> CalculateMark(const TKVTest &test, const QVector<TShowQuestionsItem> &items, int earned)
{
    LogEvent(QStringLiteral("FResults"), QStringLiteral("Calculate mark"));
    const QByteArrayList marks = lines::split(test.Header.Details.Criteries.Marks);
    const QVector<quint8> &thresholds = test.Header.Details.Criteries.Thresholds;
    const qint64 total = TotalPoints(test, items);
    // Without marks there is nothing to choose from, and a total of 0 has no percentage.
    if (marks.isEmpty() || total == 0)
        return std::nullopt;
    // Exact: p = earned / total * 100 reaches t when earned * 100 >= t * total (for total > 0).
    auto reaches = [&](quint8 t) {
        // Multiplying out avoids rounding: 17 of 20 points reaches 85 because 1700 >= 1700. A
        // negative total turns the comparison round, as multiplying an inequality by a negative
        // number does. The 64-bit products can't overflow.
        return total > 0 ? qint64(earned) * 100 >= qint64(t) * total : qint64(earned) * 100 <= qint64(t) * total;
    };
    // The last mark stands when no threshold is reached.
    QByteArray mark = marks.last();
    // Going from the last threshold to the first, each one reached overwrites the mark, so the
    // lowest index reached wins. With thresholds 85, 65, 45 and 70 percent, marks[2] is set first,
    // then marks[1], and 85 is not reached.
    for (qsizetype i = thresholds.size() - 1; i >= 0; --i) {
        if (!reaches(thresholds[i]))
            continue;
        // A reached threshold without a mark of its own ends the search with no mark, even if an
        // earlier threshold has one.
        if (i >= marks.size())
            return std::nullopt;
        mark = marks[i];
    }
    return cp1251::toUnicode(mark);
}
