#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

// The paper copy of a test: the questions' rich texts joined into one RTF document that a word
// processor opens, each question numbered and followed by its answers as a learner fills them
// in on paper, and on request an answer key at the end.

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
    QString key;           // the right answer in the letters and numbers printed
};

// The letter of a printed variant: "а", "б", ... then numbers past the alphabet.
QString variantLetter(int position);
// Ordering lines and the right column of matching are always shuffled, and never left solved
// when two lines differ; choice variants are shuffled when shuffleVariants is set.
PaperAnswers layoutPaperAnswers(const TKVTest &test, int row, const RandomSource &random, bool shuffleVariants);

struct PaperOptions {
    bool shuffleVariants = false;  // as an attempt shows them: a selection export of a test that shuffles answers
    bool answerKey = false;        // "Ответы" with every question's key at the end
};

// The document of the questions at the given table rows, in that order.
QByteArray buildExportRtf(const TKVTest &test, const QVector<int> &positions, const RandomSource &random,
                          const PaperOptions &options = {});
