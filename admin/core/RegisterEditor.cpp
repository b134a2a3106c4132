/*
 * Adds, edits, moves and deletes groups, learners and attempts in the tables of the database.
 * Changes that come from a form check it first; every change then hands a lambda to
 * redoIfChangedMeanwhile. The lambda takes the lock and fresh tables from beginChange, makes the
 * checks that need tables, edits, saves and returns its result. It may run more than once, so
 * whatever it gathers from the tables is local to it. Scans and searches share one cursor per
 * table, so the search for the record to edit has to come after the name scan.
 */
#include "admin/core/RegisterEditor.h"

#include "admin/core/RegisterTables.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/AttemptSignals.h"
#include "results/NewNumber.h"
#include "results/UserApi.h"
#include "store/FolderLock.h"
#include "testdoc/Digest.h"

#include <QDateTime>
#include <QSet>
#include <functional>

namespace admin {

namespace {

const QString kId = QStringLiteral("Id");
const QString kUserId = QStringLiteral("User_Id");
const QString kGroupId = QStringLiteral("Group_Id");
const QString kName = QStringLiteral("Name");

// The lock with the three tables read afresh under it. A database that was never opened
// fails as the engine fails on a closed table. Every change below starts with it and runs
// again (redoIfChangedMeanwhile) when a program that takes no lock replaced a table between
// the reload and the save.
std::unique_ptr<FolderLock> beginChange(AdminDatabase &database)
{
    if (!database.PrepareDB())
        throw EDatabaseError(QStringLiteral("Cannot do this operation on closed dataset"));
    return database.beginChange();
}

// Deletes the attempts of the learners `owned` picks and saves; returns their numbers.
QSet<qint32> deleteAttemptsOf(TFileTable &tests, const std::function<bool(qint32 userId)> &owned)
{
    // Positions are looked up once, so the pass below reads its fields by index instead of by name
    // for each record.
    const int id = tests.requireField("Id");
    const int owner = tests.requireField("User_Id");
    QSet<qint32> deleted;
    deleteWhere(tests, [&](TFileTable &t) {
        if (!owned(t.Fields(owner).asInteger()))
            return false;
        // The number has to be noted before deleteWhere removes the record, because the callers
        // pass it on to forgetLocked.
        deleted.insert(t.Fields(id).asInteger());
        return true;
    });
    // Without a match the table is not saved, so deleting a learner who has no attempts costs no
    // write here.
    if (!deleted.isEmpty())
        tests.SaveChanges();
    return deleted;
}

// Finds the group and leaves the table's cursor on it, which editGroup relies on when it calls
// Edit. A negative number, such as the -1 of a form with no group chosen, fails before any search.
bool groupExists(TFileTable &groups, qint32 id)
{
    return id >= 0 && groups.Locate(kId, id);
}

// A learner of that name (letter case aside) in the group, among all learners but `except`.
bool nameTaken(TFileTable &users, qint32 groupId, const QByteArray &name, qint32 except = -1)
{
    // Names clash only within one group. An edit passes its own learner as `except`, so saving
    // with the name unchanged is not refused because of the learner's own record.
    for (const UserRecord &user : readUsers(users))
        if (user.UserId != except && user.GroupId == groupId && cp1251::equalsIgnoreCase(user.Name, name))
            return true;
    return false;
}

// A group of that name (letter case aside) among all groups but `except`.
bool groupNameTaken(TFileTable &groups, const QByteArray &name, qint32 except = -1)
{
    for (const GroupRecord &group : readGroups(groups))
        if (group.Id != except && cp1251::equalsIgnoreCase(group.Name, name))
            return true;
    return false;
}

// The tables hold text as cp1251 bytes, so typed text is converted here before it is compared or
// stored, and both sides of a name check are in one encoding.
QByteArray bytesOf(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Fills the fields that adding and editing share, in a record the caller has put into Append or
// Edit and will Post. The number and the registration date are left to addUser, so an edit keeps
// both. The password goes in as its digest, not as typed.
void writeUser(TFileTable &users, const UserForm &form)
{
    users.FieldByName(kName).setString(bytesOf(form.Name));
    users.FieldByName(QStringLiteral("Password")).setString(DigestText(bytesOf(form.Password)));
    users.FieldByName(kGroupId).setInteger(form.GroupId);
}

// The checks both learner dialogs make on what was typed, before any table is looked at.
UserResult checkUserForm(const UserForm &form)
{
    // The group is looked at first, so a form with neither group nor name is answered with
    // NoGroup.
    if (form.GroupId < 0)
        return UserResult::NoGroup;
    if (form.Name.isEmpty())
        return UserResult::EmptyName;
    return UserResult::Done;
}

// The current local time as the double that setDateTime takes.
double now()
{
    return datetime::fromQDateTime(QDateTime::currentDateTime());
}

}  // namespace

RegisterEditor::RegisterEditor(AdminDatabase &database)
    : m_database(database)
{
}

GroupResult RegisterEditor::checkGroupForm(const GroupForm &form)
{
    return form.Name.isEmpty() ? GroupResult::EmptyName : GroupResult::Done;
}

GroupResult RegisterEditor::addGroup(const GroupForm &form, qint32 *newId)
{
    // EmptyName is the one refusal checkGroupForm can give, so it is returned directly.
    if (checkGroupForm(form) != GroupResult::Done)
        return GroupResult::EmptyName;
    return redoIfChangedMeanwhile([&] {
        // This named variable holds the lock until the lambda returns, so the name check, the new
        // number and the save all happen under it. A discarded temporary would be destroyed before
        // the check began.
        const auto lock = beginChange(m_database);
        TFileTable &groups = m_database.data().GroupsTable;
        const QByteArray name = bytesOf(form.Name);
        if (groupNameTaken(groups, name))
            return GroupResult::DuplicateName;
        // Chosen from the fresh table under the lock, so another program that takes the lock can't
        // be given the same number before this save.
        const qint32 id = newNumber(groups, kId);
        groups.Append();
        groups.FieldByName(kId).setInteger(id);
        groups.FieldByName(kName).setString(name);
        groups.FieldByName(QStringLiteral("Comment")).setString(bytesOf(form.Comment));
        groups.Post();
        groups.SaveChanges();
        // Handed out only after the save, so a save that throws leaves the caller's variable
        // untouched.
        if (newId)
            *newId = id;
        return GroupResult::Done;
    });
}

GroupResult RegisterEditor::editGroup(qint32 groupId, const GroupForm &form)
{
    if (checkGroupForm(form) != GroupResult::Done)
        return GroupResult::EmptyName;
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TFileTable &groups = m_database.data().GroupsTable;
        // The scan moves the table's cursor, so it must stay ahead of groupExists, whose position
        // Edit uses. The group's own record is passed over: group 5 can go from "Alpha" to
        // "ALPHA", but not to a name that group 6 has.
        if (groupNameTaken(groups, bytesOf(form.Name), groupId))
            return GroupResult::DuplicateName;
        if (!groupExists(groups, groupId))
            return GroupResult::Missing;
        groups.Edit();
        groups.FieldByName(kName).setString(bytesOf(form.Name));
        groups.FieldByName(QStringLiteral("Comment")).setString(bytesOf(form.Comment));
        groups.Post();
        groups.SaveChanges();
        return GroupResult::Done;
    });
}

bool RegisterEditor::deleteGroup(qint32 groupId)
{
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        if (!groupExists(data.GroupsTable, groupId))
            return false;
        // Attempts are matched by learner number, so the members are gathered while their records
        // still exist.
        QSet<qint32> members;
        for (const UserRecord &user : readUsers(data.UsersTable))
            if (user.GroupId == groupId)
                members.insert(user.UserId);
        // Attempts first, then learners, then the group: a failure midway leaves no attempt
        // without its learner. What the tester kept beside the attempts goes last.
        const QSet<qint32> attempts = deleteAttemptsOf(data.TestsTable, [&](qint32 userId) { return members.contains(userId); });
        const int group = data.UsersTable.requireField("Group_Id");
        // A group without learners skips this save. The groups table below is saved without a
        // test, because groupExists has just found a record to delete.
        if (deleteWhere(data.UsersTable, [&](TFileTable &t) { return t.Fields(group).asInteger() == groupId; }))
            data.UsersTable.SaveChanges();
        const int id = data.GroupsTable.requireField("Id");
        deleteWhere(data.GroupsTable, [&](TFileTable &t) { return t.Fields(id).asInteger() == groupId; });
        data.GroupsTable.SaveChanges();
        attemptsignals::forgetLocked(m_database.dbPath(), attempts);
        return true;
    });
}

// Refuses in the order no group chosen, empty name, group gone, name taken, passwords differ, and
// touches the table only when all of them pass.
UserResult RegisterEditor::addUser(const UserForm &form, qint32 *newId)
{
    if (const UserResult typed = checkUserForm(form); typed != UserResult::Done)
        return typed;
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        if (!groupExists(data.GroupsTable, form.GroupId))
            return UserResult::NoGroup;
        if (nameTaken(data.UsersTable, form.GroupId, bytesOf(form.Name)))
            return UserResult::Duplicate;
        if (form.Password != form.Confirmation)
            return UserResult::PasswordsDiffer;
        TFileTable &users = data.UsersTable;
        const qint32 id = newNumber(users, kUserId);
        users.Append();
        users.FieldByName(kUserId).setInteger(id);
        writeUser(users, form);
        users.FieldByName(QStringLiteral("Register_Date")).setDateTime(now());
        users.Post();
        users.SaveChanges();
        if (newId)
            *newId = id;
        return UserResult::Done;
    });
}

UserResult RegisterEditor::editUser(qint32 userId, const UserForm &form)
{
    if (const UserResult typed = checkUserForm(form); typed != UserResult::Done)
        return typed;
    // Needs no table, so it is compared before the lock is taken; a mismatch is therefore reported
    // ahead of a vanished group or a taken name.
    if (form.Password != form.Confirmation)
        return UserResult::PasswordsDiffer;
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        if (!groupExists(data.GroupsTable, form.GroupId))
            return UserResult::NoGroup;
        TFileTable &users = data.UsersTable;
        if (nameTaken(users, form.GroupId, bytesOf(form.Name), userId))
            return UserResult::Duplicate;
        // The name scan above has moved the cursor, so this search has to follow it: Edit works on
        // the record Locate stops at.
        if (!users.Locate(kUserId, userId))
            return UserResult::Missing;
        users.Edit();
        writeUser(users, form);
        users.Post();
        users.SaveChanges();
        return UserResult::Done;
    });
}

bool RegisterEditor::deleteUser(qint32 userId)
{
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        if (!data.UsersTable.Locate(kUserId, userId))
            return false;
        const QSet<qint32> attempts = deleteAttemptsOf(data.TestsTable, [&](qint32 owner) { return owner == userId; });
        const int id = data.UsersTable.requireField("User_Id");
        // Removes every record with this number, not just the one Locate found, so a number that
        // occurs twice leaves no second learner behind.
        deleteWhere(data.UsersTable, [&](TFileTable &t) { return t.Fields(id).asInteger() == userId; });
        data.UsersTable.SaveChanges();
        attemptsignals::forgetLocked(m_database.dbPath(), attempts);
        return true;
    });
}

bool RegisterEditor::moveUser(qint32 userId, qint32 groupId)
{
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        // Locate does two jobs here: it proves that the learner exists and puts the cursor where
        // Edit needs it. Only the group number is written afterwards, so name, password and
        // registration date stay as they were.
        if (!groupExists(data.GroupsTable, groupId) || !data.UsersTable.Locate(kUserId, userId))
            return false;
        data.UsersTable.Edit();
        data.UsersTable.FieldByName(kGroupId).setInteger(groupId);
        data.UsersTable.Post();
        data.UsersTable.SaveChanges();
        return true;
    });
}

BatchResult RegisterEditor::checkBatchForm(const BatchForm &form)
{
    if (form.GroupId < 0)
        return BatchResult::NoGroup;
    return form.Names.isEmpty() ? BatchResult::NoNames : BatchResult::Done;
}

BatchResult RegisterEditor::addUserBatch(const BatchForm &form, int *added)
{
    // Set before the first check, so a refusal leaves the caller with 0 and not with an older
    // count.
    if (added)
        *added = 0;
    if (const BatchResult typed = checkBatchForm(form); typed != BatchResult::Done)
        return typed;
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TDBData &data = m_database.data();
        if (!groupExists(data.GroupsTable, form.GroupId))
            return BatchResult::NoGroup;
        TFileTable &users = data.UsersTable;
        // Names are collected from the chosen group alone, but numbers from all learners, because
        // a new number must be free in the whole table.
        QByteArrayList namesInGroup;
        QVector<qint64> numbers;
        for (const UserRecord &user : readUsers(users)) {
            numbers.append(user.UserId);
            if (user.GroupId == form.GroupId)
                namesInGroup.append(user.Name);
        }
        const QVector<BatchUser> batch = planBatch(batchLines(form.Names), namesInGroup, form.Passwords);
        // Read once, so all learners of a batch carry the same registration moment.
        const double registered = now();
        for (const BatchUser &user : batch) {
            const qint32 id = qint32(smallestUnusedNumber(numbers));
            // Each number given out counts as used for the next learner. With 0, 1 and 3 taken,
            // the first new learner gets 2 and the second gets 4; without this line both would get
            // 2.
            numbers.append(id);
            users.Append();
            users.FieldByName(kUserId).setInteger(id);
            users.FieldByName(kName).setString(user.Name);
            users.FieldByName(QStringLiteral("Password")).setString(user.PasswordDigest);
            users.FieldByName(kGroupId).setInteger(form.GroupId);
            users.FieldByName(QStringLiteral("Register_Date")).setDateTime(registered);
            users.Post();
        }
        // A plan with no learners still ends as Done with a count of 0, but the table is not
        // written.
        if (!batch.isEmpty())
            users.SaveChanges();
        if (added)
            *added = int(batch.size());
        return BatchResult::Done;
    });
}

bool RegisterEditor::deleteAttempt(qint32 attemptId)
{
    return redoIfChangedMeanwhile([&] {
        const auto lock = beginChange(m_database);
        TFileTable &tests = m_database.data().TestsTable;
        if (!tests.Locate(kId, attemptId))
            return false;
        tests.Delete();
        tests.SaveChanges();
        // Comes after the save and still under the lock: if the save throws, what is kept beside
        // the attempt is not dropped while the attempt remains.
        attemptsignals::forgetLocked(m_database.dbPath(), {attemptId});
        return true;
    });
}

}  // namespace admin
