/*
 * Builds an .xlsx file with libxlsxwriter as a draft in a scratch folder, then puts its bytes in
 * place of the target file. Pages write straight into the workbook they came from and share its
 * cache of formats, so equal styles use one format. save() closes the workbook, which writes the
 * draft, and reads it back for the atomic write. Closing frees the sheets and formats too, so
 * pages must not be used after save().
 */
#include "admin/core/Workbook.h"

#include "admin/core/AdminMessages.h"
#include "store/AtomicFile.h"
#include "store/TableFormat.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace admin {

namespace {

// Turns the library's error code into an exception, so a refused cell stops the export instead of
// going missing.
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw SheetWriteError(adminText("sWorkbookNotWritten").arg(QString::fromUtf8(lxw_strerror(error))));
}

}  // namespace

// Each line of the text counts at least once, even an empty one. The factor 1.1 and the one
// character taken off the width leave some room: 100 characters at width 51 give 110 / 50 = 2.2,
// so 3 lines.
int wrappedLines(const QString &text, double width)
{
    int lines = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines += std::max(1, int(std::ceil(double(line.size()) * 1.1 / std::max(1.0, width - 1))));
    return lines;
}

SheetWriteError::SheetWriteError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

size_t qHash(const CellStyle &style, size_t seed)
{
    return qHashMulti(seed, style.bold, style.font, style.numberFormat, style.background, style.wrap);
}

Workbook::Workbook()
{
    if (!m_scratch.isValid())
        throw SheetWriteError(adminText("sScratchFolderFailed").arg(m_scratch.errorString()));
    m_draft = m_scratch.filePath(QStringLiteral("book.xlsx"));
    m_book = workbook_new(QFile::encodeName(m_draft).constData());
    if (!m_book)
        throw SheetWriteError(adminText("sWorkbookNotCreated").arg(m_draft));
}

Workbook::~Workbook()
{
    if (m_book)
        workbook_close(m_book);  // only to free it: the draft goes with the scratch folder
}

Workbook::Page Workbook::addSheet(const QString &name)
{
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
    if (!sheet)
        throw SheetWriteError(adminText("sSheetNotAdded").arg(name));
    return Page(*this, sheet);
}

void Workbook::save(const QString &path)
{
    const auto failure = [&](const QString &reason) {
        return SheetWriteError(adminText("sWorkbookFileNotWritten").arg(path, reason));
    };
    // The library frees the workbook even when closing fails, so the pointer is cleared first and
    // the destructor doesn't close it a second time.
    const lxw_error closed = workbook_close(std::exchange(m_book, nullptr));
    if (closed != LXW_NO_ERROR)
        throw failure(QString::fromUtf8(lxw_strerror(closed)));
    try {
        writeFileAtomically(path, readWholeFile(m_draft, adminText("sWorkbookNotRead").arg(m_draft)));
    } catch (const EDatabaseError &e) {
        throw failure(e.message());
    }
}

lxw_format *Workbook::format(const CellStyle &style)
{
    // A null format is the library's plain cell.
    if (style == CellStyle())
        return nullptr;
    // The cached formats belong to the workbook and stay valid until it is closed.
    if (lxw_format *known = m_formats.value(style))
        return known;
    lxw_format *f = workbook_add_format(m_book);
    if (style.bold)
        format_set_bold(f);
    if (!style.font.isEmpty())
        format_set_font_name(f, style.font.toUtf8().constData());
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (style.background)
        format_set_bg_color(f, lxw_color_t(style.background));
    if (style.wrap) {
        format_set_text_wrap(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    }
    m_formats.insert(style, f);
    return f;
}

void Workbook::Page::text(int row, int column, const QString &value, const CellStyle &style)
{
    // The library counts rows and columns from 0, so cell (1, 1) goes out as (0, 0).
    check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value.toUtf8().constData(),
                                 m_book.format(style)));
}

void Workbook::Page::number(int row, int column, double value, const CellStyle &style)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, m_book.format(style)));
}

void Workbook::Page::blank(int row, int column, const CellStyle &style)
{
    check(worksheet_write_blank(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), m_book.format(style)));
}

void Workbook::Page::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const CellStyle &style)
{
    // The block gets an empty text; its value has to be written to the top left cell afterwards,
    // in the same style.
    check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstColumn - 1), lxw_row_t(lastRow - 1),
                                lxw_col_t(lastColumn - 1), "", m_book.format(style)));
}

void Workbook::Page::setWidth(int column, double characters)
{
    check(worksheet_set_column(m_sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), characters, nullptr));
}

void Workbook::Page::setHeight(int row, double points)
{
    check(worksheet_set_row(m_sheet, lxw_row_t(row - 1), points, nullptr));
}

void Workbook::Page::printOnePageWide(bool landscape)
{
    if (landscape)
        worksheet_set_landscape(m_sheet);
    // 0 pages down means no limit on the height.
    worksheet_fit_to_pages(m_sheet, 1, 0);
}

}  // namespace admin
