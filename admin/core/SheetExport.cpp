/*
 * Lays out three exports, the report list, one attempt and one learner's attempts, as Sheet values
 * held in memory. Each function fills cells by row and column, counted from 1, and beside them
 * records the blocks to be merged, set bold or wrapped; producing the actual spreadsheet from that
 * is left to whoever takes the Sheet. Values keep their types, so dates, times and numbers are not
 * turned into text here. The layouts rest on fixed row numbers, so moving a row means moving the
 * merged and formatted blocks that go with it.
 */
#include "admin/core/SheetExport.h"
#include "admin/core/AdminMessages.h"
#include "common/DateTime.h"

namespace admin {

namespace {

// "C12" -> (12, 3); columns up to "Z" are all the exports use.
QPair<int, int> cellOf(const QString &name)
{
    // Expects one capital letter followed by digits. A name such as "AA1" would give row 0,
    // because "A1" is not a number.
    return {name.mid(1).toInt(), name.at(0).unicode() - 'A' + 1};
}

// Callers put the value into firstColumn, since a spreadsheet shows the top left cell of a merged
// block.
void mergeRow(Sheet &sheet, int row, int firstColumn, int lastColumn)
{
    sheet.merges.append({row, firstColumn, row, lastColumn});
}

// Fills from column A on without gaps: the value at index 0 goes to column 1.
void setRow(Sheet &sheet, int row, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        sheet.set(row, i + 1, values[i]);
}

}  // namespace

SheetRange Sheet::range(const QString &first, const QString &last)
{
    const auto [firstRow, firstColumn] = cellOf(first);
    const auto [lastRow, lastColumn] = cellOf(last);
    return {firstRow, firstColumn, lastRow, lastColumn};
}

// `schools` is either empty or runs parallel to `rows`; it is indexed by row number, so a shorter
// list would be read past its end.
Sheet reportSheet(const QVector<ReportRow> &rows, const QStringList &schools)
{
    Sheet sheet;
    QVariantList headings = {QStringLiteral("#"), adminText("sSheetName"), adminText("sSheetGroup"), adminText("sSheetTest"),
                             adminText("sSheetResult"), adminText("sSheetPoints"), adminText("sSheetDate"),
                             adminText("sSheetAway")};
    // The school goes in at index 1 here and again in every row below; both insertions have to
    // agree, or the headings shift against their values.
    if (!schools.isEmpty())
        headings.insert(1, adminText("sSheetSchool"));
    setRow(sheet, 1, headings);
    const SheetRange headingRow{1, 1, 1, int(headings.size())};
    sheet.bold.append(headingRow);
    sheet.tahoma.append(headingRow);
    sheet.landscape = true;
    for (int i = 0; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        // The number comes from the position in the list and not from r.Number, which keeps the
        // order of the table after a sort.
        QVariantList cells = {i + 1, r.Name, r.Group, r.Test, r.Mark, r.Balls, datetime::toQDateTime(r.Date).date(),
                              attemptsignals::awayText(r.Away)};
        if (!schools.isEmpty())
            cells.insert(1, schools[i]);
        setRow(sheet, i + 2, cells);
    }
    sheet.wrapped.append({2, 4, int(rows.size()) + 1, 4});  // the tests' titles
    return sheet;
}

// Rows 1 to 7 hold the statistics, with labels in A:B and values in C:D. Row 8 stays empty, row 9
// has the headings of the answers, and the answers start at row 10.
Sheet attemptSheet(const AttemptView &attempt)
{
    Sheet sheet;
    const QStringList headings = {adminText("sSheetTest"), adminText("sSheetDate"), adminText("sSheetTime"),
                                  adminText("sSheetAsked"), adminText("sSheetRight"), adminText("sSheetPoints"),
                                  adminText("sSheetMark")};
    // The statistics grid: date, start, end, questions, right, skipped, points. "Время" is the
    // end of the attempt; the start and the skipped questions are not exported.
    const AttemptStatistics &stats = attempt.Statistics;
    // Paired with `headings` by index, seven of each; the loop below counts to 7, so a new line
    // needs an entry in both lists and a higher limit, and pushes against the fixed row 9.
    const QVariantList values = {attempt.Caption, stats.Date, stats.TimeEnd.time(), stats.Questions,
                                 stats.QuestionsRight, stats.Balls, stats.Mark};
    for (int row = 1; row <= 7; ++row) {
        sheet.set(row, 1, headings[row - 1]);
        mergeRow(sheet, row, 1, 2);
        sheet.set(row, 3, values[row - 1]);
        mergeRow(sheet, row, 3, 4);
    }
    sheet.set(9, 1, adminText("sSheetPoints"));
    sheet.set(9, 2, adminText("sSheetQuestion"));
    mergeRow(sheet, 9, 2, 3);
    sheet.set(9, 4, adminText("sSheetAnswer"));
    sheet.bold.append(Sheet::range("A1", "G1"));
    sheet.tahoma.append(Sheet::range("A1", "G1"));
    sheet.bold.append(Sheet::range("A9", "G9"));
    for (int r = 1; r <= attempt.Answers.size(); ++r) {
        const AnswerRow &answer = attempt.Answers[r - 1];
        // r starts at 1, so the first answer lands in row 10, right under the headings.
        const int row = 9 + r;
        mergeRow(sheet, row, 2, 3);
        sheet.set(row, 1, answer.Balls);
        sheet.set(row, 2, answer.Question);
        sheet.set(row, 4, answer.Answer);
    }
    // The title, the questions and the answers, which can be long.
    sheet.wrapped.append(Sheet::range("C1", "D1"));
    // Without answers this runs from row 10 to row 9, a block that contains no cell.
    sheet.wrapped.append({10, 2, 9 + int(attempt.Answers.size()), 4});
    return sheet;
}

Sheet learnerSheet(const UserItem &learner, const QVector<AttemptItem> &attempts,
                   const std::function<std::optional<AttemptView>(qint32 id)> &find)
{
    Sheet sheet;
    sheet.set(1, 1, adminText("sSheetLearner"));
    sheet.set(2, 1, adminText("sSheetGroup"));
    sheet.set(1, 3, learner.Name);
    sheet.set(2, 3, learner.GroupName);
    for (int row : {1, 2}) {
        mergeRow(sheet, row, 1, 2);
        mergeRow(sheet, row, 3, 4);
    }
    for (int i = 0; i < attempts.size(); ++i) {
        // Each attempt takes four rows: title, headings, values and an empty one. The first starts
        // at row 4 and has its values in row 6; the second starts at row 8 with values in row 10.
        const int n = 4 + 4 * i;
        mergeRow(sheet, n, 1, 4);
        sheet.bold.append({n, 1, n, 4});
        sheet.wrapped.append({n, 1, n, 4});
        sheet.set(n, 1, attempts[i].Caption);
        setRow(sheet, n + 1,
               {adminText("sSheetDate"), adminText("sSheetTime"), adminText("sSheetAsked"), adminText("sSheetRight"),
                adminText("sSheetPoints"), adminText("sSheetMark")});
        // Looked up only after the title and headings are in place, so an attempt that is not
        // found still keeps its block and the later ones do not move.
        const std::optional<AttemptView> attempt = find(attempts[i].Id);
        if (!attempt)
            continue;
        // Here "Время" is the start of the attempt.
        const AttemptStatistics &stats = attempt->Statistics;
        setRow(sheet, n + 2, {stats.Date, stats.TimeStart.time(), stats.Questions, stats.QuestionsRight, stats.Balls, stats.Mark});
    }
    return sheet;
}

}  // namespace admin
