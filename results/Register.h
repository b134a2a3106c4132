#pragma once

#include <QString>
#include <QVector>
#include <optional>

class AdminDatabase;

namespace admin {

// One item of the group list: caption, number, comment (its tooltip) and check mark.
struct GroupItem {
    qint32 Id = 0;
    QString Name;
    QString Comment;
    bool Checked = false;

    bool operator==(const GroupItem &) const = default;
};

// One item of the user list: caption, group column and the hidden number.
struct UserItem {
    qint32 UserId = 0;
    QString Name;
    QString GroupName;  // empty when the group does not exist
    qint32 GroupId = -1;

    bool operator==(const UserItem &) const = default;
};

// The register as the page "Пользователи и группы" shows it: the groups with their check
// marks and the learners of the checked groups. It reads the tables as they are in memory;
// every change (RegisterEditor) leaves them freshly read, and reloadFromDisk() picks up what
// other programs saved meanwhile. The window only shows the lists and passes clicks in.
class Register
{
public:
    explicit Register(AdminDatabase &database);

    // Rebuilds the group list from the table, sorted by name; the groups still there keep their
    // check marks, the others come unchecked. False when the database can't be prepared; the
    // list then stays as it was.
    bool fillGroups();
    // Brings the list in step with the table after a change, keeping the check marks: a new
    // group comes unchecked, a renamed one keeps its mark, a deleted one goes.
    void syncGroups();
    // Reads the three tables again from their files (another program may have saved them).
    void reloadFromDisk();

    const QVector<GroupItem> &groups() const { return m_groups; }
    std::optional<GroupItem> groupItem(qint32 id) const;
    void setChecked(qint32 groupId, bool checked);
    void checkAll();
    void checkNone();

    // The learners of the checked groups, sorted by name; all learners when the group list
    // has no items at all. Empty while the database is not open.
    QVector<UserItem> users() const;
    std::optional<UserItem> user(qint32 userId) const;

    // All groups in table order, for the group choice of the learner dialogs.
    QVector<GroupItem> groupChoices() const;

private:
    AdminDatabase &m_database;
    QVector<GroupItem> m_groups;
};

// The order of the lists' captions: the suite's order of names (names::compareNames).
bool captionLess(const QString &a, const QString &b);

}  // namespace admin
