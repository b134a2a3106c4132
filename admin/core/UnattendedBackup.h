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

}  // namespace admin
