#pragma once

#include "results/Report.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace pg {
class Connection;
}

namespace district {

// The choices of the report page over the district; empty lists take every school, group and
// test (a title matches when written exactly alike, ending included).
struct DistrictReportFilter {
    QStringList schools;
    admin::ReportFilter report;
};

struct DistrictReportRow {
    QString school;
    admin::ReportRow row;
};

// The report list of the admin's "Отчеты" over the district: the attempts of learners in a
// group, ordered by school, then day, then number, numbered from 1. Throws pg::Error.
QVector<DistrictReportRow> districtReport(pg::Connection &connection, const DistrictReportFilter &filter);

}  // namespace district
