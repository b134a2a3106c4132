/*
 * Defines the fields of the results database's three tables, creates the tables and checks that
 * their files are there. createDatabase and databaseFilesExist both walk kTables, and
 * createDatabase asks fieldsOf for each table's fields, so a table added to kTables also needs a
 * branch there.
 */
#include "store/ResultsSchema.h"

#include "store/FileTable.h"

#include <QDir>
#include <QFileInfo>

namespace schema {

QVector<TTableField> groupsFields()
{
    return {TTableField::make("Id", FieldType::Integer), TTableField::make("Name", FieldType::String, 100),
            TTableField::make("Comment", FieldType::String, 255)};
}

QVector<TTableField> usersFields()
{
    // TTableField::make turns a text of size 35 or less into a SmallStr; at 40 Password stays a
    // String.
    return {TTableField::make("User_Id", FieldType::Integer), TTableField::make("Name", FieldType::String, 100),
            TTableField::make("Password", FieldType::String, 40), TTableField::make("Group_Id", FieldType::Integer),
            TTableField::make("Register_Date", FieldType::DateTime)};
}

QVector<TTableField> testsFields()
{
    return {TTableField::make("Id", FieldType::Integer),
            TTableField::make("Caption", FieldType::String, 255),
            TTableField::make("User_Id", FieldType::Integer),
            TTableField::make("Date", FieldType::Date),
            TTableField::make("Time_start", FieldType::DateTime),
            TTableField::make("Time_end", FieldType::DateTime),
            TTableField::make("Questions", FieldType::Integer),
            TTableField::make("Questions_right", FieldType::Integer),
            TTableField::make("Questions_prop", FieldType::Integer),
            TTableField::make("Balls", FieldType::Integer),
            TTableField::make("Mark", FieldType::String, 100),
            TTableField::make("Details", FieldType::BLOB)};
}

QVector<TTableField> fieldsOf(const QString &tableName)
{
    if (tableName == kGroupsTable)
        return groupsFields();
    if (tableName == kUsersTable)
        return usersFields();
    // Every name other than the first two gets the fields of Tests.d, so the caller must pass a
    // name from kTables.
    return testsFields();
}

void createDatabase(const QString &folder)
{
    const QDir dir(folder);
    // All three names are checked before the folder or a table is created, so a refusal leaves the
    // disk as it was.
    for (const QString &table : kTables)
        if (QFileInfo::exists(dir.filePath(table)))
            throw EDatabaseError(QStringLiteral("Table %1 already exists").arg(dir.filePath(table)));
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("Cannot create folder %1").arg(folder));
    for (const QString &table : kTables)
        TFileTable::CreateTable(dir.filePath(table), fieldsOf(table));
}

bool databaseFilesExist(const QString &folder)
{
    const QDir dir(folder);
    // A folder that bears a table's name doesn't count as the table.
    for (const QString &table : kTables)
        if (!QFileInfo(dir.filePath(table)).isFile())
            return false;
    return true;
}

}  // namespace schema
