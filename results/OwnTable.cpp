/*
 * Reads, writes and deletes single records, found by an integer key, in tables stored as files of
 * the database folder. Each call but openReadOnly opens the table for itself and works on the
 * record that Locate has found. Calls that change a table end in SaveChanges and rely on the
 * caller's folder lock from the existence check onwards.
 */
#include "results/OwnTable.h"

#include "store/FileTable.h"

#include <QFileInfo>

namespace owntable {

namespace {

void open(TFileTable &table, TTableDatabase &database, const QString &dbDir, const QString &name, bool readOnly)
{
    database.setDatabasePath(dbDir);
    table.setDatabase(&database);
    table.setTableName(name);
    table.setReadOnly(readOnly);
    table.Open();
}

}  // namespace

void openReadOnly(TFileTable &table, TTableDatabase &database, const QString &dbDir, const QString &name)
{
    open(table, database, dbDir, name, true);
}

bool visitRecord(const QString &dbDir, const QString &name, const QString &keyField, qint32 key,
                 const Visit &visit)
{
    if (!QFileInfo::exists(dbDir + name))
        return false;
    // The database is declared before the table that points to it, so it is destroyed after it.
    TTableDatabase database;
    TFileTable table;
    openReadOnly(table, database, dbDir, name);
    if (!table.Locate(keyField, key))
        return false;
    // The table is local, so visit must not keep a reference to it.
    visit(table);
    return true;
}

void writeRecordLocked(const QString &dbDir, const QString &name, const QVector<TTableField> &fields,
                       const QString &keyField, qint32 key, const Visit &fill)
{
    if (!QFileInfo::exists(dbDir + name))
        TFileTable::CreateTable(dbDir + name, fields);
    TTableDatabase database;
    TFileTable table;
    open(table, database, dbDir, name, false);
    if (table.Locate(keyField, key)) {
        table.Edit();
    } else {
        table.Append();
        // Only a new record needs its key set; fill should leave that field alone. If fill throws,
        // neither Post nor SaveChanges is reached.
        table.FieldByName(keyField).setInteger(key);
    }
    fill(table);
    table.Post();
    table.SaveChanges();
}

void forgetLocked(const QString &dbDir, const QString &name, const QString &keyField, const QSet<qint32> &keys)
{
    if (!QFileInfo::exists(dbDir + name))
        return;
    TTableDatabase database;
    TFileTable table;
    open(table, database, dbDir, name, false);
    bool changed = false;
    for (const qint32 key : keys) {
        if (table.Locate(keyField, key)) {
            table.Delete();
            changed = true;
        }
    }
    // For keys 3 and 8 with only 3 present there is one Delete and one save; with neither present
    // the table is not saved.
    if (changed)
        table.SaveChanges();
}

}  // namespace owntable
