#pragma once

#include "testdoc/KVTest.h"
#include "workshop/core/PaperExport.h"

#include <QJsonObject>
#include <QStringList>
#include <QVector>

// Paper variants of one test for a class that is tested on paper: each variant draws its
// questions and shuffles its answers as an attempt would, and a seed makes the same set again.

struct PaperVariant {
    int number = 0;  // as printed: "Вариант 3"
    QVector<PaperQuestion> questions;
};

struct PaperSet {
    quint32 seed = 0;
    QVector<PaperVariant> variants;
};

// The random source of one variant: the same seed and number always draw the same variant,
// whichever other variants the set holds.
RandomSource variantRandomSource(quint32 seed, int number);

// Variants numbered first .. first + count - 1. The test itself is left as it is.
PaperSet drawPaperSet(const TKVTest &test, int first, int count, quint32 seed);

// The points a question earns, as the attempt counts them: a price of 0 counts as 1.
int paperPrice(const TKVTest &test, int row);

// What a right answer sheet holds for a printed question: for single and multiple choice the
// letters to mark; for matching and ordering, under every letter its number (the numbered item
// it pairs with, or its place in the order; empty for a right-column line without a partner);
// for a typed answer every accepted answer.
QStringList paperRightAnswers(const TKVTest &test, const PaperQuestion &question);

// One line of the mark scale: the least percentage and points of a variant that earn the mark.
struct PaperMark {
    QString mark;
    int percent = 0;
    int points = 0;
};
// The test's marks, best first, for a variant worth totalPoints, as the attempt grades.
QVector<PaperMark> paperMarkScale(const TKVTest &test, int totalPoints);
int paperTotalPoints(const TKVTest &test, const PaperVariant &variant);

// The set and its keys for a marking tool: per variant every question's number in the test,
// the stored lines in printed order and the right answers.
QJsonObject paperSetJson(const TKVTest &test, const PaperSet &set);
