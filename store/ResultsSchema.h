#pragma once

#include "store/TableFormat.h"

#include <QString>
#include <QVector>

// The three tables of the results database and the fields a new database gives them.
namespace schema {

inline const QString kGroupsTable = QStringLiteral("Groups.d");
inline const QString kUsersTable = QStringLiteral("Users.d");
inline const QString kTestsTable = QStringLiteral("Tests.d");
// In the order in which the programs open them.
inline const QStringList kTables = {kGroupsTable, kUsersTable, kTestsTable};

QVector<TTableField> groupsFields();
QVector<TTableField> usersFields();
QVector<TTableField> testsFields();
QVector<TTableField> fieldsOf(const QString &tableName);

// Creates the folder (when missing) and the three tables without records. Refuses, changing
// nothing, when any of the three already exists; throws EDatabaseError.
void createDatabase(const QString &folder);

// Whether the three table files are in the folder (given with its final separator or without).
bool databaseFilesExist(const QString &folder);

}  // namespace schema
