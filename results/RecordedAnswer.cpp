/*
 * Finds the answer that a recorded text stands for by matching the text against the question's own
 * texts. answerFromText chooses a helper by the kind of the question; the helpers for lists cut
 * the text with splitInto and turn the indexes it returns into ticks, pairs or ordered items. A
 * result starts as NotMatched, so a helper that returns early reports exactly that, and its answer
 * may then be partly filled. Look at match before using the answer.
 */
#include "results/RecordedAnswer.h"

#include "common/Lines.h"

#include <optional>

namespace {

const QByteArray kSeparator = QByteArrayLiteral("; ");

bool listForm(const QByteArray &text)
{
    // An empty text is not in list form, so each helper has to decide for itself what an empty
    // record means.
    return text.endsWith(kSeparator);
}

// The candidates that make up `text`, each followed by `separator`, in the order written; the
// longest candidate wins where several fit. Nothing when some part is no candidate.
std::optional<QVector<int>> splitInto(const QByteArray &text, const QByteArrayList &candidates,
                                      const QByteArray &separator)
{
    QVector<int> found;
    // The choice at a position is final: candidates "2" and "24" with no separator cut "242" into
    // "24" and "2". An empty text gives an empty list, not nullopt.
    for (qsizetype at = 0; at < text.size();) {
        int best = -1;
        for (int i = 0; i < candidates.size(); ++i) {
            const QByteArray piece = candidates[i] + separator;
            // A piece without bytes would fit everywhere and never move `at` forward. The strict
            // comparison keeps the first of equal candidates, which checkAnswer relies on for
            // variants with the same text.
            if (!piece.isEmpty() && text.mid(at).startsWith(piece)
                && (best < 0 || candidates[i].size() > candidates[best].size()))
                best = i;
        }
        if (best < 0)
            return std::nullopt;
        found.append(best);
        at += candidates[best].size() + separator.size();
    }
    return found;
}

template <typename Row>
const Row &rowOf(const QVector<Row> &rows, const TKVTest &test, int q, bool &ok)
{
    // Gives the reference something to point at when the row is missing; the helper then runs on
    // an empty row and answerFromText drops its result because `ok` is false.
    static const Row none;
    const int index = test.Questions.QuestionTable[q].Index;
    ok = index < rows.size();
    return ok ? rows[index] : none;
}

RecordedAnswer radioAnswer(const TRadioQuestion &row, const QByteArray &text)
{
    RecordedAnswer result;
    // The whole text is compared before its form is looked at, so a variant that itself ends in ";
    // " is still found.
    result.answer.radioSelected = int(lines::split(row.Answers).indexOf(text));
    if (result.answer.radioSelected >= 0)
        result.match = AnswerMatch::Matched;
    else if (listForm(text))
        result.match = AnswerMatch::OtherKind;
    return result;
}

RecordedAnswer checkAnswer(const TCheckQuestion &row, const QByteArray &text)
{
    const QByteArrayList variants = lines::split(row.Answers);
    RecordedAnswer result;
    std::optional<QVector<int>> ticked = splitInto(text, variants, kSeparator);
    // Only a text without the closing "; " is tried as variants run together; an empty text has
    // already been split into no ticks at all.
    if (!ticked && !listForm(text))
        ticked = splitInto(text, variants, {});
    if (!ticked) {
        result.match = listForm(text) ? AnswerMatch::NotMatched : AnswerMatch::OtherKind;
        return result;
    }
    result.answer.checkTicked = QVector<bool>(variants.size(), false);
    for (int i : *ticked) {
        // Variants of the same text: the next one not ticked yet.
        int at = i;
        // With variants "4" and "4", the text "4; 4; " arrives as indexes 0 and 0: the first ticks
        // 0, the second moves on to 1. A third "4; " would find none left and end as NotMatched.
        while (at >= 0 && result.answer.checkTicked[at])
            at = int(variants.indexOf(variants[i], at + 1));
        if (at < 0)
            return result;
        result.answer.checkTicked[at] = true;
    }
    result.match = AnswerMatch::Matched;
    return result;
}

RecordedAnswer sopostAnswer(const TSopostQuestion &row, const QByteArray &text)
{
    const QByteArrayList left = lines::split(row.Left);
    const QByteArrayList right = lines::split(row.Right);
    QByteArrayList pairs;
    QVector<QPair<QByteArray, QByteArray>> parts;
    // Every left text is crossed with every right one, since a learner may have matched them
    // wrongly. Both lists grow in step, so an index into pairs also fits parts: with 2 left and 3
    // right texts, index 4 is left[1] with right[1].
    for (const QByteArray &l : left) {
        for (const QByteArray &r : right) {
            pairs.append(l + " - " + r);
            parts.append({l, r});
        }
    }
    RecordedAnswer result;
    // An empty text passes as an answer with no pairs made.
    if (!text.isEmpty() && !listForm(text)) {
        result.match = AnswerMatch::OtherKind;
        return result;
    }
    const std::optional<QVector<int>> made = splitInto(text, pairs, kSeparator);
    if (!made)
        return result;
    for (int i : *made)
        result.answer.pairs.append(parts[i]);
    result.match = AnswerMatch::Matched;
    return result;
}

RecordedAnswer enterAnswer(const QByteArray &text)
{
    RecordedAnswer result;
    result.answer.entered = text;
    result.match = listForm(text) ? AnswerMatch::OtherKind : AnswerMatch::Matched;
    return result;
}

RecordedAnswer sortAnswer(const TSortQuestion &row, const QByteArray &text)
{
    const QByteArrayList items = lines::split(row.Items);
    RecordedAnswer result;
    if (!listForm(text)) {
        result.match = AnswerMatch::OtherKind;
        return result;
    }
    const std::optional<QVector<int>> order = splitInto(text, items, kSeparator);
    if (!order || order->size() != items.size())
        return result;
    // Equal counts and one removal per item prove that each item was used once; items with the
    // same text are removed one by one.
    QByteArrayList rest = items;
    for (int i : *order) {
        if (!rest.removeOne(items[i]))
            return result;  // an item twice: not an order of these items
        result.answer.sortItems.append(items[i]);
    }
    result.match = AnswerMatch::Matched;
    return result;
}

}  // namespace

RecordedAnswer answerFromText(const TKVTest &test, int q, const QByteArray &answerText)
{
    const TQuestions &questions = test.Questions;
    bool ok = false;
    RecordedAnswer result;
    switch (test.Questions.QuestionTable[q].Kind) {
    case qkRadio: result = radioAnswer(rowOf(questions.Radio, test, q, ok), answerText); break;
    case qkCheck: result = checkAnswer(rowOf(questions.Check, test, q, ok), answerText); break;
    case qkSopost: result = sopostAnswer(rowOf(questions.Sopost, test, q, ok), answerText); break;
    // A typed answer is read without its row, so `ok` is set by hand here.
    case qkEnter: ok = true; result = enterAnswer(answerText); break;
    case qkSort: result = sortAnswer(rowOf(questions.Sort, test, q, ok), answerText); break;
    default: break;
    }
    if (!ok)
        return {};
    return result;
}
