#pragma once

#include "results/ItemAnalysis.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace pg {
class Connection;
}

namespace district {

// Which attempts of the district count: of some schools only (all when empty), of the days
// from..to (both included).
struct DistrictScope {
    QStringList schools;
    std::optional<QDate> from;
    std::optional<QDate> to;
};

// The item analysis of the admin's "Анализ" over the finished attempts of `title` (timed-out
// ones included) in the district. The database adds up what the figures are made of; the
// figures follow by the same formulas, so one school's district copy gives exactly what its
// own folder gives. Attempts of equal day and end time are taken in the order of their
// numbers. Throws pg::Error.
ItemAnalysisResult districtItemAnalysis(pg::Connection &connection, const QString &title, const DistrictScope &scope);

}  // namespace district
