#pragma once

#include "admin/core/SheetExport.h"
#include "admin/core/Workbook.h"

#include <QString>

namespace admin {

// Writes the sheet as the only sheet ("Лист1") of a new .xlsx workbook: the values, the merged
// blocks, bold and "Tahoma" blocks (empty cells of a block styled too), and columns wide
// enough for their texts. Throws SheetWriteError; no file is left behind then.
void writeXlsx(const Sheet &sheet, const QString &path);

}  // namespace admin
