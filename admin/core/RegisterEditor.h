#pragma once

#include "admin/core/UserBatch.h"

#include <QString>

class AdminDatabase;

namespace admin {

// What the group dialog holds.
struct GroupForm {
    QString Name;
    QString Comment;
};

enum class GroupResult {
    Done,
    EmptyName,      // "Имя группы не должно быть пустым." (the dialog stays open)
    DuplicateName,  // "Группа с таким именем уже существует."
    Missing,        // the group was removed meanwhile: nothing happens
};

// What the learner dialog holds; GroupId is the chosen group (-1: none chosen).
struct UserForm {
    qint32 GroupId = -1;
    QString Name;
    QString Password;
    QString Confirmation;
};

// The checks of the learner dialog, in the order they are made; each keeps the dialog open.
enum class UserResult {
    Done,
    NoGroup,          // "Вы должны указать группу пользователя." (also a group removed meanwhile)
    EmptyName,        // "Вы должны ввести имя пользователя."
    Duplicate,        // "Пользователь с такими данными уже существует."
    PasswordsDiffer,  // "Пароль и подтверждение не совпадают."
    Missing,          // editing a learner removed meanwhile: nothing happens
};

struct BatchForm {
    qint32 GroupId = -1;
    QString Names;  // the dialog's text, one name per line
    BatchPassword Passwords = BatchPassword::None;
};

enum class BatchResult {
    Done,
    NoGroup,  // "Вы должны указать группу пользователя."
    NoNames,  // "Вы должны ввести имена пользователей."
};

// Every change of the register. Each runs as one reload -> change -> save under the lock of
// the database folder, so a tester finishing or registering at the same moment loses nothing,
// and new numbers (the smallest unused) are handed out inside it. The checks a dialog makes
// are made again here on the fresh tables, so a learner registered meanwhile is not doubled.
// Errors of the table engine and of the lock (EDatabaseError) go to the caller.
class RegisterEditor
{
public:
    explicit RegisterEditor(AdminDatabase &database);

    // The dialog's own check, before anything is read: an empty name.
    static GroupResult checkGroupForm(const GroupForm &form);

    GroupResult addGroup(const GroupForm &form, qint32 *newId = nullptr);
    // A name another group has (letter case aside) is refused, as adding refuses it.
    GroupResult editGroup(qint32 groupId, const GroupForm &form);
    // The group, its learners and all their attempts, in one save of each table. False when
    // the group does not exist.
    bool deleteGroup(qint32 groupId);

    UserResult addUser(const UserForm &form, qint32 *newId = nullptr);
    // Writes name, group and password: two empty password fields remove the password. A name
    // another learner of the group has is refused, as adding refuses it.
    UserResult editUser(qint32 userId, const UserForm &form);
    // The learner and all their attempts. False when the learner does not exist.
    bool deleteUser(qint32 userId);
    // A learner dropped on a group. False when either is gone; nothing changes then.
    bool moveUser(qint32 userId, qint32 groupId);

    static BatchResult checkBatchForm(const BatchForm &form);
    // Adds the learners of the batch (UserBatch rules) in one save; `added` gets their count.
    BatchResult addUserBatch(const BatchForm &form, int *added = nullptr);

    // One attempt. False when it does not exist.
    bool deleteAttempt(qint32 attemptId);

private:
    AdminDatabase &m_database;
};

}  // namespace admin
