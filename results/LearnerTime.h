#pragma once

#include "store/TableFormat.h"
#include "store/TeachersFolder.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// Extra time for a learner with an accommodation, set once by a teacher and applied to every
// timed test. It lives in a table of our own ("LearnerTime.d", the same table format) in the
// teachers' folder (store/TeachersFolder.h): in the database folder, which the learners write, a
// learner could give himself time. Backups carry it with the tables of the database folder, and
// a rewrite of "Users.d" by the Windows edition, which knows nothing of it, can't drop it.
namespace learnertime {

inline const QString kTable = teachers::kLearnerTimeTable;

struct ExtraTime {
    qint32 percent = 0;  // of the test's time limit
    qint32 minutes = 0;
    QByteArray note;  // who approved it, Windows-1251

    bool operator==(const ExtraTime &) const = default;
};

QVector<TTableField> fields();

// The folder of the table: the teachers' folder of the database folder `dbDir`.
QString folderOf(const QString &dbDir);

// The extra time of the learner as the teachers set it, for their programs to show: from the
// teachers' folder or, while that holds no table, from the one an earlier version kept in the
// database folder. Nothing when none is set. Throws EDatabaseError when the table can't be read.
std::optional<ExtraTime> read(const QString &dbDir, qint32 userId);

// The extra time the tester grants: only from a table that `trust` believes a teacher wrote,
// folder and file; a doubt goes to `refused` and grants nothing. The table an earlier version
// kept in the database folder counts only in a portable suite, whose folders are everyone's
// anyway; elsewhere it is refused in the same way. Throws EDatabaseError when the table can't
// be read.
std::optional<ExtraTime> granted(const QString &dbDir, qint32 userId, const teachers::Trust &trust,
                                 const std::function<void(const QString &doubt)> &refused);

// Sets (or with nothing, removes) the learner's extra time under the lock of the teachers'
// folder, creating the folder and the table when they are missing, after moveLeftover. Throws
// EDatabaseError, one that says only a teacher may set it when this user may not write there.
void write(const QString &dbDir, qint32 userId, const std::optional<ExtraTime> &extra);

// Moves the table an earlier version kept in the database folder into the teachers' folder,
// when this user may write there and it holds no table yet: written anew there (so that it
// belongs to this user and the folder's group, not to whoever wrote the old one), then removed
// from the database folder. Nothing moves for a user who may not write the teachers' folder.
// Returns whether it moved. Throws EDatabaseError.
bool moveLeftover(const QString &dbDir);

// The time limit (days, as tests keep it) with the extra time added; an untimed test (0) stays
// untimed.
double extendedLimit(double limit, const ExtraTime &extra);

}  // namespace learnertime
