#pragma once

#include "store/FileTable.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <functional>

// The groups and learners of the open tables as plain records, read in one pass with the
// field positions looked up once. Every record is read, whatever a display filter would hide.
namespace admin {

struct GroupRecord {
    qint32 Id = 0;
    QByteArray Name;
    QByteArray Comment;
};

struct UserRecord {
    qint32 UserId = 0;
    QByteArray Name;
    QByteArray Password;  // digest text
    qint32 GroupId = -1;
    double RegisterDate = 0;
};

QVector<GroupRecord> readGroups(TFileTable &groups);  // table order
QVector<UserRecord> readUsers(TFileTable &users);     // table order

// Name look-ups built once for many rows: the first record of a number wins, as a search
// from the top of the table finds it.
struct NameLookup {
    QHash<qint32, QByteArray> groupName;  // Id -> Name
    QHash<qint32, qint32> groupOfUser;     // User_Id -> Group_Id
    QHash<qint32, QByteArray> userName;    // User_Id -> Name

    static NameLookup build(const QVector<GroupRecord> &groups, const QVector<UserRecord> &users);
    QByteArray groupNameOfUser(qint32 userId) const;
};

// Deletes every visible record that `match` accepts, in one pass; returns how many.
int deleteWhere(TFileTable &table, const std::function<bool(TFileTable &)> &match);

// A table's display filter switched off while all its records are read.
class FilterAside
{
public:
    explicit FilterAside(TFileTable &table);
    ~FilterAside();
    FilterAside(const FilterAside &) = delete;
    FilterAside &operator=(const FilterAside &) = delete;

private:
    TFileTable &m_table;
    bool m_was;
};

}  // namespace admin
