#pragma once

#include "store/DBData.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Admin's routines over the results database: where it lies, opening, reloading, look-ups.
class AdminDatabase
{
public:
    AdminDatabase(TDBData &data, QString dbPath);

    TDBData &data() { return m_data; }
    const QString &dbPath() const { return m_dbPath; }

    // Opens the three tables once; the folder is fixed by the first success.
    bool PrepareDB();
    void ReloadTables();
    // The folder lock with the tables read afresh under it: the start of every change.
    std::unique_ptr<FolderLock> beginChange();

    qint32 GetGroupIdByName(const QByteArray &name);
    QByteArray GetGroupNameById(qint32 id);
    // These two find only the learners that pass UsersTable's display filter.
    QByteArray GetUserNameById(qint32 id);
    qint32 GetGroupIdByUserId(qint32 id);

private:
    TDBData &m_data;
    QString m_dbPath;
};
