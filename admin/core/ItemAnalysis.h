#pragma once

#include "results/Details.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QHash>
#include <QPair>
#include <array>
#include <cmath>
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

// Sums for the mean and the correlation of two series, plus whether either is constant:
// a correlation is only defined when both vary, and that is decided exactly, not by rounding.
class PairSums
{
public:
    PairSums() = default;
    // Sums made elsewhere (a database adds them up); exact as long as they are whole numbers.
    PairSums(int n, long double x, long double y, long double xx, long double yy, long double xy, bool xVaries,
             bool yVaries)
        : m_n(n), m_xVaries(xVaries), m_yVaries(yVaries), m_x(x), m_y(y), m_xx(xx), m_yy(yy), m_xy(xy)
    {
    }

    void add(double x, double y)
    {
        if (m_n == 0) {
            m_firstX = x;
            m_firstY = y;
        }
        m_xVaries |= x != m_firstX;
        m_yVaries |= y != m_firstY;
        ++m_n;
        m_x += x;
        m_y += y;
        m_xx += x * x;
        m_yy += y * y;
        m_xy += x * y;
    }

    int count() const { return m_n; }
    double meanX() const { return double(m_x / m_n); }
    double varianceX() const { return m_xVaries ? double(m_xx / m_n - (m_x / m_n) * (m_x / m_n)) : 0.0; }

    std::optional<double> correlation() const
    {
        if (m_n < 2 || !m_xVaries || !m_yVaries)
            return std::nullopt;
        const long double n = m_n;
        const long double cov = n * m_xy - m_x * m_y;
        const long double vx = n * m_xx - m_x * m_x;
        const long double vy = n * m_yy - m_y * m_y;
        return double(cov / std::sqrt(vx * vy));
    }

private:
    int m_n = 0;
    double m_firstX = 0, m_firstY = 0;
    bool m_xVaries = false, m_yVaries = false;
    long double m_x = 0, m_y = 0, m_xx = 0, m_yy = 0, m_xy = 0;
};

// What the figures of one item are made of.
struct ItemTotals {
    qint16 question = 0;  // number in the test, from 0
    QByteArray text;      // of the most recent attempt that put it
    PairSums rightAndRest;  // right (1) or wrong (0) against the rest of the attempt's points
    QHash<QPair<QByteArray, bool>, int> answers;  // (answer, right) -> attempts
};

// The sums of KR-20: each item's right/wrong and each attempt's count of right items, over the
// attempts that put every item.
struct AlphaTotals {
    QVector<PairSums> items;  // in item order
    PairSums totals;
};

// The analysis from its sums, however they were made: `items` in number order, `percents` of
// the attempts oldest first.
ItemAnalysisResult itemAnalysisOf(const QVector<ItemTotals> &items, const QVector<double> &percents, const AlphaTotals &alpha);

// The flags of an item by its facility and discrimination.
unsigned itemFlags(const ItemStats &item);
