/*
 * Reads the group and learner tables into plain records, builds name look-ups from them and
 * deletes records by a condition. The readers and deleteWhere move the table's own cursor, so a
 * caller's position in the table is lost. FilterAside is a scope guard that a caller puts around
 * such a pass.
 */
#include "admin/core/RegisterTables.h"

#include "common/Cp1251.h"

namespace admin {

FilterAside::FilterAside(TFileTable &table)
    : m_table(table)
    , m_was(table.Filtered())
{
    if (m_was)
        m_table.setFiltered(false);
}

// Switches the filter back on only if it was on before, also when the scope is left by an
// exception.
FilterAside::~FilterAside()
{
    if (m_was)
        m_table.setFiltered(true);
}

QVector<GroupRecord> readGroups(TFileTable &groups)
{
    const int id = groups.requireField("Id");
    const int name = groups.requireField("Name");
    const int comment = groups.requireField("Comment");
    QVector<GroupRecord> records;
    records.reserve(groups.RecordCount());
    for (groups.First(); !groups.Eof(); groups.Next())
        records.append({groups.Fields(id).asInteger(), groups.Fields(name).asString(), groups.Fields(comment).asString()});
    return records;
}

QVector<UserRecord> readUsers(TFileTable &users)
{
    const int id = users.requireField("User_Id");
    const int name = users.requireField("Name");
    const int password = users.requireField("Password");
    const int group = users.requireField("Group_Id");
    const int registered = users.requireField("Register_Date");
    QVector<UserRecord> records;
    records.reserve(users.RecordCount());
    for (users.First(); !users.Eof(); users.Next())
        records.append({users.Fields(id).asInteger(), users.Fields(name).asString(), users.Fields(password).asString(),
                        users.Fields(group).asInteger(), users.Fields(registered).asDateTime()});
    return records;
}

NameLookup NameLookup::build(const QVector<GroupRecord> &groups, const QVector<UserRecord> &users)
{
    NameLookup lookup;
    lookup.groupName.reserve(groups.size());
    // Filled from the bottom up, so that of two records with one number the first stays.
    for (qsizetype i = groups.size() - 1; i >= 0; --i)
        lookup.groupName.insert(groups[i].Id, groups[i].Name);
    lookup.groupOfUser.reserve(users.size());
    lookup.userName.reserve(users.size());
    for (qsizetype i = users.size() - 1; i >= 0; --i) {
        lookup.groupOfUser.insert(users[i].UserId, users[i].GroupId);
        lookup.userName.insert(users[i].UserId, users[i].Name);
    }
    return lookup;
}

// Gives an empty name both for a learner who is not listed and for one whose group is not listed.
QByteArray NameLookup::groupNameOfUser(qint32 userId) const
{
    const auto group = groupOfUser.constFind(userId);
    return group == groupOfUser.cend() ? QByteArray() : groupName.value(*group);
}

int deleteWhere(TFileTable &table, const std::function<bool(TFileTable &)> &match)
{
    int deleted = 0;
    table.First();
    while (!table.Eof()) {
        if (!match(table)) {
            table.Next();
            continue;
        }
        // Has to be read before Delete, which changes the record count. After an earlier record is
        // deleted, the following one becomes current, so the loop goes on without Next; calling it
        // would skip a record.
        const bool last = table.RecNo() == table.RecordCount();
        table.Delete();
        ++deleted;
        // Deleting the last record leaves the one before it current, which was seen already.
        if (last)
            break;
    }
    return deleted;
}

}  // namespace admin
