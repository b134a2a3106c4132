#pragma once

#include "store/TableFormat.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// Extra time for a learner with an accommodation, set once and applied to every timed test.
// It lives in a table of our own beside the three ("LearnerTime.d", the same table format), so
// that backups carry it and a rewrite of "Users.d" by the Windows edition, which knows nothing
// of it, can't drop it.
namespace learnertime {

inline const QString kTable = QStringLiteral("LearnerTime.d");

struct ExtraTime {
    qint32 percent = 0;  // of the test's time limit
    qint32 minutes = 0;
    QByteArray note;  // who approved it, Windows-1251

    bool operator==(const ExtraTime &) const = default;
};

QVector<TTableField> fields();

// The extra time of the learner; nothing when none is set or the database has no such table.
// Throws EDatabaseError when the table can't be read.
std::optional<ExtraTime> read(const QString &dbDir, qint32 userId);
// Sets (or with nothing, removes) the learner's extra time under the folder lock, creating the
// table when it is missing. Throws EDatabaseError.
void write(const QString &dbDir, qint32 userId, const std::optional<ExtraTime> &extra);

// The time limit (days, as tests keep it) with the extra time added; an untimed test (0) stays
// untimed.
double extendedLimit(double limit, const ExtraTime &extra);

}  // namespace learnertime
