/*
 * Builds a small five-question test in memory for scoring checks to share. cp() gives texts in the
 * single-byte form the question fields hold, and makeTest() returns a new value on each call, so a
 * caller may alter its copy.
 */
#pragma once

#include "common/Cp1251.h"
#include "testdoc/KVTest.h"

#include <QString>

namespace scoringfixtures {

inline QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// One question of each kind, each worth 5; row order = kind order.
inline TKVTest makeTest()
{
    TKVTest t;
    ResetTest(t);
    TQuestions &q = t.Questions;
    // Right counts from 0, so 1 picks "Москва".
    q.Radio.append(TRadioQuestion{{}, 1, cp(QStringLiteral("Тверь\r\nМосква\r\nПсков\r\n"))});
    q.Check.append(TCheckQuestion{{}, "1\r\n2\r\n3\r\n4\r\n", {true, false, true, false}});
    q.Sopost.append(TSopostQuestion{{}, cp(QStringLiteral("Кот\r\nПёс\r\n")), cp(QStringLiteral("мяу\r\nгав\r\n"))});
    q.Enter.append(TEnterQuestion{{}, cp(QStringLiteral("Ёлка\r\nfir\r\n"))});
    q.Sort.append(TSortQuestion{{}, "a\r\nb\r\nc\r\n"});
    for (quint8 kind = 0; kind < 5; ++kind)
        q.QuestionTable.append({kind, 0, {}, 5, {}});
    t.Header.Details.QuestionCount = 5;
    return t;
}

}  // namespace scoringfixtures
