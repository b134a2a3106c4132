#pragma once

#include "district/SchoolRegister.h"

#include <QString>
#include <functional>

namespace pg {
class Connection;
}

namespace district {

struct PushCounts {
    int added = 0;
    int changed = 0;
    int removed = 0;

    int total() const { return added + changed + removed; }
};

struct PushSummary {
    PushCounts groups;
    PushCounts learners;
    PushCounts attempts;
    // The attempts sent whose "Details" could not be read: they went without their answers.
    QVector<qint32> unreadableDetails;

    bool changedAnything() const { return groups.total() + learners.total() + attempts.total() > 0; }
};

// Rows written so far and rows to write in all.
using PushProgress = std::function<void(qint64 done, qint64 total)>;

// Makes the district's copy of `school` equal to `reg`, in one transaction: the tables are
// created or upgraded first, then only the records that are new, changed or gone since the last
// push are written. A push that fails or is cut off leaves the database as it was. Throws
// pg::Error.
PushSummary pushRegister(pg::Connection &connection, const QString &school, const SchoolRegister &reg,
                         const PushProgress &progress = {});

}  // namespace district
