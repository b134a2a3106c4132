#pragma once

#include "admin/core/ItemAnalysis.h"

#include <QString>
#include <stdexcept>

class WorkbookError : public std::runtime_error
{
public:
    explicit WorkbookError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Writes the item analysis of the test `title` as one .xlsx: the item table, the summary and
// the response distributions, each a sheet. Throws WorkbookError when the file can't be written.
void writeItemAnalysisWorkbook(const QString &path, const QString &title, const ItemAnalysisResult &result);
