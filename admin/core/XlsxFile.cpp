#include "admin/core/XlsxFile.h"

#include "store/AtomicFile.h"
#include "store/TableFormat.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace admin {

SheetWriteError::SheetWriteError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

constexpr double kDefaultWidth = 8.43;
constexpr double kWidestColumn = 60;

// The four cell styles the exports use: plain, bold, "Tahoma", bold "Tahoma".
class Styles
{
public:
    Styles(lxw_workbook *book, const Sheet &sheet) : m_book(book), m_sheet(sheet) {}

    lxw_format *of(int row, int column)
    {
        const bool bold = covers(m_sheet.bold, row, column);
        const bool tahoma = covers(m_sheet.tahoma, row, column);
        const int key = int(bold) + 2 * int(tahoma);
        if (key == 0)
            return nullptr;
        if (!m_formats.contains(key)) {
            lxw_format *format = workbook_add_format(m_book);
            if (bold)
                format_set_bold(format);
            if (tahoma)
                format_set_font_name(format, "Tahoma");
            m_formats.insert(key, format);
        }
        return m_formats.value(key);
    }

    static bool covers(const QVector<SheetRange> &ranges, int row, int column)
    {
        return std::any_of(ranges.begin(), ranges.end(), [&](const SheetRange &r) { return r.contains(row, column); });
    }

private:
    lxw_workbook *m_book;
    const Sheet &m_sheet;
    QMap<int, lxw_format *> m_formats;
};

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *page, const Sheet &sheet)
        : m_page(page), m_sheet(sheet), m_styles(book, sheet)
    {
    }

    void write()
    {
        for (const SheetRange &merge : m_sheet.merges)
            writeMerge(merge);
        for (auto it = m_sheet.cells.begin(); it != m_sheet.cells.end(); ++it)
            if (!Styles::covers(m_sheet.merges, it.key().first, it.key().second))
                writeValue(it.key().first, it.key().second, it.value());
        for (const QVector<SheetRange> *blocks : {&m_sheet.bold, &m_sheet.tahoma})
            for (const SheetRange &block : *blocks)
                styleEmptyCells(block);
        fitColumns();
    }

private:
    static void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw SheetWriteError(QString::fromUtf8(lxw_strerror(error)));
    }

    void writeMerge(const SheetRange &m)
    {
        const QVariant value = m_sheet.cells.value({m.firstRow, m.firstColumn});
        check(worksheet_merge_range(m_page, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                    lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1), "",
                                    m_styles.of(m.firstRow, m.firstColumn)));
        if (value.isValid())
            writeValue(m.firstRow, m.firstColumn, value);
    }

    void writeValue(int row, int column, const QVariant &value)
    {
        lxw_format *format = m_styles.of(row, column);
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        if (value.typeId() == QMetaType::Int)
            check(worksheet_write_number(m_page, r, c, value.toInt(), format));
        else
            check(worksheet_write_string(m_page, r, c, value.toString().toUtf8().constData(), format));
    }

    void styleEmptyCells(const SheetRange &block)
    {
        for (int row = block.firstRow; row <= block.lastRow; ++row)
            for (int column = block.firstColumn; column <= block.lastColumn; ++column)
                if (!m_sheet.cells.contains({row, column}) && !Styles::covers(m_sheet.merges, row, column))
                    check(worksheet_write_blank(m_page, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                m_styles.of(row, column)));
    }

    // The width of the longest text of a column that stands in one cell (merged texts spread).
    void fitColumns()
    {
        QMap<int, qsizetype> longest;
        for (auto it = m_sheet.cells.begin(); it != m_sheet.cells.end(); ++it)
            if (!Styles::covers(m_sheet.merges, it.key().first, it.key().second))
                longest[it.key().second] = std::max(longest.value(it.key().second), it.value().toString().size());
        for (auto it = longest.begin(); it != longest.end(); ++it) {
            const double width = std::clamp(double(it.value()) * 1.1 + 1, kDefaultWidth, kWidestColumn);
            check(worksheet_set_column(m_page, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), width, nullptr));
        }
    }

    lxw_worksheet *m_page;
    const Sheet &m_sheet;
    Styles m_styles;
};

}  // namespace

void writeXlsx(const Sheet &sheet, const QString &path)
{
    // The workbook is put together in a scratch folder, then replaces the target in one step:
    // a failure leaves no half-written file, and the target's folder problems get our message.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw SheetWriteError(QStringLiteral("Cannot create a temporary folder: %1").arg(scratch.errorString()));
    const QString draft = scratch.filePath(QStringLiteral("sheet.xlsx"));
    lxw_workbook *book = workbook_new(QFile::encodeName(draft).constData());
    if (!book)
        throw SheetWriteError(QStringLiteral("Cannot create workbook %1").arg(draft));
    try {
        lxw_worksheet *page = workbook_add_worksheet(book, "Лист1");
        if (!page)
            throw SheetWriteError(QStringLiteral("Cannot add a sheet"));
        SheetWriter(book, page, sheet).write();
    } catch (const SheetWriteError &) {
        workbook_close(book);
        throw;
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw SheetWriteError(QString::fromUtf8(lxw_strerror(closed)));
    try {
        writeFileAtomically(path, readWholeFile(draft, QStringLiteral("Cannot read %1").arg(draft)));
    } catch (const EDatabaseError &e) {
        throw SheetWriteError(e.message());
    }
}

}  // namespace admin
