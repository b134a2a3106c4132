/*
 * Turns dates, moments and durations into day counts and back, with whole days counted from kEpoch
 * and the time of day as a fraction, scaled by kMsPerDay or kSecondsPerDay.
 */
#include "common/DateTime.h"

#include <cmath>

namespace datetime {
namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

}  // namespace

double fromDate(QDate date)
{
    return double(kEpoch.daysTo(date));
}

QDate toDate(double days)
{
    return kEpoch.addDays(qint64(std::floor(days)));
}

double fromQDateTime(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const qint64 ms = local.time().msecsSinceStartOfDay();
    return fromDate(local.date()) + double(ms) / double(kMsPerDay);
}

QDateTime toQDateTime(double days)
{
    // Before the epoch the fraction still counts forward from midnight, as the files hold it.
    const double whole = std::trunc(days);
    // -1.25 gives 29 December 1899, 06:00. A fraction that rounds up to a full 86400000 ms is
    // carried into the next day by addMSecs.
    const qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    const QDate date = kEpoch.addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

double fromSeconds(qint64 seconds)
{
    return double(seconds) / kSecondsPerDay;
}

qint64 toSeconds(double dayFraction)
{
    return std::llround(dayFraction * kSecondsPerDay);
}

QString formatDuration(double dayFraction)
{
    // Negative durations show as "0:00:00"; 1.5 is 129600 seconds and shows as "36:00:00".
    const qint64 total = std::max<qint64>(0, toSeconds(dayFraction));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace datetime
