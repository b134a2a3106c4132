/*
 * Lays a Sheet out as a one-page workbook. writeXlsx opens the workbook, lets SheetWriter fill its
 * page and then saves it, so an exception while filling leaves the target file untouched.
 * SheetWriter puts down merges, values and the styled empty cells, then sizes columns and rows
 * from the lengths of the texts. A cell's style comes from the ranges that cover it, looked up
 * anew for each cell.
 */
#include "admin/core/XlsxFile.h"

#include "admin/core/AdminMessages.h"

#include <QDate>
#include <QLocale>
#include <QMap>

#include <algorithm>

namespace admin {

namespace {

constexpr double kDefaultWidth = 8.43;
constexpr double kWidestColumn = 60;
constexpr double kWrapWidth = 50;
// A time is stored as a part of a day: 12:00 is 43 200 000 ms / 86 400 000 = 0.5.
constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;
// Day 0 of the spreadsheet's dates, as in the tables of the database.
const QDate kSpreadsheetDayZero(1899, 12, 30);

// The interface language's short date in the spreadsheet's own letters (m for the month).
QString spreadsheetDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat).replace(QLatin1Char('M'), QLatin1Char('m'));
}

bool covers(const QVector<SheetRange> &ranges, int row, int column)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const SheetRange &r) { return r.contains(row, column); });
}

// Writes one sheet to one page. It holds a reference to the Sheet, which must outlive it.
class SheetWriter
{
public:
    SheetWriter(Workbook::Page page, const Sheet &sheet) : m_page(page), m_sheet(sheet) {}

    void write()
    {
        // Merges go first, as merging puts an empty text into the top left cell and the value has
        // to be written over it. The next loop skips the cells of merged blocks, so it can't break
        // them up.
        for (const SheetRange &merge : m_sheet.merges)
            writeMerge(merge);
        for (auto it = m_sheet.cells.begin(); it != m_sheet.cells.end(); ++it)
            if (!covers(m_sheet.merges, it.key().first, it.key().second))
                writeValue(it.key().first, it.key().second, it.value());
        for (const QVector<SheetRange> *blocks : {&m_sheet.bold, &m_sheet.tahoma})
            for (const SheetRange &block : *blocks)
                styleEmptyCells(block);
        // fitRows reads the widths that fitColumns leaves in m_widths, so the columns have to be
        // fitted first.
        fitColumns();
        fitRows();
        m_page.printOnePageWide(m_sheet.landscape);
    }

private:
    CellStyle styleOf(int row, int column) const
    {
        CellStyle style;
        style.bold = covers(m_sheet.bold, row, column);
        if (covers(m_sheet.tahoma, row, column))
            style.font = QStringLiteral("Tahoma");
        style.wrap = covers(m_sheet.wrapped, row, column);
        return style;
    }

    void writeMerge(const SheetRange &m)
    {
        const QVariant value = m_sheet.cells.value({m.firstRow, m.firstColumn});
        m_page.merge(m.firstRow, m.firstColumn, m.lastRow, m.lastColumn, styleOf(m.firstRow, m.firstColumn));
        if (value.isValid())
            writeValue(m.firstRow, m.firstColumn, value);
    }

    void writeValue(int row, int column, const QVariant &value)
    {
        CellStyle style = styleOf(row, column);
        switch (value.typeId()) {
        case QMetaType::Int:
            m_page.number(row, column, value.toInt(), style);
            break;
        case QMetaType::QDate:
            style.numberFormat = spreadsheetDateFormat();
            // An invalid date writes nothing. A valid one becomes its day number: 1 September 2021
            // is 44440.
            if (value.toDate().isValid())
                m_page.number(row, column, double(kSpreadsheetDayZero.daysTo(value.toDate())), style);
            break;
        case QMetaType::QTime:
            style.numberFormat = QStringLiteral("hh:mm:ss");
            if (value.toTime().isValid())
                m_page.number(row, column, value.toTime().msecsSinceStartOfDay() / kMsPerDay, style);
            break;
        default:
            m_page.text(row, column, value.toString(), style);
        }
    }

    // Gives bold and Tahoma blocks their look where no value stands; cells with a value or inside
    // a merge have had theirs already.
    void styleEmptyCells(const SheetRange &block)
    {
        for (int row = block.firstRow; row <= block.lastRow; ++row)
            for (int column = block.firstColumn; column <= block.lastColumn; ++column)
                if (!m_sheet.cells.contains({row, column}) && !covers(m_sheet.merges, row, column))
                    m_page.blank(row, column, styleOf(row, column));
    }

    // The width of the longest text of a column that stands in one cell; a wrapped text asks
    // for no more than kWrapWidth, spread over the columns of its block.
    void fitColumns()
    {
        for (auto it = m_sheet.cells.begin(); it != m_sheet.cells.end(); ++it) {
            const auto [row, column] = it.key();
            const SheetRange block = blockOf(row, column);
            const bool merged = block.firstColumn != block.lastColumn;
            if (merged && !covers(m_sheet.wrapped, row, column))
                continue;  // merged texts spread
            // A date or time is measured by its toString() text, not by the format the cell shows
            // it in.
            double wanted = widthFor(it.value().toString().size());
            // A wrapped text of 100 characters over 4 columns: widthFor gives 60, cut to 50, so
            // each column asks for 12.5.
            if (covers(m_sheet.wrapped, row, column))
                wanted = std::min(wanted, kWrapWidth) / (block.lastColumn - block.firstColumn + 1);
            for (int c = block.firstColumn; c <= block.lastColumn; ++c)
                m_widths[c] = std::max(m_widths.value(c, kDefaultWidth), wanted);
        }
        for (auto it = m_widths.begin(); it != m_widths.end(); ++it)
            m_page.setWidth(it.key(), it.value());
    }

    // A row with a wrapped text is as high as the lines that text takes in its block.
    void fitRows()
    {
        QMap<int, int> lines;
        for (auto it = m_sheet.cells.begin(); it != m_sheet.cells.end(); ++it) {
            const auto [row, column] = it.key();
            if (!covers(m_sheet.wrapped, row, column))
                continue;
            const SheetRange block = blockOf(row, column);
            double width = 0;
            for (int c = block.firstColumn; c <= block.lastColumn; ++c)
                width += m_widths.value(c, kDefaultWidth);
            // With those 4 columns of 12.5 the width is 50, and 100 characters take 110 / 49 =
            // 2.2, so 3 lines and a row of 45 points. Of several wrapped texts in a row, the one
            // with the most lines decides.
            lines[row] = std::max(lines.value(row, 1), wrappedLines(it.value().toString(), width));
        }
        for (auto it = lines.begin(); it != lines.end(); ++it)
            if (it.value() > 1)
                m_page.setHeight(it.key(), it.value() * kLineHeight);
    }

    SheetRange blockOf(int row, int column) const
    {
        for (const SheetRange &merge : m_sheet.merges)
            if (merge.contains(row, column))
                return merge;
        // A cell outside the merges is a block of its own.
        return {row, column, row, column};
    }

    // 5 characters give 6.5, raised to 8.43; 20 give 23; 100 give 111, cut to 60.
    static double widthFor(qsizetype characters) { return std::clamp(double(characters) * 1.1 + 1, kDefaultWidth, kWidestColumn); }

    Workbook::Page m_page;
    const Sheet &m_sheet;
    QMap<int, double> m_widths;
};

}  // namespace

void writeXlsx(const Sheet &sheet, const QString &path)
{
    Workbook book;
    SheetWriter(book.addSheet(adminText("sSheetPage")), sheet).write();
    book.save(path);
}

}  // namespace admin
