#pragma once

#include "testdoc/KVTest.h"

#include <QByteArray>
#include <QVector>
#include <functional>

// One asked question of an attempt.
struct TShowQuestionsItem {
    qint8 Balls = 0;  // points earned
    bool Answered = false;
    QByteArray QuestionText;  // plain text as last shown
    QByteArray AnswerText;    // the learner's answer as text
    quint16 Question = 0;     // row of the question table
};

// A uniform integer in 0 .. bound-1.
using RandomSource = std::function<quint32(quint32 bound)>;

// A source seeded anew for every run of the program.
RandomSource systemRandomSource();

// Picks the questions of an attempt and their order. AskCount 0 or above the question count
// asks every question and is stored back as that count.
QVector<TShowQuestionsItem> GenerateQuestionOrder(TKVTest &test, const RandomSource &random);
