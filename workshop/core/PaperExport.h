#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QVector>

// The paper copy of a test: the questions' rich texts joined into one RTF document that a word
// processor opens, single-choice questions followed by their variants.

// Every question, in test order.
QVector<int> exportAllOrder(const TKVTest &test);
// The questions an attempt would ask, in its order; AskCount is written back as the generator does.
QVector<int> exportSelectionOrder(TKVTest &test, const RandomSource &random);
// The document of the questions at the given table rows, in that order.
QByteArray buildExportRtf(const TKVTest &test, const QVector<int> &positions);
