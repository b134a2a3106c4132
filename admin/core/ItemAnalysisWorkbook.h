#pragma once

#include "admin/core/Workbook.h"
#include "results/ItemAnalysis.h"

#include <QString>

// Writes the item analysis of the test `title` as one .xlsx: the item table, the summary and
// the response distributions, each a sheet. Throws admin::SheetWriteError when the file can't
// be written; no file is left behind then.
void writeItemAnalysisWorkbook(const QString &path, const QString &title, const ItemAnalysisResult &result);
