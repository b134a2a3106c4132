/*
 * Lists attempts from a school's database folder or from the district database, as CSV, JSON or a
 * spreadsheet, and can write one attempt or one learner as a spreadsheet. runReport settles which
 * output and source are wanted, then reads the folder itself or hands over to runDistrictReport.
 * Options are removed from the argument list as they are recognised, so anything left after the
 * filter is built is refused. Helpers throw UsageError for bad values, and the two run functions
 * turn it into a message. Both sources deliver ReportRow lists and share the same writers.
 */
#include "cli/Command.h"

#include "admin/core/AdminOptions.h"
#include "admin/core/Attempts.h"
#include "admin/core/Register.h"
#include "admin/core/Report.h"
#include "admin/core/SheetExport.h"
#include "admin/core/TestTitles.h"
#include "admin/core/XlsxFile.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "common/InterfaceLocale.h"
#include "district/DistrictReport.h"
#include "district/DistrictSettings.h"
#include "district/Pg.h"
#include "results/AdminDatabase.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using namespace admin;

// A bad option: the message names it.
struct UsageError {
    // Without the "report: " in front; the catch blocks add it.
    QString message;
};

// For options that may be repeated. Each round removes one use from args, which is what ends the
// loop; an option that was not given yields an empty list.
QStringList takeAll(QStringList &args, const QString &name)
{
    QStringList values;
    while (const std::optional<QString> value = takeOption(args, name))
        values.append(*value);
    return values;
}

// The one option of a family that was given, as (its index, its value).
std::optional<std::pair<int, QString>> takeOneOf(QStringList &args, const QStringList &names)
{
    std::optional<std::pair<int, QString>> found;
    // All names are tried even after a hit, so that a second option of the family is noticed. Each
    // name is taken once: the same option given twice leaves its second use in args, where the
    // caller's check for leftovers refuses it.
    for (int i = 0; i < names.size(); ++i) {
        if (const std::optional<QString> value = takeOption(args, names[i])) {
            if (found)
                throw UsageError{QStringLiteral("give only one of %1").arg(names.join(QStringLiteral(", ")))};
            // The index is the position in names, so callers that look up a criterion by it must
            // keep both lists in the same order.
            found = {{i, *value}};
        }
    }
    return found;
}

// Every test's title exactly as recorded (without the end that tells how an attempt ended): no
// --test means all of them, letter-case variants included.
QStringList allTitles(AdminDatabase &database)
{
    // The set only answers whether a title was seen; the list keeps the titles in the order of
    // their first record.
    QSet<QString> seen;
    QStringList titles;
    // A reference to the database's own table, not a copy: the loop moves its current record and
    // leaves it at the end.
    TFileTable &tests = database.data().TestsTable;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        // The ending is split off the raw bytes before conversion, so a finished attempt and a
        // timed-out one at the same test give one title.
        const QString title = cp1251::toUnicode(splitAttemptTitle(tests.FieldByName(QStringLiteral("Caption")).asString()).test);
        if (!seen.contains(title)) {
            seen.insert(title);
            titles.append(title);
        }
    }
    return titles;
}

// --date-... and --balls-...
void takeCriteria(QStringList &args, ReportFilter &filter)
{
    if (const auto date = takeOneOf(args, {"--date-before", "--date-after", "--date-on"})) {
        filter.ByDate = true;
        // The array follows the order of the names above: --date-after has index 1 and picks
        // After.
        filter.DateCrit = std::array{DateCriterion::Before, DateCriterion::After, DateCriterion::Exactly}[date->first];
        filter.Date = QDate::fromString(date->second, Qt::ISODate);
        // fromString gives an invalid date for text in another form and for days that do not
        // exist, such as 30 February.
        if (!filter.Date.isValid())
            throw UsageError{QStringLiteral("\"%1\" is no date of the form YYYY-MM-DD").arg(date->second)};
    }
    if (const auto balls = takeOneOf(args, {"--balls-lt", "--balls-gt", "--balls-eq"})) {
        filter.ByBalls = true;
        // Index to criterion as with the dates: --balls-eq has index 2 and picks Equal.
        filter.BallsCrit = std::array{BallsCriterion::Less, BallsCriterion::Greater, BallsCriterion::Equal}[balls->first];
        bool ok = false;
        filter.Balls = balls->second.toInt(&ok);
        // toInt gives 0 on failure, and 0 is a valid number of points, so only the flag tells the
        // two apart.
        if (!ok)
            throw UsageError{QStringLiteral("\"%1\" is no whole number").arg(balls->second)};
    }
}

// Builds the filter for a school's folder and removes its options from args, so the caller can
// check for leftovers only afterwards. The lists must have been filled before, since the default
// for groups is read from them.
ReportFilter filterOf(QStringList &args, const ReportBuilder &lists, AdminDatabase &database)
{
    ReportFilter filter;
    filter.Groups = takeAll(args, QStringLiteral("--group"));
    // No --group is spelled out as every group's name, and the same is done for titles below. The
    // district path leaves its lists empty instead.
    if (filter.Groups.isEmpty())
        for (const GroupItem &group : lists.groups())
            filter.Groups.append(group.Name);
    filter.Tests = takeAll(args, QStringLiteral("--test"));
    if (filter.Tests.isEmpty())
        filter.Tests = allTitles(database);
    filter.Unfinished = takeFlag(args, QStringLiteral("--unfinished"));
    takeCriteria(args, filter);
    return filter;
}

// ISO-8601: the day alone, or the day and the time when the value holds one.
QString isoDate(double days)
{
    const QDateTime moment = datetime::toQDateTime(days);
    // A value without a time of day converts to midnight, so midnight is taken as no time. An
    // attempt recorded at exactly 00:00:00 is therefore shown with its day alone.
    return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate) : moment.toString(Qt::ISODate);
}

// Quotes a cell only where CSV needs it. The cell a,"b" becomes "a,""b""": inner quotes are
// doubled before the outer ones are added, otherwise the outer pair would be doubled too.
QString csvCell(QString text)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}

// The focus losses and the seconds away, as numbers; nothing when no signals were kept.
std::optional<std::pair<qint32, qint32>> awayNumbers(const ReportRow &row)
{
    // No record of signals is different from a record with 0 losses; the writers show the first as
    // empty or null and the second as 0.
    if (!row.Away)
        return std::nullopt;
    return std::pair(row.Away->focusLosses, row.Away->secondsAway);
}

// With `schools` (one per row) a column "school" follows "n".
QString reportCsv(const QVector<ReportRow> &rows, const QStringList &schools = {})
{
    QString text = schools.isEmpty() ? QStringLiteral("n,name,group,test,mark,balls,date,focus_losses,seconds_away\n")
                                     : QStringLiteral("n,school,name,group,test,mark,balls,date,focus_losses,seconds_away\n");
    for (int i = 0; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        const auto away = awayNumbers(r);
        // The order has to match the header line above, column by column.
        QStringList cells = {QString::number(r.Number), r.Name, r.Group, r.Test, r.Mark, QString::number(r.Balls),
                             isoDate(r.Date), away ? QString::number(away->first) : QString(),
                             away ? QString::number(away->second) : QString()};
        // Position 1 is right behind the number, where the longer header has "school".
        if (!schools.isEmpty())
            cells.insert(1, schools[i]);
        QStringList quoted;
        for (const QString &cell : cells)
            quoted.append(csvCell(cell));
        // Cells are already quoted here, so a comma or line break inside a name cannot be taken
        // for a separator.
        text += quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

// The keys are the CSV column names. Unlike CSV, numbers stay numbers and missing signals become
// null, with the key still present.
QString reportJson(const QVector<ReportRow> &rows, const QStringList &schools = {})
{
    QJsonArray items;
    for (int i = 0; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        QJsonObject item{{QStringLiteral("n"), r.Number},
                         {QStringLiteral("name"), r.Name},
                         {QStringLiteral("group"), r.Group},
                         {QStringLiteral("test"), r.Test},
                         {QStringLiteral("mark"), r.Mark},
                         {QStringLiteral("balls"), r.Balls},
                         {QStringLiteral("date"), isoDate(r.Date)}};
        const auto away = awayNumbers(r);
        // A default-made QJsonValue is null; wrapping the number as well gives both branches one
        // type.
        item.insert(QStringLiteral("focus_losses"), away ? QJsonValue(away->first) : QJsonValue());
        item.insert(QStringLiteral("seconds_away"), away ? QJsonValue(away->second) : QJsonValue());
        // QJsonObject keeps its keys sorted, so the place of this insert has no effect on the
        // output.
        if (!schools.isEmpty())
            item.insert(QStringLiteral("school"), schools[i]);
        items.append(item);
    }
    return QString::fromUtf8(QJsonDocument(items).toJson());
}

qint32 numberOf(const QString &text, const QString &option)
{
    bool ok = false;
    const qint32 number = text.toInt(&ok);
    // toInt accepts the whole text or nothing, so "12a" and values beyond 32 bits are refused with
    // the option's name.
    if (!ok)
        throw UsageError{QStringLiteral("%1: \"%2\" is no number").arg(option, text)};
    return number;
}

// Export 2 or 3 of one attempt or one learner.
Sheet singleSheet(AdminDatabase &database, const std::optional<QString> &attemptId, const std::optional<QString> &userId)
{
    // Exactly one of the two ids has to be set: when there is no attempt id, userId is used
    // without a check. runReport sees to this before it calls.
    const AttemptBrowser browser(database);
    if (attemptId) {
        const std::optional<AttemptView> attempt = browser.attempt(numberOf(*attemptId, QStringLiteral("--attempt")));
        // An id that is well formed but unknown is treated as a usage error too, so no spreadsheet
        // is written for it.
        if (!attempt)
            throw UsageError{QStringLiteral("there is no attempt %1").arg(*attemptId)};
        return attemptSheet(*attempt);
    }
    const qint32 id = numberOf(*userId, QStringLiteral("--learner"));
    const std::optional<UserItem> learner = Register(database).user(id);
    if (!learner)
        throw UsageError{QStringLiteral("there is no learner %1").arg(*userId)};
    // The learner's sheet gets the list of attempts and a way to fetch each one in full. The
    // lambda refers to the local browser, so it may be used only during this call.
    return learnerSheet(*learner, browser.attemptsOf(id), [&](qint32 attempt) { return browser.attempt(attempt); });
}

// The spreadsheets show their dates as admin does: in the short date of the register's
// interface language, its "Language" setting.
void useAdminsLanguage()
{
    const QString path = admin::optionsFilePath(layout::current().settings);
    // Without a settings file the language is empty, and interfaceLocale decides what that means.
    const QString language = QFileInfo::exists(path) ? IniFile(path).readText("misc", "Language") : QString();
    // Changes the default for the whole process, and only QLocale objects made afterwards pick it
    // up. It therefore has to run before a sheet is built.
    QLocale::setDefault(interfaceLocale(language));
}

// The report over the district database; the output gains the school of each row.
int runDistrictReport(const QString &conninfo, QStringList args, bool json, const std::optional<QString> &xlsx)
{
    // Empty lists go to the query as they are and mean no restriction; there is no filling in of
    // all names as in filterOf.
    district::DistrictReportFilter filter;
    filter.schools = takeAll(args, QStringLiteral("--school"));
    filter.report.Groups = takeAll(args, QStringLiteral("--group"));
    filter.report.Tests = takeAll(args, QStringLiteral("--test"));
    filter.report.Unfinished = takeFlag(args, QStringLiteral("--unfinished"));
    try {
        // Inside the try block because a bad date or number is thrown as UsageError.
        takeCriteria(args, filter.report);
        // Comes after the last option is taken and before the connection is opened, so a typing
        // mistake is reported without reaching the database.
        if (!args.isEmpty())
            return fail(QStringLiteral("report: unexpected %1").arg(args.join(QLatin1Char(' '))));
        district::checkConnection(conninfo);
        pg::Connection connection(conninfo);
        QVector<ReportRow> rows;
        QStringList schools;
        // Rows and schools grow in step, so schools[i] belongs to rows[i], which the writers rely
        // on. Only the row is moved out of d; its school is still readable afterwards.
        for (district::DistrictReportRow &d : district::districtReport(connection, filter)) {
            rows.append(std::move(d.row));
            schools.append(d.school);
        }
        if (xlsx)
            writeXlsx(reportSheet(rows, schools), *xlsx);
        else
            printOut(json ? reportJson(rows, schools) : reportCsv(rows, schools));
    } catch (const UsageError &e) {
        return fail(QStringLiteral("report: ") + e.message);
    } catch (const SheetWriteError &e) {
        return fail(e.message());
    } catch (const pg::Error &e) {
        return fail(QStringLiteral("district database: ") + e.message());
    }
    return 0;
}

// The order is fixed: output and source options first, then conflicts between them, then the
// source. Filter options stay in args until the chosen path reads them.
int runReport(QStringList args)
{
    const bool csv = takeFlag(args, QStringLiteral("--csv"));
    const bool json = takeFlag(args, QStringLiteral("--json"));
    const std::optional<QString> xlsx = takeOption(args, QStringLiteral("--xlsx"));
    const std::optional<QString> attemptId = takeOption(args, QStringLiteral("--attempt"));
    const std::optional<QString> userId = takeOption(args, QStringLiteral("--learner"));
    const std::optional<QString> districtDb = takeOption(args, QStringLiteral("--district"));
    if (districtDb && (attemptId || userId))
        return fail(QStringLiteral("report: --attempt and --learner read a school's folder, not --district"));
    // Each output form counts as 1, so --csv with --json gives 2 and is refused, while a sum of 0
    // is allowed and means CSV.
    if (int(csv) + int(json) + int(xlsx.has_value()) > 1 || (attemptId && userId))
        return fail(QStringLiteral("report: give one of --xlsx, --csv and --json, and at most one of --attempt and --learner"));
    // Also guarantees that xlsx has a value where the single sheet is written below.
    if ((attemptId || userId) && !xlsx)
        return fail(QStringLiteral("report: --attempt and --learner write a spreadsheet: add --xlsx OUT.xlsx"));
    // Branches off before DBDIR is asked for, since the district report has no folder.
    if (districtDb)
        return runDistrictReport(*districtDb, args, json, xlsx);
    if (args.isEmpty())
        return fail(QStringLiteral("report: expected DBDIR"));
    // Filter options have not been taken out yet, so DBDIR must be the first argument left: in
    // "report DBDIR --group NAME" the folder stands before them.
    QString dbDir = args.takeFirst();
    // The prefix given to AdminDatabase ends in a slash whether or not the user typed one.
    if (!dbDir.endsWith(QLatin1Char('/')))
        dbDir += QLatin1Char('/');
    TDBData data;
    AdminDatabase database(data, dbDir);
    useAdminsLanguage();
    try {
        ReportBuilder lists(database);
        // Has to succeed before anything below reads the database: filterOf, build and singleSheet
        // all come after it.
        if (!lists.fillLists())
            return fail(QStringLiteral("%1: Невозможно подготовить базу данных к работе.").arg(dbDir));
        if (attemptId || userId) {
            // One attempt or learner takes no filters, so a --group or --date-on beside it is
            // refused and not silently ignored.
            if (!args.isEmpty())
                return fail(QStringLiteral("report: unexpected %1").arg(args.join(QLatin1Char(' '))));
            writeXlsx(singleSheet(database, attemptId, userId), *xlsx);
            return 0;
        }
        // Runs before the check for leftovers, because it is what removes the filter options from
        // args.
        const ReportFilter filter = filterOf(args, lists, database);
        if (!args.isEmpty())
            return fail(QStringLiteral("report: unexpected %1").arg(args.join(QLatin1Char(' '))));
        const QVector<ReportRow> rows = lists.build(filter);
        // Only --xlsx and --json are tested; with neither, CSV is printed, so --csv merely states
        // the default and counts in the conflict check above.
        if (xlsx)
            writeXlsx(reportSheet(rows), *xlsx);
        else
            printOut(json ? reportJson(rows) : reportCsv(rows));
    } catch (const UsageError &e) {
        return fail(QStringLiteral("report: ") + e.message);
    } catch (const SheetWriteError &e) {
        return fail(e.message());
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    }
    return 0;
}

}  // namespace

// The table that ties the command's name, usage and help to runReport. The CSV header and the JSON
// keys are spelled out in the help text, so a change to the writers has to be repeated there.
QVector<Command> reportCommands()
{
    return {
        {QStringLiteral("report"), QString(), QStringLiteral("the report list of a database, or one attempt or learner, as CSV, JSON or a spreadsheet"),
         QStringLiteral("kelvra report DBDIR [--group NAME]... [--test CAPTION]... "
                        "[--date-before|--date-after|--date-on YYYY-MM-DD] [--balls-lt|--balls-gt|--balls-eq N] [--unfinished] "
                        "[--xlsx OUT.xlsx | --csv | --json]\n"
                        "       kelvra report DBDIR --attempt ID --xlsx OUT.xlsx\n"
                        "       kelvra report DBDIR --learner USER_ID --xlsx OUT.xlsx\n"
                        "       kelvra report --district URI [--school NAME]... [--group NAME]... [--test CAPTION]... [...]\n"
                        "                     [--xlsx OUT.xlsx | --csv | --json]"),
         QStringLiteral("The attempts that Admin's report page lists for the same choices, in the order of the\n"
                        "table, numbered from 1. --group and --test may be given several times; without them\n"
                        "every group and every test title counts (a title matches when written exactly alike).\n"
                        "A test's timed-out attempts (\"(таймер)\") count with it; its unfinished ones\n"
                        "(\"(Незавершенный тест)\") only with --unfinished.\n"
                        "--date-before/--date-after/--date-on compare the attempt's date with that day at\n"
                        "midnight; --balls-lt/--balls-gt/--balls-eq its points with N.\n"
                        "Output: CSV (the default; UTF-8, a header row\n"
                        "n,name,group,test,mark,balls,date,focus_losses,seconds_away), --json (an array of objects\n"
                        "with those keys, dates in ISO-8601), or --xlsx OUT.xlsx, the spreadsheet of Admin's\n"
                        "\"Экспорт в Excel\". focus_losses and seconds_away are how often the learner left the\n"
                        "tester's window and for how long; empty (null) for an attempt whose tester kept none.\n"
                        "--attempt ID writes the spreadsheet of one attempt with its answers, --learner USER_ID\n"
                        "that of every attempt of one learner. The spreadsheets' dates take the short date of\n"
                        "the interface language of admin's settings.\n"
                        "--district URI (a libpq connection string or service=NAME) lists the attempts of the\n"
                        "district database that \"kelvra district push\" fills, with the same choices plus\n"
                        "--school, each row with its school (a column \"school\" after \"n\"), ordered by school,\n"
                        "day and attempt number; without --school, --group or --test every one counts."),
         runReport},
    };
}
