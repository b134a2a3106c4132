#pragma once

#include "store/TableFormat.h"

#include <QString>
#include <QVector>
#include <optional>

// What the tester saw of the learner's attention during an attempt: how often the learner left
// the tester's windows and for how many seconds. Kept by attempt number in a table of our own
// beside the three ("AttemptSignals.d", the same table format), which the Windows edition
// neither reads nor drops.
namespace attemptsignals {

inline const QString kTable = QStringLiteral("AttemptSignals.d");

struct Signals {
    qint32 focusLosses = 0;
    qint32 secondsAway = 0;

    bool operator==(const Signals &) const = default;
};

QVector<TTableField> fields();

// The signals of the attempt; nothing when none were kept. Throws EDatabaseError when the
// table can't be read.
std::optional<Signals> read(const QString &dbDir, qint32 attempt);
// Keeps the signals of an attempt under the folder lock, creating the table when it is missing.
// Throws EDatabaseError.
void write(const QString &dbDir, qint32 attempt, const Signals &seen);

}  // namespace attemptsignals
