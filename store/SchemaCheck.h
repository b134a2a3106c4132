#pragma once

#include "store/TableFormat.h"

#include <QString>
#include <QVector>

namespace schema {

// What keeps a table file from serving as `tableName` of the results database: a field that
// the programs read or write is missing or holds another kind of value. Empty when it serves;
// always empty for tables other than the three of the database.
QString missingFieldProblem(const QString &tableName, const QVector<TTableField> &fields);

}  // namespace schema
