/*
 * Keeps one record of extra time per learner and applies it to a test's limit. Percent and minutes
 * are clamped on writing and again on reading, so a value out of range in the table doesn't leave
 * read as it stands.
 */
#include "results/LearnerTime.h"

#include "common/DateTime.h"
#include "results/OwnTable.h"
#include "store/FileTable.h"
#include "store/FolderLock.h"

#include <algorithm>

namespace learnertime {

namespace {

constexpr int kMaxPercent = 1000;
constexpr int kMaxMinutes = 24 * 60;

const QString kKey = QStringLiteral("User_Id");

}  // namespace

QVector<TTableField> fields()
{
    return {TTableField::make("User_Id", FieldType::Integer), TTableField::make("Percent", FieldType::Integer),
            TTableField::make("Minutes", FieldType::Integer), TTableField::make("Note", FieldType::String, 255)};
}

std::optional<ExtraTime> read(const QString &dbDir, qint32 userId)
{
    const std::optional<ExtraTime> extra =
        owntable::readRecord<ExtraTime>(dbDir, kTable, kKey, userId, [](TFileTable &table) {
            ExtraTime read;
            read.percent = std::clamp(table.FieldByName(QStringLiteral("Percent")).asInteger(), 0, kMaxPercent);
            read.minutes = std::clamp(table.FieldByName(QStringLiteral("Minutes")).asInteger(), 0, kMaxMinutes);
            read.note = table.FieldByName(QStringLiteral("Note")).asString();
            return read;
        });
    // A record with both amounts at zero counts as no extra time, even if it has a note.
    if (!extra || (extra->percent == 0 && extra->minutes == 0))
        return std::nullopt;
    return extra;
}

void write(const QString &dbDir, qint32 userId, const std::optional<ExtraTime> &extra)
{
    const FolderLock lock(dbDir);
    if (!extra) {
        owntable::forgetLocked(dbDir, kTable, kKey, {userId});
        return;
    }
    owntable::writeRecordLocked(dbDir, kTable, fields(), kKey, userId, [&](TFileTable &table) {
        table.FieldByName(QStringLiteral("Percent")).setInteger(std::clamp(extra->percent, 0, kMaxPercent));
        table.FieldByName(QStringLiteral("Minutes")).setInteger(std::clamp(extra->minutes, 0, kMaxMinutes));
        table.FieldByName(QStringLiteral("Note")).setString(extra->note);
    });
}

double extendedLimit(double limit, const ExtraTime &extra)
{
    // Without this, extra minutes would give an untimed test a limit.
    if (limit == 0)
        return 0;
    const qint64 seconds = datetime::toSeconds(limit);
    // The percent is taken of the test's own limit, before the minutes are added, and rounded down
    // to a whole second: 2700 seconds with 10 percent and 5 minutes become 2700 + 270 + 300 =
    // 3270.
    return datetime::fromSeconds(seconds + seconds * extra.percent / 100 + qint64(extra.minutes) * 60);
}

}  // namespace learnertime
