#pragma once

#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace admin {

class SheetWriteError : public std::runtime_error
{
public:
    explicit SheetWriteError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// How a cell looks; the default is the plain cell.
struct CellStyle {
    bool bold = false;
    QString font;          // empty: the workbook's default
    QString numberFormat;  // empty: "General"
    unsigned background = 0;  // 0xRRGGBB; 0: none
    bool wrap = false;        // a long text goes on in lines below, from the top of the cell

    bool operator==(const CellStyle &) const = default;
};
size_t qHash(const CellStyle &style, size_t seed = 0);

// The lines a text takes when it wraps in a block `width` characters wide, and the height in
// points of a row of that many lines: the spreadsheet sets no height for merged blocks itself.
int wrappedLines(const QString &text, double width);
constexpr double kLineHeight = 15;

// A new .xlsx workbook, put together sheet by sheet in a scratch folder; save() then puts it
// in place in one step, so a failure never leaves a half-written file. Every call throws
// SheetWriteError when the writer refuses. Rows and columns count from 1.
class Workbook
{
public:
    class Page
    {
    public:
        void text(int row, int column, const QString &value, const CellStyle &style = {});
        void number(int row, int column, double value, const CellStyle &style = {});
        void blank(int row, int column, const CellStyle &style);
        // The cell at the top left holds the value of the whole block.
        void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const CellStyle &style);
        void setWidth(int column, double characters);
        void setHeight(int row, double points);
        // On paper: all the columns on one page across, as many pages down as the rows take.
        void printOnePageWide(bool landscape);

    private:
        friend class Workbook;
        Page(Workbook &book, lxw_worksheet *sheet) : m_book(book), m_sheet(sheet) {}

        Workbook &m_book;
        lxw_worksheet *m_sheet;
    };

    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    Page addSheet(const QString &name);
    // Finishes the workbook and replaces the file at `path` with it; the workbook is done then.
    void save(const QString &path);

private:
    lxw_format *format(const CellStyle &style);

    QTemporaryDir m_scratch;
    QString m_draft;
    lxw_workbook *m_book = nullptr;
    QHash<CellStyle, lxw_format *> m_formats;
};

}  // namespace admin
