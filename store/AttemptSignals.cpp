/*
 * Keeps one record per attempt number in a small table, which the first write creates. Writing an
 * attempt again replaces its figures; reading takes no folder lock here.
 */
#include "store/AttemptSignals.h"

#include "store/FileTable.h"
#include "store/FolderLock.h"

#include <QFileInfo>

namespace attemptsignals {

QVector<TTableField> fields()
{
    return {TTableField::make("Test_Id", FieldType::Integer), TTableField::make("Focus_Losses", FieldType::Integer),
            TTableField::make("Seconds_Away", FieldType::Integer)};
}

std::optional<Signals> read(const QString &dbDir, qint32 attempt)
{
    // The table name is appended as it stands, so dbDir must end with a separator.
    if (!QFileInfo::exists(dbDir + kTable))
        return std::nullopt;
    TTableDatabase database;
    database.setDatabasePath(dbDir);
    TFileTable table(&database, kTable);
    table.setReadOnly(true);
    table.Open();
    if (!table.Locate(QStringLiteral("Test_Id"), attempt))
        return std::nullopt;
    return Signals{table.FieldByName(QStringLiteral("Focus_Losses")).asInteger(),
                   table.FieldByName(QStringLiteral("Seconds_Away")).asInteger()};
}

void write(const QString &dbDir, qint32 attempt, const Signals &seen)
{
    // Declared first and so released last: the look for the table, its creation and the save all
    // happen under one lock.
    const FolderLock lock(dbDir);
    if (!QFileInfo::exists(dbDir + kTable))
        TFileTable::CreateTable(dbDir + kTable, fields());
    TTableDatabase database;
    database.setDatabasePath(dbDir);
    TFileTable table(&database, kTable);
    table.Open();
    // Writing attempt 7 twice leaves one record: the second call finds it and edits it, so only an
    // appended record needs its Test_Id set.
    if (table.Locate(QStringLiteral("Test_Id"), attempt)) {
        table.Edit();
    } else {
        table.Append();
        table.FieldByName(QStringLiteral("Test_Id")).setInteger(attempt);
    }
    table.FieldByName(QStringLiteral("Focus_Losses")).setInteger(seen.focusLosses);
    table.FieldByName(QStringLiteral("Seconds_Away")).setInteger(seen.secondsAway);
    table.Post();
    table.SaveChanges();
}

}  // namespace attemptsignals
