#pragma once

#include <QDateTime>

// Date-times as the suite's files store them: days since 30 December 1899, the time of day
// as the fraction (one second is 1/86400).
namespace datetime {

constexpr double kSecondsPerDay = 86400.0;

double fromQDateTime(const QDateTime &moment);
// Local time; the value is rounded to the nearest millisecond.
QDateTime toQDateTime(double days);

double fromDate(QDate date);
QDate toDate(double days);

// A time of day or a time limit as a day fraction, and back as whole seconds.
double fromSeconds(qint64 seconds);
qint64 toSeconds(double dayFraction);

// "h:mm:ss" of a duration given as a day fraction (hours may exceed 23).
QString formatDuration(double dayFraction);

}  // namespace datetime
