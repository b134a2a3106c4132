#pragma once

#include "results/Attempts.h"
#include "results/Register.h"
#include "results/Report.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace admin {

// A block of cells, rows and columns counted from 1 (column A is 1), as the spreadsheet names them.
struct SheetRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const SheetRange &) const = default;
};

// What an export puts into a new sheet: values (a text, a number, a date or a time of day, so
// that the spreadsheet sums and sorts them), merged blocks, bold blocks, blocks in the "Tahoma"
// typeface and blocks whose texts wrap.
struct Sheet {
    QMap<QPair<int, int>, QVariant> cells;  // (row, column) -> QString, int, QDate or QTime
    QVector<SheetRange> merges;
    QVector<SheetRange> bold;
    QVector<SheetRange> tahoma;
    // Blocks whose long texts go on in lines below instead of being cut at the column's edge.
    QVector<SheetRange> wrapped;
    // On paper all the columns go on one page across; a wide table lies across the page.
    bool landscape = false;

    void set(int row, int column, const QVariant &value) { cells.insert({row, column}, value); }
    // "A1"-style names, the way the export describes its blocks.
    static SheetRange range(const QString &first, const QString &last);
};

// Export 1, "Экспорт в Excel" of the page "Отчеты": the report list in its current order, the
// running numbers 1, 2, 3, ... in column A whatever that order is.
// With `schools` (one per row, a district's report) a column "Школа" follows "#".
Sheet reportSheet(const QVector<ReportRow> &rows, const QStringList &schools = {});

// Export 2: the selected attempt with its statistics, mark and answers.
Sheet attemptSheet(const AttemptView &attempt);

// Export 3: a learner and every attempt of their list, in list order; `find` looks an attempt
// up by its number (an attempt gone meanwhile leaves its value row empty).
Sheet learnerSheet(const UserItem &learner, const QVector<AttemptItem> &attempts,
                   const std::function<std::optional<AttemptView>(qint32 id)> &find);

}  // namespace admin
