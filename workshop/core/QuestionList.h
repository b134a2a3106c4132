#pragma once

#include "testdoc/KVTest.h"

// Operations on the question table of a test and its five answer tables. Every answer row is
// referred to by exactly one question; these keep it so and keep QuestionCount equal to the
// table's length.
namespace questionlist {

int questionCount(const TKVTest &test);
bool isValidPosition(const TKVTest &test, int position);

// Appends an empty question of the kind (price 1) with a new empty answer row.
void AddQuestion(TKVTest &test, TQuestionKind kind);
// Appends a copy of the question at position, with a copy of its answer row.
void DuplicateQuestion(TKVTest &test, int position);
// Removes the question at position (the last one when position is past the end) and its answer
// row; the other questions keep their order. Nothing happens in an empty test.
void DeleteQuestion(TKVTest &test, int position);
// Removes the answer row of the entry and renumbers the later rows of the same kind.
void RemoveAnswerRow(TKVTest &test, const TQuestionTableItem &entry);
// Exchange the entry with its neighbour; false when there is none. Answer rows stay where they are.
bool SwapWithNext(TKVTest &test, int position);
bool SwapWithPrevious(TKVTest &test, int position);

}  // namespace questionlist
