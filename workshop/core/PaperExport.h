#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QTextCharFormat>
#include <QStringList>
#include <QVector>

// The paper copy of a test: the questions' rich texts joined into one RTF document that a word
// processor opens, each question numbered and followed by its answers as a learner fills them
// in on paper, and on request an answer key at the end.

class QTextCursor;

// The plain text of a paper copy: the font a question without its own formatting is written in.
QTextCharFormat paperTextFormat();
// The question's rich text as paragraphs at the cursor, its pictures carried into the cursor's
// document under names of their own for that question number.
void appendQuestionRichText(QTextCursor &cursor, const QByteArray &rtf, int questionNumber);

// Every question, in test order.
QVector<int> exportAllOrder(const TKVTest &test);
// The questions an attempt would ask, in its order; AskCount is written back as the generator does.
QVector<int> exportSelectionOrder(TKVTest &test, const RandomSource &random);

// What one question puts on paper below its text.
struct PaperAnswers {
    QStringList variants;  // lettered lines: choice variants or ordering lines, in printed order
    QStringList left;      // matching: the numbered left column, as stored
    QStringList right;     // matching: the lettered right column, shuffled
    bool answerLine = false;  // typed answer: a line to write it on
    QVector<int> order;    // the stored line printed at each letter: choices, ordering lines, matching's right column
    QString key;           // the right answer in the letters and numbers printed
};

// The letter of a printed variant: "а", "б", ... then numbers past the alphabet.
QString variantLetter(int position);
// Ordering lines and the right column of matching are always shuffled, and never left solved
// when two lines differ; choice variants are shuffled when shuffleVariants is set.
PaperAnswers layoutPaperAnswers(const TKVTest &test, int row, const RandomSource &random, bool shuffleVariants);

// One question of a paper copy: its table row and its answers as printed.
struct PaperQuestion {
    int row = 0;
    PaperAnswers answers;
};

// The questions at the given table rows, in that order, with their answers laid out; rows outside
// the table are left out.
QVector<PaperQuestion> layoutPaperQuestions(const TKVTest &test, const QVector<int> &rows, const RandomSource &random,
                                            bool shuffleVariants);
// One variant as an attempt draws it: the questions it asks in its order, choice variants shuffled
// when the test shuffles answers; AskCount is written back as the generator does.
QVector<PaperQuestion> drawPaperVariant(TKVTest &test, const RandomSource &random);

// The document of the questions, numbered in that order; with answerKey, "Ответы" with every
// question's key at the end.
QByteArray buildExportRtf(const TKVTest &test, const QVector<PaperQuestion> &questions, bool answerKey = false);
