#include "admin/core/ItemAnalysisWorkbook.h"

#include "admin/core/ItemAnalysisTexts.h"
#include "common/Cp1251.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace {

class Sheet
{
public:
    Sheet(lxw_workbook *book, const char *name) : m_sheet(workbook_add_worksheet(book, name)) {}

    void text(int row, int col, const QString &value, lxw_format *format = nullptr)
    {
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), value.toUtf8().constData(), format);
    }
    void number(int row, int col, double value, lxw_format *format = nullptr)
    {
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format);
    }
    // A figure that may be absent: the dash then.
    void figure(int row, int col, std::optional<double> value, lxw_format *format = nullptr)
    {
        if (value)
            number(row, col, *value, format);
        else
            text(row, col, itemtexts::kDash, format);
    }
    void headings(int row, const QStringList &texts, lxw_format *format)
    {
        for (int col = 0; col < texts.size(); ++col)
            text(row, col, texts[col], format);
    }
    void width(int col, double chars) { worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), chars, nullptr); }

private:
    lxw_worksheet *m_sheet;
};

class Formats
{
public:
    explicit Formats(lxw_workbook *book) : m_book(book)
    {
        bold = workbook_add_format(book);
        format_set_bold(bold);
        percent = workbook_add_format(book);
        format_set_num_format(percent, "0.0");
    }

    // The figure format with the row's background, made once per colour.
    lxw_format *percentOn(unsigned colour) { return coloured(colour, "0.0"); }
    lxw_format *plainOn(unsigned colour) { return coloured(colour, nullptr); }

    lxw_format *bold;
    lxw_format *percent;

private:
    lxw_format *coloured(unsigned colour, const char *numberFormat)
    {
        if (!colour)
            return numberFormat ? percent : nullptr;
        const QPair<unsigned, bool> key(colour, numberFormat != nullptr);
        if (lxw_format *known = m_coloured.value(key))
            return known;
        lxw_format *f = workbook_add_format(m_book);
        format_set_bg_color(f, lxw_color_t(colour));
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        m_coloured.insert(key, f);
        return f;
    }

    lxw_workbook *m_book;
    QHash<QPair<unsigned, bool>, lxw_format *> m_coloured;
};

void writeItems(Sheet sheet, Formats &formats, const ItemAnalysisResult &result)
{
    sheet.headings(0, itemtexts::itemHeadings(), formats.bold);
    int row = 1;
    for (const ItemStats &item : result.items) {
        const unsigned colour = itemtexts::rowColour(item.flags);
        lxw_format *plain = formats.plainOn(colour), *percent = formats.percentOn(colour);
        const ResponseCount *wrong = item.topWrongAnswer();
        sheet.number(row, 0, item.number, plain);
        sheet.text(row, 1, cp1251::toUnicode(item.text), plain);
        sheet.number(row, 2, item.n, plain);
        sheet.number(row, 3, item.facility, percent);
        sheet.figure(row, 4, item.discrimination, percent);
        sheet.text(row, 5, wrong ? cp1251::toUnicode(wrong->answer) : itemtexts::kDash, plain);
        sheet.figure(row, 6, wrong ? std::optional<double>(wrong->share) : std::nullopt, percent);
        sheet.text(row, 7, itemFlagText(item.flags), plain);
        ++row;
    }
    const double widths[] = {6, 60, 8, 12, 15, 30, 10, 30};
    for (int col = 0; col < 8; ++col)
        sheet.width(col, widths[col]);
}

void writeSummary(Sheet sheet, Formats &formats, const QString &title, const TestSummary &summary)
{
    sheet.text(0, 0, QStringLiteral("Тест"), formats.bold);
    sheet.text(0, 1, title);
    // The figures as numbers, in the order of summaryLines.
    const std::optional<double> figures[] = {double(summary.attempts), summary.mean, summary.median,
                                             summary.sd, summary.alpha, double(summary.alphaAttempts)};
    int row = 1;
    for (const auto &[label, text] : itemtexts::summaryLines(summary)) {
        sheet.text(row, 0, label, formats.bold);
        sheet.figure(row, 1, figures[row - 1]);
        ++row;
    }
    ++row;
    for (int bin = 0; bin < TestSummary::kBins; ++bin, ++row) {
        sheet.text(row, 0, itemtexts::binLabel(bin), formats.bold);
        sheet.number(row, 1, summary.histogram[size_t(bin)]);
    }
    sheet.width(0, 30);
    sheet.width(1, 40);
}

void writeResponses(Sheet sheet, Formats &formats, const ItemAnalysisResult &result)
{
    int row = 0;
    for (const ItemStats &item : result.items) {
        sheet.text(row++, 0, QStringLiteral("№ %1. %2").arg(item.number).arg(cp1251::toUnicode(item.text)),
                   formats.bold);
        sheet.headings(row++, itemtexts::responseHeadings(), formats.bold);
        for (const ResponseCount &r : item.responses) {
            sheet.text(row, 0, cp1251::toUnicode(r.answer));
            sheet.number(row, 1, r.count);
            sheet.number(row, 2, r.share, formats.percent);
            sheet.text(row, 3, r.right ? QStringLiteral("да") : QStringLiteral("нет"));
            ++row;
        }
        ++row;
    }
    const double widths[] = {50, 12, 10, 8};
    for (int col = 0; col < 4; ++col)
        sheet.width(col, widths[col]);
}

}  // namespace

void writeItemAnalysisWorkbook(const QString &path, const QString &title, const ItemAnalysisResult &result)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        throw WorkbookError(QStringLiteral("Не удалось создать файл %1").arg(path));
    Formats formats(book);
    writeItems(Sheet(book, "Вопросы"), formats, result);
    writeSummary(Sheet(book, "Сводка"), formats, title, result.summary);
    writeResponses(Sheet(book, "Ответы"), formats, result);
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
}
