#pragma once

#include <QString>
#include <functional>

// What only a teacher may decide (the commands to running attempts, the learners' extra time)
// lives in one folder beside the database folder: the learners must write the database folder
// itself, and in an installed suite only the teachers may write this one. It keeps the name
// "Commands", its first use, so that the rights a school has given that folder cover all of it.
namespace teachers {

// The learners' extra time: a table of our own in the teachers' folder, which backups carry
// with the database's tables.
inline const QString kLearnerTimeTable = QStringLiteral("LearnerTime.d");

// The teachers' folder of the database folder `dbDir` (given with its final '/'), with its
// final '/'.
QString folderOf(const QString &dbDir);

// Whether the account running the program may write the folder, or create it when it is
// missing.
bool mayWrite(const QString &folder);

// Whom a tester believes that a file of the folder comes from a teacher.
struct Trust {
    // Installed suite: the folder and the file must be beyond the tester's own user and belong
    // to root or the teachers' group. A portable folder is everyone's anyway: all is accepted.
    bool checked = false;
    std::function<bool(const QString &path)> writableByMe;
    std::function<bool(const QString &path)> ownedByTeachers;

    static Trust portable();
    static Trust installed();
    // Why a learner could have written the path; empty when only a teacher could have.
    QString doubt(const QString &path) const;
};

}  // namespace teachers
