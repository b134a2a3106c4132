/*
 * Guards the program with a kept digest instead of the password itself. A typed text is turned
 * into a digest the same way each time and compared with the kept one, and a change replaces the
 * caller's digest in place only after the checks pass.
 */
#include "admin/core/Access.h"

#include "common/Cp1251.h"
#include "testdoc/Digest.h"

namespace admin {

namespace {

QByteArray digestOf(const QString &password)
{
    // The digest is taken over CP1251 bytes, so a kept digest matches only while this encoding
    // stays the same.
    return DigestText(cp1251::fromUnicode(password));
}

}  // namespace

AccessCheck checkAccess(const QByteArray &hash)
{
    if (hash.isEmpty())
        return AccessCheck::SecurityBreach;
    return hash == EmptyPasswordDigest() ? AccessCheck::Open : AccessCheck::AskPassword;
}

bool passwordAccepted(const QByteArray &hash, const QString &typed)
{
    return digestOf(typed) == hash;
}

bool passwordSet(const QByteArray &hash)
{
    return hash != EmptyPasswordDigest();
}

PasswordChange applyPasswordChange(QByteArray &hash, const PasswordFields &fields)
{
    if (!fields.Edited)
        return PasswordChange::Unchanged;
    if (digestOf(fields.OldPassword) != hash)
        return PasswordChange::OldPasswordWrong;
    // The old password is checked first, so when both checks would fail the caller gets
    // OldPasswordWrong.
    if (fields.NewPassword != fields.Confirmation)
        return PasswordChange::ConfirmationDiffers;
    hash = digestOf(fields.NewPassword);
    return PasswordChange::Changed;
}

}  // namespace admin
