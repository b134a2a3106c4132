#pragma once

#include "store/TableFormat.h"

#include <QString>

// A step of the results database failed (a damaged table, a folder that is gone or can't be
// written): the message names the folder and the cause, and the failure is logged under title.
// The caller goes on as far as it can without the database.
void showDatabaseError(const QString &title, const QString &folder, const EDatabaseError &error);
QString databaseErrorText(const QString &folder, const QString &cause);
