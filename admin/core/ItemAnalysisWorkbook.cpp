/*
 * Lays the analysis out on three sheets, with figures as numeric cells so that a spreadsheet can
 * calculate with them. Each sheet has its own writer, which counts rows and columns from 1 and
 * takes headings and labels from itemtexts, so the wording matches the other outputs. The small
 * style functions return fresh values that can be nested, such as wrapped(plain(colour)). The
 * sheets are filled first and the path is used only by the final save.
 */
#include "admin/core/ItemAnalysisWorkbook.h"

#include "admin/core/AdminMessages.h"
#include "admin/core/ItemAnalysisTexts.h"
#include "common/Cp1251.h"

using admin::adminText;
using admin::CellStyle;
using admin::Workbook;

namespace {

// One decimal, as itemtexts::figure() gives by default. The values already run to 100, so a
// spreadsheet percent format, which multiplies by 100, would be wrong here.
const QString kPercentFormat = QStringLiteral("0.0");

CellStyle bold()
{
    CellStyle style;
    style.bold = true;
    return style;
}

CellStyle percent(unsigned background = 0)
{
    CellStyle style;
    style.numberFormat = kPercentFormat;
    style.background = background;
    return style;
}

CellStyle plain(unsigned background)
{
    CellStyle style;
    style.background = background;
    return style;
}

// Questions and answers can be long: on paper they go on in lines below.
CellStyle wrapped(CellStyle style = {})
{
    style.wrap = true;
    return style;
}

// A figure that may be absent: the dash then.
void figure(Workbook::Page &page, int row, int column, std::optional<double> value, const CellStyle &style = {})
{
    // The dash is a text cell, which spreadsheet sums and averages over a range skip; a zero would
    // distort them.
    if (value)
        page.number(row, column, *value, style);
    else
        page.text(row, column, itemtexts::kDash, style);
}

void headings(Workbook::Page &page, int row, const QStringList &texts)
{
    // The list counts from 0 and the columns from 1.
    for (int i = 0; i < texts.size(); ++i)
        page.text(row, i + 1, texts[i], bold());
}

void setWidths(Workbook::Page &page, std::initializer_list<double> widths)
{
    int column = 1;
    for (double width : widths)
        page.setWidth(column++, width);
}

void writeItems(Workbook::Page page, const ItemAnalysisResult &result)
{
    headings(page, 1, itemtexts::itemHeadings());
    // Row 1 holds the headings.
    int row = 2;
    for (const ItemStats &item : result.items) {
        // Styles belong to single cells, so the colour is handed to each of the eight cells to
        // tint the whole row; 0 leaves them without a background.
        const unsigned colour = itemtexts::rowColour(item.flags);
        const ResponseCount *wrong = item.topWrongAnswer();
        // The column numbers below follow the order of itemtexts::itemHeadings(), and so do the
        // widths set at the end.
        page.number(row, 1, item.number, plain(colour));
        page.text(row, 2, cp1251::toUnicode(item.text), wrapped(plain(colour)));
        page.number(row, 3, item.n, plain(colour));
        page.number(row, 4, item.facility, percent(colour));
        figure(page, row, 5, item.discrimination, percent(colour));
        page.text(row, 6, wrong ? cp1251::toUnicode(wrong->answer) : itemtexts::kDash, wrapped(plain(colour)));
        figure(page, row, 7, wrong ? std::optional<double>(wrong->share) : std::nullopt, percent(colour));
        page.text(row, 8, itemFlagText(item.flags), plain(colour));
        ++row;
    }
    setWidths(page, {6, 60, 8, 12, 15, 30, 10, 30});
    page.printOnePageWide(true);
}

void writeSummary(Workbook::Page page, const QString &title, const TestSummary &summary)
{
    page.text(1, 1, adminText("sSheetTest"), bold());
    page.text(1, 2, title);
    // The figures as numbers, in the order of summaryLines, shown as the page shows them.
    CellStyle count, alpha;
    alpha.numberFormat = QStringLiteral("0.00");
    // One entry for each line of summaryLines, because the loop below indexes this array by row:
    // row 2 takes entry 0, row 7 takes entry 5. A line added there needs an entry here, or the
    // index runs past the end.
    const std::pair<std::optional<double>, CellStyle> figures[] = {
        {double(summary.attempts), count}, {summary.mean, percent()}, {summary.median, percent()},
        {summary.sd, percent()},           {summary.alpha, alpha},    {double(summary.alphaAttempts), count}};
    int row = 2;
    // Only the label is used; the text would make the cell a string instead of a number.
    for (const auto &[label, text] : itemtexts::summaryLines(summary)) {
        page.text(row, 1, label, bold());
        figure(page, row, 2, figures[row - 2].first, figures[row - 2].second);
        ++row;
    }
    // Leaves row 8 empty after the six figures in rows 2 to 7; the histogram then fills rows 9 to
    // 18.
    ++row;
    for (int bin = 0; bin < TestSummary::kBins; ++bin, ++row) {
        page.text(row, 1, itemtexts::binLabel(bin), bold());
        page.number(row, 2, summary.histogram[size_t(bin)]);
    }
    setWidths(page, {30, 40});
    page.printOnePageWide(false);
}

void writeResponses(Workbook::Page page, const ItemAnalysisResult &result)
{
    // Each item is a block of question, headings, answers and an empty row. With three answers the
    // first block has its question in row 1, headings in row 2 and answers in rows 3 to 5, and the
    // next block starts in row 7.
    int row = 1;
    for (const ItemStats &item : result.items) {
        // The question across the four columns set below.
        const QString question = QStringLiteral("№ %1. %2").arg(item.number).arg(cp1251::toUnicode(item.text));
        page.merge(row, 1, row, 4, wrapped(bold()));
        page.text(row, 1, question, wrapped(bold()));
        // Spreadsheets don't fit a row's height to merged cells, so it is set by hand. The sum
        // must equal the column widths set at the end of this function, or the line count is
        // wrong.
        if (const int lines = admin::wrappedLines(question, 50 + 12 + 10 + 8); lines > 1)
            page.setHeight(row, lines * admin::kLineHeight);
        ++row;
        headings(page, row++, itemtexts::responseHeadings());
        for (const ResponseCount &r : item.responses) {
            page.text(row, 1, cp1251::toUnicode(r.answer), wrapped());
            page.number(row, 2, r.count);
            page.number(row, 3, r.share, percent());
            page.text(row, 4, r.right ? adminText("sYes") : adminText("sNo"));
            ++row;
        }
        ++row;
    }
    setWidths(page, {50, 12, 10, 8});
    page.printOnePageWide(false);
}

}  // namespace

void writeItemAnalysisWorkbook(const QString &path, const QString &title, const ItemAnalysisResult &result)
{
    Workbook book;
    writeItems(book.addSheet(adminText("sAnalysisItemsPage")), result);
    writeSummary(book.addSheet(adminText("sAnalysisSummaryPage")), title, result.summary);
    writeResponses(book.addSheet(adminText("sAnalysisAnswersPage")), result);
    book.save(path);
}
