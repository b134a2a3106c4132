#pragma once

#include <QByteArray>
#include <QString>

// The administrator password that guards the whole program, and the rules of changing it in
// the settings dialog. The password is kept only as its digest.
namespace admin {

enum class AccessCheck {
    SecurityBreach,  // empty digest: "Нарушена система безопасности.", the program ends
    Open,            // the digest of the empty text: no prompt
    AskPassword,     // one attempt at the prompt
};
AccessCheck checkAccess(const QByteArray &hash);

// Whether the typed password is the one whose digest is kept (exact comparison).
bool passwordAccepted(const QByteArray &hash, const QString &typed);
// Whether "Старый пароль" is to be enabled in the settings dialog.
bool passwordSet(const QByteArray &hash);

// The three password fields of the settings dialog.
struct PasswordFields {
    QString OldPassword;
    QString NewPassword;
    QString Confirmation;
    bool Edited = false;  // any of the three was edited since the dialog was shown
};

enum class PasswordChange {
    Unchanged,            // fields not edited
    Changed,              // the hash was replaced (two empty new fields remove the password)
    OldPasswordWrong,     // the dialog stays open, the hash is kept
    ConfirmationDiffers,  // the dialog stays open, the hash is kept
};
// Applies the fields to `hash` by the dialog's rules; the paths are saved in every case.
PasswordChange applyPasswordChange(QByteArray &hash, const PasswordFields &fields);

}  // namespace admin
