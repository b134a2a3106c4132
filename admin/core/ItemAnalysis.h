#pragma once

#include "store/Details.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// Item analysis of one test: how hard each question was, whether it separates strong learners
// from weak ones, which answers were given, and how consistent the test is as a whole.

// One finished attempt as the analysis needs it.
struct AnalysedAttempt {
    double percent = 0;  // questions right / questions put × 100
    qint32 balls = 0;    // points of the whole attempt
    QVector<DetailsEntry> entries;
};

// One distinct answer to an item. The same text scored both ways (the key was changed between
// attempts) is counted as two answers, so that "right" stays true of every count.
struct ResponseCount {
    QByteArray answer;  // exactly as stored, Windows-1251
    int count = 0;
    bool right = false;
    double share = 0;  // % of the attempts that put the item
};

enum ItemFlag : unsigned { ItemTooEasy = 1, ItemTooHard = 2, ItemCheckKey = 4 };

// Where the flags begin: facility above or below, discrimination below. A discrimination just
// under zero is noise of a few attempts; only one clearly below it points at a wrong key.
constexpr double kEasyAbove = 90;
constexpr double kHardBelow = 20;
constexpr double kCheckKeyBelow = -10;

struct ItemStats {
    int number = 0;     // as shown: the number in the test plus 1
    QByteArray text;    // the question text of the most recent attempt that put it
    int n = 0;          // attempts that put it
    double facility = 0;                   // % right
    std::optional<double> discrimination;  // 100 × correlation with the rest score
    QVector<ResponseCount> responses;      // most frequent first
    unsigned flags = 0;  // itemFlags()

    // The most frequent wrong answer; nullptr when every answer was right.
    const ResponseCount *topWrongAnswer() const;
};

struct TestSummary {
    static constexpr int kBins = 10;

    int attempts = 0;
    // Of the percentage right; absent without attempts.
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> sd;  // population
    std::optional<double> alpha;  // KR-20
    int alphaAttempts = 0;        // the attempts that put every item, over which α is taken
    // Attempts per 10 % of the percentage right; 100 % falls into the last bin.
    std::array<int, kBins> histogram{};
};

struct ItemAnalysisResult {
    TestSummary summary;
    QVector<ItemStats> items;  // in number order
};

// `attempts` oldest first: the last one that puts an item gives its text.
ItemAnalysisResult analyseItems(const QVector<AnalysedAttempt> &attempts);

// The flags of an item by its facility and discrimination.
unsigned itemFlags(const ItemStats &item);

// "слишком лёгкий", "слишком трудный", "проверьте ключ", joined by ", "; empty without flags.
QString itemFlagText(unsigned flags);
