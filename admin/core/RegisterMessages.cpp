/*
 * Turns a result of the register editor into the text for the user, with one overload per result
 * type. Each switch picks a key, and adminText supplies the text.
 */
#include "admin/core/RegisterMessages.h"

#include "admin/core/AdminMessages.h"

namespace admin {

QString messageOf(GroupResult result)
{
    switch (result) {
    case GroupResult::EmptyName:
        return adminText("sGroupNameEmpty");
    case GroupResult::DuplicateName:
        return adminText("sGroupExists");
    // A refusal added to the enum lands here and stays silent until it gets its own case.
    default:
        return {};
    }
}

QString messageOf(UserResult result)
{
    switch (result) {
    case UserResult::NoGroup:
        return adminText("sNoUserGroup");
    case UserResult::EmptyName:
        return adminText("sNoUserName");
    case UserResult::Duplicate:
        return adminText("sUserExists");
    case UserResult::PasswordsDiffer:
        return adminText("sUserPasswordsDiffer");
    default:
        return {};
    }
}

QString messageOf(BatchResult result)
{
    switch (result) {
    case BatchResult::NoGroup:
        return adminText("sNoUserGroup");
    case BatchResult::NoNames:
        return adminText("sNoUserNames");
    default:
        return {};
    }
}

}  // namespace admin
