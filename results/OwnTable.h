#pragma once

#include "store/TableFormat.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class TFileTable;
class TTableDatabase;

// Tables of our own beside the register's three: the same table format, one record per key (a
// learner's or an attempt's number). The Windows edition's programs do not know them, so
// nothing of them is lost when it rewrites its tables. All calls throw what the table throws
// (EDatabaseError, ETableError).
namespace owntable {

using Visit = std::function<void(TFileTable &)>;

// Opens the table `name` of the database folder `dbDir` (with its final '/') read-only.
void openReadOnly(TFileTable &table, TTableDatabase &database, const QString &dbDir, const QString &name);

// Calls `visit` on the record of `key`; false, visiting nothing, when the table or the record
// is missing.
bool visitRecord(const QString &dbDir, const QString &name, const QString &keyField, qint32 key,
                 const Visit &visit);

// The value `read` makes of the record of `key`; nothing when the table or the record is missing.
template <typename Value, typename Read>
std::optional<Value> readRecord(const QString &dbDir, const QString &name, const QString &keyField, qint32 key,
                                Read read)
{
    std::optional<Value> value;
    visitRecord(dbDir, name, keyField, key, [&](TFileTable &table) { value = read(table); });
    return value;
}

// Adds or changes the record of `key`, filled by `fill`, creating the table with `fields` when
// it is missing. The caller holds the folder lock.
void writeRecordLocked(const QString &dbDir, const QString &name, const QVector<TTableField> &fields,
                       const QString &keyField, qint32 key, const Visit &fill);

// Deletes the records of `keys`; a missing table has none. The caller holds the folder lock.
void forgetLocked(const QString &dbDir, const QString &name, const QString &keyField, const QSet<qint32> &keys);

}  // namespace owntable
