/*
 * Ties three file tables to one database object, so that a folder set on DB serves them all, and
 * supplies the folder lock and the reload with which a change begins.
 */
#include "store/DBData.h"

#include "common/EventLog.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"

TDBData::TDBData()
    : UsersTable(&DB, schema::kUsersTable)
    , GroupsTable(&DB, schema::kGroupsTable)
    , TestsTable(&DB, schema::kTestsTable)
{
    UsersTable.setFiltered(true);
    LogEvent(QStringLiteral("UDBData"), QStringLiteral("CREATE"));
}

TDBData::~TDBData()
{
    LogEvent(QStringLiteral("UDBData"), QStringLiteral("DESTROY"));
}

std::unique_ptr<FolderLock> TDBData::lockFolder() const
{
    return std::make_unique<FolderLock>(DB.DatabasePath());
}

void TDBData::reopen(TFileTable &table)
{
    table.Close();
    table.Open();
}
