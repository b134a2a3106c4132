/*
 * Keeps the groups with their check marks in m_groups and builds lists of users from the database
 * tables on request. fillGroups() prepares the database and then calls syncGroups(), which
 * rebuilds the list and carries the marks over. The marks live in memory only and decide which
 * users users() returns. Lookups hand out copies, so a mark is changed through setChecked(),
 * checkAll() or checkNone().
 */
#include "admin/core/Register.h"

#include "admin/core/RegisterTables.h"
#include "common/Cp1251.h"
#include "common/NameOrder.h"
#include "results/AdminDatabase.h"

#include <QSet>
#include <algorithm>

namespace admin {

namespace {

// Each item starts unchecked and in table order; marks and sorting are up to the caller.
QVector<GroupItem> itemsOf(const QVector<GroupRecord> &records)
{
    QVector<GroupItem> items;
    items.reserve(records.size());
    for (const GroupRecord &record : records)
        items.append({record.Id, cp1251::toUnicode(record.Name), cp1251::toUnicode(record.Comment), false});
    return items;
}

void sortByName(QVector<GroupItem> &items)
{
    // Stable, so groups with equal names keep their table order and don't change places between
    // two syncs.
    std::stable_sort(items.begin(), items.end(),
                     [](const GroupItem &a, const GroupItem &b) { return captionLess(a.Name, b.Name); });
}

}  // namespace

bool captionLess(const QString &a, const QString &b)
{
    return names::compareNames(a, b) < 0;
}

Register::Register(AdminDatabase &database)
    : m_database(database)
{
}

bool Register::fillGroups()
{
    if (!m_database.PrepareDB())
        return false;
    syncGroups();
    return true;
}

void Register::syncGroups()
{
    // With the table closed the old list and its marks stay, rather than being emptied.
    if (!m_database.data().GroupsTable.Active())
        return;
    // Marks are remembered by Id, so a renamed group keeps its mark, a deleted one loses it and a
    // new one comes in unchecked.
    QSet<qint32> checked;
    for (const GroupItem &item : std::as_const(m_groups))
        if (item.Checked)
            checked.insert(item.Id);
    m_groups = itemsOf(readGroups(m_database.data().GroupsTable));
    for (GroupItem &item : m_groups)
        item.Checked = checked.contains(item.Id);
    sortByName(m_groups);
}

void Register::reloadFromDisk()
{
    // The tables are reloaded only once the database is prepared; a failure to prepare it is not
    // reported to the caller.
    if (m_database.PrepareDB())
        m_database.ReloadTables();
}

std::optional<GroupItem> Register::groupItem(qint32 id) const
{
    for (const GroupItem &item : m_groups)
        if (item.Id == id)
            return item;
    return std::nullopt;
}

void Register::setChecked(qint32 groupId, bool checked)
{
    // An id that is not in the list changes nothing.
    for (GroupItem &item : m_groups)
        if (item.Id == groupId)
            item.Checked = checked;
}

void Register::checkAll()
{
    for (GroupItem &item : m_groups)
        item.Checked = true;
}

void Register::checkNone()
{
    for (GroupItem &item : m_groups)
        item.Checked = false;
}

QVector<UserItem> Register::users() const
{
    TDBData &data = m_database.data();
    if (!data.UsersTable.Active() || !data.GroupsTable.Active())
        return {};
    QSet<qint32> shownGroups;
    for (const GroupItem &item : m_groups)
        if (item.Checked)
            shownGroups.insert(item.Id);
    // Without any groups there is nothing to check, so all users are shown. When groups exist but
    // none is checked, the result is empty.
    const bool everyone = m_groups.isEmpty();
    // Group names are read from the table, not from m_groups, so they are current even before the
    // next sync. The lookup is built once for the whole list.
    const NameLookup names = NameLookup::build(readGroups(data.GroupsTable), {});
    QVector<UserItem> items;
    for (const UserRecord &user : readUsers(data.UsersTable)) {
        if (everyone || shownGroups.contains(user.GroupId))
            items.append({user.UserId, cp1251::toUnicode(user.Name), cp1251::toUnicode(names.groupName.value(user.GroupId)),
                          user.GroupId});
    }
    // Users with equal names stay in table order.
    std::stable_sort(items.begin(), items.end(),
                     [](const UserItem &a, const UserItem &b) { return captionLess(a.Name, b.Name); });
    return items;
}

std::optional<UserItem> Register::user(qint32 userId) const
{
    TDBData &data = m_database.data();
    if (!data.UsersTable.Active() || !data.GroupsTable.Active())
        return std::nullopt;
    // The check marks play no part here: a user is found even when the group is unchecked.
    const NameLookup names = NameLookup::build(readGroups(data.GroupsTable), {});
    for (const UserRecord &user : readUsers(data.UsersTable))
        if (user.UserId == userId)
            return UserItem{user.UserId, cp1251::toUnicode(user.Name), cp1251::toUnicode(names.groupName.value(user.GroupId)),
                            user.GroupId};
    return std::nullopt;
}

QVector<GroupItem> Register::groupChoices() const
{
    if (!m_database.data().GroupsTable.Active())
        return {};
    // Straight from the table: unsorted and unmarked, independent of m_groups.
    return itemsOf(readGroups(m_database.data().GroupsTable));
}

}  // namespace admin
