#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArrayList>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

// The learner's answer as the window shows it, in display order. Only the part of the
// question's kind is used.
struct ShownAnswer {
    int radioSelected = -1;                            // single choice: selected variant
    QVector<bool> checkTicked;                         // multiple choice: one box per variant
    QVector<QPair<QByteArray, QByteArray>> pairs;      // matching: complete pairs, slot order
    QByteArray entered;                                // typed answer, as typed
    QByteArrayList sortItems;                          // ordering: the list as it stands
};

// Every checker returns the row's Price for a right answer and 0 otherwise (also for data that
// doesn't fit together); answerText receives the answer as text where the kind defines one.
qint8 CheckRadio(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);
qint8 CheckCheck(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);
qint8 CheckSopost(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);
qint8 CheckEnter(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);
qint8 CheckSort(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);

// Scores the answer to an asked question: a Price of 0 becomes 1 first; the item's AnswerText
// is set by the checker of its kind. Returns the points (0 = wrong).
qint8 CheckAnswer(TKVTest &test, TShowQuestionsItem &item, const ShownAnswer &answer);
// The checker of row q's kind, with the prices as they stand; 0 for a kind it doesn't know.
qint8 CheckByKind(const TKVTest &test, int q, const ShownAnswer &answer, QByteArray &answerText);

// The mark for the earned points: the best mark whose threshold the percentage reaches (exact
// comparison: earned * 100 >= threshold * total), the last mark below every threshold; nothing
// when there is no mark to give (the program records its own text for that).
std::optional<QString> CalculateMark(const TKVTest &test, const QVector<TShowQuestionsItem> &items, int earned);

// Points an attempt can earn: the sum of the asked questions' prices as they stand.
int TotalPoints(const TKVTest &test, const QVector<TShowQuestionsItem> &items);
