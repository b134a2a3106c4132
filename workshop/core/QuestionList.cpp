/*
 * Edits a test as one table of questions over five answer tables, where each question names its
 * answer row by kind and index. Adding and duplicating append the answer row first and then the
 * question that points to it; deleting goes the other way and takes the question out before its
 * row. Whatever changes the length of the question table also stores it in QuestionCount.
 */
#include "workshop/core/QuestionList.h"

#include <utility>

namespace questionlist {

namespace {

void syncCount(TKVTest &test)
{
    test.Header.Details.QuestionCount = quint16(test.Questions.QuestionTable.size());
}

template <typename Row>
quint16 appendRow(QVector<Row> &rows, Row row)
{
    rows.append(std::move(row));
    return quint16(rows.size() - 1);
}

template <typename Row>
quint16 copyRow(QVector<Row> &rows, int index)
{
    // value() gives a default row when the index is out of range, so the duplicate still gets a
    // row of its own.
    Row copy = rows.value(index);
    return appendRow(rows, std::move(copy));
}

template <typename Row>
void removeRow(QVector<Row> &rows, int index)
{
    if (index >= 0 && index < rows.size())
        rows.removeAt(index);
}

}  // namespace

int questionCount(const TKVTest &test)
{
    return int(test.Questions.QuestionTable.size());
}

bool isValidPosition(const TKVTest &test, int position)
{
    return position >= 0 && position < questionCount(test);
}

void AddQuestion(TKVTest &test, TQuestionKind kind)
{
    TQuestionTableItem entry;
    entry.Kind = kind;
    entry.Price = 1;
    TQuestions &q = test.Questions;
    switch (kind) {
    case qkRadio: entry.Index = appendRow(q.Radio, TRadioQuestion{}); break;
    case qkCheck: entry.Index = appendRow(q.Check, TCheckQuestion{}); break;
    case qkSopost: entry.Index = appendRow(q.Sopost, TSopostQuestion{}); break;
    case qkEnter: entry.Index = appendRow(q.Enter, TEnterQuestion{}); break;
    case qkSort: entry.Index = appendRow(q.Sort, TSortQuestion{}); break;
    }
    q.QuestionTable.append(entry);
    syncCount(test);
}

void DuplicateQuestion(TKVTest &test, int position)
{
    if (!isValidPosition(test, position))
        return;
    TQuestions &q = test.Questions;
    TQuestionTableItem entry = q.QuestionTable[position];
    switch (entry.Kind) {
    case qkRadio: entry.Index = copyRow(q.Radio, entry.Index); break;
    case qkCheck: entry.Index = copyRow(q.Check, entry.Index); break;
    case qkSopost: entry.Index = copyRow(q.Sopost, entry.Index); break;
    case qkEnter: entry.Index = copyRow(q.Enter, entry.Index); break;
    case qkSort: entry.Index = copyRow(q.Sort, entry.Index); break;
    // Leaving before the append keeps an entry of an unknown kind from being added without a row
    // of its own.
    default: return;
    }
    q.QuestionTable.append(entry);
    syncCount(test);
}

void DeleteQuestion(TKVTest &test, int position)
{
    if (questionCount(test) == 0)
        return;
    // Moves the question to the end by swaps, which keeps the others in order: from position 0 of
    // three it takes two swaps. A position past the end swaps nothing, so the last question goes.
    while (SwapWithNext(test, position))
        ++position;
    const TQuestionTableItem removed = test.Questions.QuestionTable.takeLast();
    syncCount(test);
    RemoveAnswerRow(test, removed);
}

void RemoveAnswerRow(TKVTest &test, const TQuestionTableItem &entry)
{
    TQuestions &q = test.Questions;
    switch (entry.Kind) {
    case qkRadio: removeRow(q.Radio, entry.Index); break;
    case qkCheck: removeRow(q.Check, entry.Index); break;
    case qkSopost: removeRow(q.Sopost, entry.Index); break;
    case qkEnter: removeRow(q.Enter, entry.Index); break;
    case qkSort: removeRow(q.Sort, entry.Index); break;
    default: return;
    }
    // Rows after the removed one have moved down by one: with row 1 gone, index 2 becomes 1 and
    // index 0 stays. The entry must already be out of the table, or its unchanged index would
    // point at the row that followed.
    for (TQuestionTableItem &other : q.QuestionTable) {
        if (other.Kind == entry.Kind && other.Index > entry.Index)
            --other.Index;
    }
}

bool SwapWithNext(TKVTest &test, int position)
{
    if (position < 0 || position >= questionCount(test) - 1)
        return false;
    std::swap(test.Questions.QuestionTable[position], test.Questions.QuestionTable[position + 1]);
    return true;
}

bool SwapWithPrevious(TKVTest &test, int position)
{
    if (position <= 0 || position >= questionCount(test))
        return false;
    std::swap(test.Questions.QuestionTable[position], test.Questions.QuestionTable[position - 1]);
    return true;
}

}  // namespace questionlist
