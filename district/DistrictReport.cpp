/*
 * Lists the attempts stored in the district database that pass the report's filter. One fixed SQL
 * statement does the filtering and sorting; the code turns the filter into its ten parameters,
 * where NULL switches a condition off, and copies the result into rows. The order in which the
 * parameters are appended must match the numbers in the statement.
 */
#include "district/DistrictReport.h"

#include "common/DateTime.h"
#include "district/Pg.h"

namespace district {

namespace {

// The inner joins drop attempts whose learner is missing or has no existing group. An attempt
// without a date or points is compared as 0, so it passes any "less than" condition with a
// positive bound.
const char *const kReport =
    "SELECT s.name, a.attempt_id, a.user_id, l.name, g.name, a.caption, coalesce(a.mark, ''), coalesce(a.balls, 0), "
    "coalesce(a.date, 0) "
    "FROM attempts a JOIN schools s USING (school_id) "
    "JOIN learners l ON l.school_id = a.school_id AND l.user_id = a.user_id "
    "JOIN school_groups g ON g.school_id = l.school_id AND g.group_id = l.group_id "
    "WHERE ($1::text[] IS NULL OR s.name = ANY ($1::text[])) "
    "AND ($2::text[] IS NULL OR g.name = ANY ($2::text[])) "
    "AND ($3::text[] IS NULL OR a.title = ANY ($3::text[])) "
    "AND ($4::double precision IS NULL OR coalesce(a.date, 0) < $4) "
    "AND ($5::double precision IS NULL OR coalesce(a.date, 0) > $5) "
    "AND ($6::double precision IS NULL OR coalesce(a.date, 0) = $6) "
    "AND ($7::integer IS NULL OR coalesce(a.balls, 0) < $7) "
    "AND ($8::integer IS NULL OR coalesce(a.balls, 0) > $8) "
    "AND ($9::integer IS NULL OR coalesce(a.balls, 0) = $9) "
    "AND ($10::boolean OR a.ending <> 'unfinished') "
    "ORDER BY s.name, coalesce(a.date, 0), a.attempt_id";

pg::Param listOf(const QStringList &values)
{
    // NULL rather than an empty array: = ANY over an empty array matches no row, while NULL lifts
    // the condition.
    if (values.isEmpty())
        return {};
    pg::ArrayParam array;
    for (const QString &value : values)
        array.append(value.toUtf8());
    return array.value();
}

// The value in the slot of the chosen criterion (Before/Less, After/Greater, Exactly/Equal).
template <typename Criterion>
QVector<pg::Param> criterionParams(bool on, Criterion criterion, const QByteArray &value)
{
    // The criterion's number is the index, so its values must stay 0 to 2 in the order <, >, =.
    // For dates, criterion 1 gives NULL, value, NULL, which fills $5 only.
    QVector<pg::Param> params(3);
    if (on)
        params[int(criterion)] = value;
    return params;
}

}  // namespace

QVector<DistrictReportRow> districtReport(pg::Connection &connection, const DistrictReportFilter &filter)
{
    const admin::ReportFilter &f = filter.report;
    QVector<pg::Param> params = {listOf(filter.schools), listOf(f.Groups), listOf(f.Tests)};
    // Dates take $4 to $6 and points $7 to $9, which leaves $10 for the unfinished flag.
    params += criterionParams(f.ByDate, f.DateCrit, pg::number(datetime::fromDate(f.Date)));
    params += criterionParams(f.ByBalls, f.BallsCrit, pg::number(qint64(f.Balls)));
    // A test's timed-out attempts count with it, its unfinished ones only when asked for.
    params.append(QByteArray(f.Unfinished ? "true" : "false"));
    const pg::Result r = connection.exec(kReport, params);
    QVector<DistrictReportRow> rows;
    rows.reserve(r.rows());
    for (int i = 0; i < r.rows(); ++i) {
        DistrictReportRow d;
        d.school = r.text(i, 0);
        admin::ReportRow &row = d.row;
        // Numbers follow the statement's ORDER BY and run on across schools.
        row.Number = i + 1;
        row.AttemptId = qint32(r.integer(i, 1));
        row.UserId = qint32(r.integer(i, 2));
        row.Name = r.text(i, 3);
        row.Group = r.text(i, 4);
        row.Test = r.text(i, 5);
        row.Mark = r.text(i, 6);
        row.Balls = qint32(r.integer(i, 7));
        row.Date = r.number(i, 8);
        rows.append(std::move(d));
    }
    return rows;
}

}  // namespace district
