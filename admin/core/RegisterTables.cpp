#include "admin/core/RegisterTables.h"

#include "common/Cp1251.h"

namespace admin {

int fieldIndex(const TFileTable &table, const char *name)
{
    const QVector<TTableField> &fields = table.FieldDefs();
    for (int i = 0; i < fields.size(); ++i)
        if (qstricmp(fields[i].Name.constData(), name) == 0)
            return i;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(QString::fromLatin1(name)));
}

FilterAside::FilterAside(TFileTable &table)
    : m_table(table)
    , m_was(table.Filtered())
{
    if (m_was)
        m_table.setFiltered(false);
}

FilterAside::~FilterAside()
{
    if (m_was)
        m_table.setFiltered(true);
}

QVector<GroupRecord> readGroups(TFileTable &groups)
{
    const int id = fieldIndex(groups, "Id");
    const int name = fieldIndex(groups, "Name");
    const int comment = fieldIndex(groups, "Comment");
    QVector<GroupRecord> records;
    records.reserve(groups.RecordCount());
    for (groups.First(); !groups.Eof(); groups.Next())
        records.append({groups.Fields(id).asInteger(), groups.Fields(name).asString(), groups.Fields(comment).asString()});
    return records;
}

QVector<UserRecord> readUsers(TFileTable &users)
{
    const int id = fieldIndex(users, "User_Id");
    const int name = fieldIndex(users, "Name");
    const int password = fieldIndex(users, "Password");
    const int group = fieldIndex(users, "Group_Id");
    const int registered = fieldIndex(users, "Register_Date");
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
