/*
 * Runs the item analysis of one test and prints it as text, JSON or CSV, or writes it to a
 * workbook. The options are checked first; then either a folder of tables or a district database
 * yields the same ItemAnalysisResult, so the output functions needn't know where the figures came
 * from. Errors of both sources and of the workbook writer travel as exceptions to runStats, which
 * turns them into messages and an exit status.
 */
#include "cli/Command.h"

#include "admin/core/AnalysisAttempts.h"
#include "admin/core/ItemAnalysis.h"
#include "admin/core/ItemAnalysisTexts.h"
#include "admin/core/ItemAnalysisWorkbook.h"
#include "common/Cp1251.h"
#include "district/DistrictAnalysis.h"
#include "district/DistrictSettings.h"
#include "district/Pg.h"
#include "results/AdminDatabase.h"

#include <QDate>
#include <QLocale>

namespace {

// JSON written by hand so that the keys keep the order in which the format is documented.
QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString jsonNumber(std::optional<double> value)
{
    // The shortest form that reads back as the same double, so 0.1 stays 0.1. A figure that is
    // undefined becomes null, which readers can tell from a real 0.
    return value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
}

// Texts are joined in, never passed through arg(): a "%1" in a question must stay as it is.
QString responsesJson(const QVector<ResponseCount> &responses)
{
    QStringList parts;
    for (const ResponseCount &r : responses)
        parts << QStringLiteral("{\"answer\": ") + jsonString(cp1251::toUnicode(r.answer)) +
                     QStringLiteral(", \"count\": ") + QString::number(r.count) + QStringLiteral(", \"right\": ") +
                     (r.right ? QStringLiteral("true}") : QStringLiteral("false}"));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString itemJson(const ItemStats &item)
{
    return QStringLiteral("    {\"number\": ") + QString::number(item.number) + QStringLiteral(", \"text\": ") +
           jsonString(cp1251::toUnicode(item.text)) + QStringLiteral(", \"n\": ") + QString::number(item.n) +
           QStringLiteral(", \"facility\": ") + jsonNumber(item.facility) + QStringLiteral(", \"discrimination\": ") +
           jsonNumber(item.discrimination) + QStringLiteral(", \"responses\": ") + responsesJson(item.responses) +
           QLatin1Char('}');
}

QString resultJson(const ItemAnalysisResult &result)
{
    const TestSummary &s = result.summary;
    QStringList items;
    for (const ItemStats &item : result.items)
        items << itemJson(item);
    // Without items this stays empty and the array is written as [] with no line breaks inside.
    const QString itemList = items.isEmpty() ? QString() : QLatin1Char('\n') + items.join(QStringLiteral(",\n")) + QLatin1Char('\n');
    // Only numbers and null go through arg(). The item list is added afterwards because it holds
    // question texts, where a "%1" would be taken for a placeholder.
    return QStringLiteral("{\"attempts\": %1, \"mean\": %2, \"median\": %3, \"sd\": %4, \"alpha\": %5, \"items\": [")
               .arg(QString::number(s.attempts), jsonNumber(s.mean), jsonNumber(s.median), jsonNumber(s.sd),
                    jsonNumber(s.alpha)) +
           itemList + QStringLiteral("]}\n");
}

QString csvField(const QString &text)
{
    // A field needs quotes when it holds a comma, a quote or a line break; others are written
    // bare.
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return special.contains(c); }))
        return text;
    // Quotes inside are doubled: a "b", c becomes "a ""b"", c". The text is copied first because
    // replace() changes the string it is called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString resultCsv(const ItemAnalysisResult &result)
{
    // The headings and rows come from the same itemtexts functions as in resultText, so the two
    // tables keep the same columns.
    QString out = csvLine(itemtexts::itemHeadings());
    for (const ItemStats &item : result.items)
        out += csvLine(itemtexts::itemRow(item));
    return out;
}

QString resultText(const ItemAnalysisResult &result)
{
    QString out;
    // Summary and histogram lines are joined into one list of label and value pairs. The
    // two-argument arg() fills both places in one pass, so a "%2" inside a label isn't replaced by
    // the value.
    for (const auto &[label, value] : itemtexts::summaryLines(result.summary) + itemtexts::histogramLines(result.summary))
        out += QStringLiteral("%1: %2\n").arg(label, value);
    // A blank line parts the summary from the table. Cells are separated by tabs and, unlike in
    // the CSV, not quoted.
    out += QLatin1Char('\n') + itemtexts::itemHeadings().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const ItemStats &item : result.items)
        out += itemtexts::itemRow(item).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

ItemAnalysisResult districtAnalysis(const QString &conninfo, const QString &title, const district::DistrictScope &scope)
{
    // Gets the string before a connection is opened with it; an exception from here ends the call
    // without connecting.
    district::checkConnection(conninfo);
    pg::Connection connection(conninfo);
    return district::districtItemAnalysis(connection, title, scope);
}

// Tells three cases apart: a missing option gives nullopt and leaves bad alone, a good date is
// returned, and a wrong one, such as the 30th of February, is returned invalid with bad set.
std::optional<QDate> dayOption(QStringList &args, const QString &name, bool &bad)
{
    const std::optional<QString> text = takeOption(args, name);
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    // |= keeps an error found by an earlier call, so one flag serves both --from and --to.
    bad |= !day.isValid();
    return day;
}

// The analysis of the folder's own tables; the damaged attempts are named and left out.
ItemAnalysisResult folderAnalysis(const QString &folder, const AnalysisFilter &filter)
{
    QString dbDir = folder;
    if (!dbDir.endsWith(QLatin1Char('/')))
        dbDir += QLatin1Char('/');
    TDBData data;
    AdminDatabase database(data, dbDir);
    // Must succeed before the attempts are collected, because they are read from the data object
    // that the database was built on.
    if (!database.PrepareDB())
        throw EDatabaseError(QStringLiteral("%1: not a results database (Groups.d, Users.d and Tests.d are needed)").arg(dbDir));
    const AnalysisAttempts found = collectAnalysisAttempts(data, filter);
    // Sent through printErr so that the warnings don't mix with JSON or CSV written by printOut.
    for (qint32 id : found.damaged)
        printErr(QStringLiteral("kelvra: attempt %1: its answers can't be read; left out\n").arg(id));
    return analyseItems(found.attempts);
}

// Every known option is taken out of args first, in whatever order it was typed. What is left must
// be DBDIR alone, or nothing with --district.
int runStats(QStringList args)
{
    const bool json = takeFlag(args, QStringLiteral("--json"));
    const bool csv = takeFlag(args, QStringLiteral("--csv"));
    const std::optional<QString> xlsx = takeOption(args, QStringLiteral("--xlsx"));
    const std::optional<QString> title = takeOption(args, QStringLiteral("--test"));
    const std::optional<QString> district = takeOption(args, QStringLiteral("--district"));
    AnalysisFilter filter;
    // Each turn takes one --group, so the option may be repeated; the loop ends when none is left.
    // Group names are converted to Windows-1251 for the folder analysis, while the school names
    // below stay Unicode for the district one.
    while (const std::optional<QString> group = takeOption(args, QStringLiteral("--group")))
        filter.groups.append(cp1251::fromUnicode(*group));
    district::DistrictScope scope;
    while (const std::optional<QString> school = takeOption(args, QStringLiteral("--school")))
        scope.schools.append(*school);
    bool badDay = false;
    // The days go into both the filter and the scope, because only one of the two is used later,
    // depending on --district.
    filter.from = scope.from = dayOption(args, QStringLiteral("--from"), badDay);
    filter.to = scope.to = dayOption(args, QStringLiteral("--to"), badDay);
    // A mistyped option stays in args and is counted here: DBDIR with --jsn leaves two entries
    // where one is expected, so the command stops instead of ignoring it.
    if (args.size() != (district ? 0 : 1) || !title)
        return fail(QStringLiteral("stats: expected DBDIR or --district URI, and --test TITLE (see kelvra stats --help)"));
    // Each source has its own way to narrow the attempts. The wrong one is refused, since ignoring
    // it would give figures for more attempts than the user asked for.
    if (district ? !filter.groups.isEmpty() : !scope.schools.isEmpty())
        return fail(QStringLiteral("stats: --group goes with DBDIR, --school with --district"));
    // Has to come before the analysis: an invalid date is still a set optional and would otherwise
    // be used as a limit.
    if (badDay)
        return fail(QStringLiteral("stats: a date is written YYYY-MM-DD"));
    // Each choice counts as 0 or 1, so none (plain text) and one pass, while two or three are
    // refused.
    if (int(json) + int(csv) + int(xlsx.has_value()) > 1)
        return fail(QStringLiteral("stats: choose one of --json, --csv and --xlsx"));
    filter.title = cp1251::fromUnicode(*title);

    try {
        // args.first() is reached only without --district, where the size check has made sure that
        // there is exactly one entry.
        const ItemAnalysisResult result = district ? districtAnalysis(*district, *title, scope) : folderAnalysis(args.first(), filter);
        // The figures go to the workbook, and standard output gets just one line with the counts.
        if (xlsx) {
            writeItemAnalysisWorkbook(*xlsx, *title, result);
            printOut(QStringLiteral("%1: %2 attempts, %3 questions\n").arg(*xlsx).arg(result.summary.attempts).arg(result.items.size()));
        } else {
            printOut(json ? resultJson(result) : csv ? resultCsv(result) : resultText(result));
        }
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    } catch (const admin::SheetWriteError &e) {
        return fail(e.message());
    } catch (const pg::Error &e) {
        return fail(QStringLiteral("district database: ") + e.message());
    }
    return 0;
}

}  // namespace

QVector<Command> statsCommands()
{
    return {
        {QStringLiteral("stats"), QString(), QStringLiteral("item analysis of a test: which questions work, which mislead"),
         QStringLiteral("kelvra stats DBDIR --test TITLE [--group NAME]... [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
                        "                    [--json | --csv | --xlsx OUT.xlsx]\n"
                        "       kelvra stats --district URI --test TITLE [--school NAME]... [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
                        "                    [--json | --csv | --xlsx OUT.xlsx]"),
         QStringLiteral("Analyses the finished attempts of the test TITLE in DBDIR/Tests.d (timed-out ones\n"
                        "included, unfinished ones left out), optionally of the learners of the named groups\n"
                        "only and of the days from..to (both included). Per question: the attempts that put\n"
                        "it (N), facility (% right), discrimination (100 × correlation of right/wrong with the\n"
                        "rest of the score; \"—\" when undefined), the most frequent wrong answer and a flag.\n"
                        "Summary: attempts, mean, median and standard deviation of the % right, Cronbach's\n"
                        "alpha (KR-20) over the attempts that put every question.\n"
                        "  --json           the figures and every answer distribution as JSON\n"
                        "  --csv            the question table as CSV\n"
                        "  --xlsx OUT.xlsx  questions, summary and answer distributions as a workbook\n"
                        "With --district URI (a libpq connection string or service=NAME) the same analysis\n"
                        "runs over the district database that \"kelvra district push\" fills, added up by the\n"
                        "database server: every school's attempts, or those of the schools named by --school."),
         runStats},
    };
}
