#pragma once

#include "common/InstallLayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace admin {

// Where "/Backup" writes its archive. Without values: the folder "backup/" of the data folder
// (created when missing, one level) and the name "DB" + date + ".zip". With values: they are
// joined with a blank (a folder with a blank, given unquoted, arrives as two values); a folder
// gets the same dated name inside it, a name ending in ".zip" is taken as it stands.
// Throws std::runtime_error when the "backup" folder can't be created.
QString unattendedArchivePath(const QString &dataFolder, const QStringList &values, QDate today);

// The backup of a "/Backup" start: the database of "admin.ini" into that archive. Returns the
// error text, empty on success.
QString RunUnattendedBackup(const layout::Places &places, const QStringList &values, QDate today);

// Whether the program's arguments (after its path) ask for the unattended backup.
bool isBackupRun(const QStringList &arguments);

// The whole run of a "/Backup" start, with no window and no password: the settings file checked,
// then the backup. Returns the exit code, 0 when the archive is written; on failure 1 and the
// reason in `error`.
int RunBackupSwitch(const layout::Places &places, const QStringList &arguments, QDate today, QString &error);

}  // namespace admin
