#pragma once

#include <QVector>

// The smallest positive integer not among `used`, in one pass: numbers freed by deletions are
// reused, as the suite has always numbered groups, learners and attempts.
qint64 smallestUnusedNumber(const QVector<qint64> &used);
