#pragma once

#include "admin/core/SheetExport.h"

#include <QString>

// Puts an export into a new spreadsheet file in the temporary folder and opens it with the
// desktop's default application (LibreOffice Calc on a usual desktop), the way the Windows
// edition filled a new workbook of the running spreadsheet program. When nothing opens it,
// the administrator is told where the file is; a failure is told in an error box. Returns
// the file written, empty when none was.
QString openSheet(const admin::Sheet &sheet, const QString &baseName);
