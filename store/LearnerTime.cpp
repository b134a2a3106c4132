/*
 * Stores extra time by user id in a table of its own and applies it to a time limit. read() opens
 * the table read-only and turns a missing table, a missing record or a record with zero percent
 * and minutes into no value, even if it has a note. write() creates the table when needed and
 * adds, changes or deletes the user's record. Both clamp percent and minutes to the same ranges.
 */
#include "store/LearnerTime.h"

#include "common/DateTime.h"
#include "store/FileTable.h"
#include "store/FolderLock.h"

#include <QFileInfo>

#include <algorithm>

namespace learnertime {

namespace {

constexpr int kMaxPercent = 1000;
constexpr int kMaxMinutes = 24 * 60;

// The table refers to `database` by pointer, so callers declare the database first and it is
// destroyed last.
void openTable(TFileTable &table, TTableDatabase &database, const QString &dbDir)
{
    database.setDatabasePath(dbDir);
    table.setDatabase(&database);
    table.setTableName(kTable);
    table.Open();
}

}  // namespace

QVector<TTableField> fields()
{
    return {TTableField::make("User_Id", FieldType::Integer), TTableField::make("Percent", FieldType::Integer),
            TTableField::make("Minutes", FieldType::Integer), TTableField::make("Note", FieldType::String, 255)};
}

std::optional<ExtraTime> read(const QString &dbDir, qint32 userId)
{
    if (!QFileInfo::exists(dbDir + kTable))
        return std::nullopt;
    TTableDatabase database;
    TFileTable table;
    table.setReadOnly(true);
    openTable(table, database, dbDir);
    if (!table.Locate(QStringLiteral("User_Id"), userId))
        return std::nullopt;
    ExtraTime extra;
    extra.percent = std::clamp(table.FieldByName(QStringLiteral("Percent")).asInteger(), 0, kMaxPercent);
    extra.minutes = std::clamp(table.FieldByName(QStringLiteral("Minutes")).asInteger(), 0, kMaxMinutes);
    extra.note = table.FieldByName(QStringLiteral("Note")).asString();
    if (extra.percent == 0 && extra.minutes == 0)
        return std::nullopt;
    return extra;
}

void write(const QString &dbDir, qint32 userId, const std::optional<ExtraTime> &extra)
{
    // Taken before the table is opened, so that the change is made to the current records, and
    // held until SaveChanges() is done.
    const FolderLock lock(dbDir);
    if (!QFileInfo::exists(dbDir + kTable))
        TFileTable::CreateTable(dbDir + kTable, fields());
    TTableDatabase database;
    TFileTable table;
    openTable(table, database, dbDir);
    const bool found = table.Locate(QStringLiteral("User_Id"), userId);
    if (!extra) {
        if (found) {
            table.Delete();
            table.SaveChanges();
        }
        return;
    }
    if (found) {
        table.Edit();
    } else {
        table.Append();
        table.FieldByName(QStringLiteral("User_Id")).setInteger(userId);
    }
    table.FieldByName(QStringLiteral("Percent")).setInteger(std::clamp(extra->percent, 0, kMaxPercent));
    table.FieldByName(QStringLiteral("Minutes")).setInteger(std::clamp(extra->minutes, 0, kMaxMinutes));
    table.FieldByName(QStringLiteral("Note")).setString(extra->note);
    table.Post();
    table.SaveChanges();
}

double extendedLimit(double limit, const ExtraTime &extra)
{
    if (limit == 0)
        return 0;
    const qint64 seconds = datetime::toSeconds(limit);
    // A limit of 3600 seconds with 25 percent and 10 minutes gives 3600 + 900 + 600 = 5100; the
    // percentage is taken of the limit alone, and a fraction of a second is dropped.
    return datetime::fromSeconds(seconds + seconds * extra.percent / 100 + qint64(extra.minutes) * 60);
}

}  // namespace learnertime
