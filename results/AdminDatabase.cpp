/*
 * Opens the results tables for the administrator and answers look-ups between names and ids.
 * PrepareDB has to succeed before the other methods have open tables to work on. A change starts
 * with beginChange, which takes the folder lock and reopens the tables, and the caller keeps the
 * returned lock for as long as the change lasts. The look-ups move the current record of the
 * tables shared through m_data, so a caller must not count on its own position there afterwards.
 */
#include "results/AdminDatabase.h"

#include "store/FolderLock.h"
#include "store/Pager.h"
#include "store/ResultsSchema.h"

#include <QFileInfo>

AdminDatabase::AdminDatabase(TDBData &data, QString dbPath)
    : m_data(data)
    , m_dbPath(std::move(dbPath))
{
}

bool AdminDatabase::PrepareDB()
{
    if (m_data.TestsTable.Active())
        return true;
    // Recovery is tried only when the folder itself exists; the files are then checked again,
    // because recovery may not have brought them back.
    if (!schema::databaseFilesExist(m_dbPath) && QFileInfo(m_dbPath).isDir())
        pager::recoverMissingTables(m_dbPath);
    if (!schema::databaseFilesExist(m_dbPath))
        return false;
    m_data.DB.setDatabasePath(m_dbPath);
    m_data.GroupsTable.Open();
    m_data.UsersTable.Open();
    m_data.TestsTable.Open();
    return true;
}

void AdminDatabase::ReloadTables()
{
    m_data.UsersTable.Close();
    m_data.GroupsTable.Close();
    m_data.TestsTable.Close();
    m_data.UsersTable.Open();
    m_data.GroupsTable.Open();
    m_data.TestsTable.Open();
}

std::unique_ptr<FolderLock> AdminDatabase::beginChange()
{
    // The lock is taken before the reload: rows read without it could be out of date by the time
    // the change is written.
    auto lock = m_data.lockFolder();
    ReloadTables();
    return lock;
}

qint32 AdminDatabase::GetGroupIdByName(const QByteArray &name)
{
    TFileTable &groups = m_data.GroupsTable;
    if (!groups.Locate(QStringLiteral("Name"), name, loCaseInsensitive))
        return -1;
    return groups.FieldByName(QStringLiteral("Id")).asInteger();
}

QByteArray AdminDatabase::GetGroupNameById(qint32 id)
{
    TFileTable &groups = m_data.GroupsTable;
    if (!groups.Locate(QStringLiteral("Id"), id))
        return {};
    return groups.FieldByName(QStringLiteral("Name")).asString();
}

QByteArray AdminDatabase::GetUserNameById(qint32 id)
{
    TFileTable &users = m_data.UsersTable;
    if (!users.Locate(QStringLiteral("User_Id"), id))
        return {};
    return users.FieldByName(QStringLiteral("Name")).asString();
}

qint32 AdminDatabase::GetGroupIdByUserId(qint32 id)
{
    TFileTable &users = m_data.UsersTable;
    if (!users.Locate(QStringLiteral("User_Id"), id))
        return -1;
    return users.FieldByName(QStringLiteral("Group_Id")).asInteger();
}
