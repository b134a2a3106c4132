#pragma once

#include "store/TableFormat.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

// What the tester saw of an attempt beyond its result: how often the learner left the tester's
// windows and for how many seconds, and how much time the attempt was given. Kept by attempt
// number in tables of our own beside the three (the same table format), which the Windows
// edition neither reads nor drops. The two are apart because they are written at different
// moments: the time allowed when the attempt starts, the signals when it ends, so an attempt
// that never ended has no signals rather than none seen.
namespace attemptsignals {

inline const QString kTable = QStringLiteral("AttemptSignals.d");
inline const QString kTimeTable = QStringLiteral("AttemptTime.d");

struct Signals {
    qint32 focusLosses = 0;
    qint32 secondsAway = 0;

    bool operator==(const Signals &) const = default;
};

// The time an attempt was given. The learner's extra time can change later, so it is kept as
// it was when the attempt started.
struct AllowedTime {
    qint32 limitSeconds = 0;    // the test's own limit; 0 for an untimed test
    qint32 extraPercent = 0;    // the learner's extra time as a share of the limit
    qint32 allowedSeconds = 0;  // the limit with all extra time, time added during the attempt too

    bool operator==(const AllowedTime &) const = default;
};

QVector<TTableField> fields();
QVector<TTableField> timeFields();

// The signals of the attempt; nothing when none were kept. Throws EDatabaseError when the
// table can't be read.
std::optional<Signals> read(const QString &dbDir, qint32 attempt);
// The signals of every attempt that has them, by attempt number. Throws EDatabaseError.
QHash<qint32, Signals> readAll(const QString &dbDir);
// Keeps the signals of an attempt under the folder lock, creating the table when it is missing.
// Throws EDatabaseError.
void write(const QString &dbDir, qint32 attempt, const Signals &seen);

// The time the attempt was given; nothing when it was not kept (an attempt recorded by the
// Windows edition or before it was kept). Throws EDatabaseError.
std::optional<AllowedTime> readAllowed(const QString &dbDir, qint32 attempt);
// Keeps the time an attempt is given as it starts, and forgets the signals kept under its number
// before (the number of a deleted attempt is given again), under the folder lock. Throws
// EDatabaseError.
void startAttempt(const QString &dbDir, qint32 attempt, const AllowedTime &allowed);
// Time given to a running attempt on top of what it had (the teacher's "more time"): false,
// changing nothing, when the attempt is untimed or its time was not kept. Throws EDatabaseError.
bool addAllowedSeconds(const QString &dbDir, qint32 attempt, qint32 seconds);

// Forgets everything kept of the attempts (they were deleted); the caller holds the folder lock,
// as it does while deleting them. Throws EDatabaseError.
void forgetLocked(const QString &dbDir, const QSet<qint32> &attempts);

// "3 (1:25)": the focus losses and the time away; empty when no signals were kept.
QString awayText(const std::optional<Signals> &seen);
// "30 мин (+50 %: 45 мин)", "30 мин" or "без ограничения"; empty when the time was not kept.
QString allowedTimeText(const std::optional<AllowedTime> &allowed);

}  // namespace attemptsignals
