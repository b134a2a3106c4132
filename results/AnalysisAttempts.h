#pragma once

#include "results/ItemAnalysis.h"

#include <QByteArray>
#include <QDate>
#include <QVector>
#include <optional>

class TDBData;
class TFileTable;

// Which attempts an item analysis takes: the finished attempts of one test (timed-out ones
// included), optionally of some groups only and within a range of days.
struct AnalysisFilter {
    QByteArray title;            // Windows-1251, without the "(таймер)" suffix
    QVector<QByteArray> groups;  // group names as written (case matters); empty: every group
    std::optional<QDate> from;   // first day, inclusive
    std::optional<QDate> to;     // last day, inclusive
};

struct AnalysisAttempts {
    QVector<AnalysedAttempt> attempts;  // oldest first
    // "Id" of the attempts whose "Details" could not be read; they are left out.
    QVector<qint32> damaged;
};

// Reads the attempts from the open tables of `data`, each "Details" decoded once. The display
// filters of the tables are set aside while reading and restored afterwards.
AnalysisAttempts collectAnalysisAttempts(TDBData &data, const AnalysisFilter &filter);

// The test titles that "Tests.d" records, without the end suffixes, each once (letter case
// aside), in order.
QVector<QByteArray> analysedTestTitles(TFileTable &tests);
