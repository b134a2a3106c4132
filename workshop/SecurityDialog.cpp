/*
 * Asks for the old and the new password of a test and replaces the digest in the test's header
 * once the checks pass. edit() copies the current digest into the dialog and runs it modally; OK
 * leads to confirm(), which compares against that copy and leaves the new digest in m_newDigest
 * for edit() to write back. The header changes only after the dialog was accepted.
 */
#include "workshop/SecurityDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "testdoc/Digest.h"
#include "ui/DialogButtons.h"
#include "ui/MessageService.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FSecurity");

QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk, drawn for each typed character instead of the style's own mask
    // character.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return field;
}

// The digest of a typed password over its Windows-1251 bytes, as the loader checks it.
QByteArray passwordDigest(const QString &typed)
{
    return DigestText(cp1251::fromUnicode(typed));
}

}  // namespace

TFSecurity::TFSecurity(QWidget *parent)
    : QDialog(parent)
    , m_oldPassword(passwordField(QStringLiteral("OldPass"), this))
    , m_newPassword(passwordField(QStringLiteral("NewPass"), this))
    , m_confirmation(passwordField(QStringLiteral("NewPass2"), this))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Защита"));
    LogEvent(kTitle, QStringLiteral("CREATE"));

    auto *group = new QGroupBox(QStringLiteral("Пароль на редактирование теста:"), this);
    group->setObjectName(QStringLiteral("GroupPassword"));
    auto *fields = new QFormLayout(group);
    // The fields were made as children of the dialog; adding them to the group's layout turns them
    // into children of the group box.
    fields->addRow(ui::namedLabel(QStringLiteral("LOldPass"), QStringLiteral("Старый пароль"), group), m_oldPassword);
    fields->addRow(ui::namedLabel(QStringLiteral("LNewPass"), QStringLiteral("Новый пароль"), group), m_newPassword);
    fields->addRow(ui::namedLabel(QStringLiteral("LNewPass2"), QStringLiteral("Подтверждение пароля"), group), m_confirmation);
    // One line of a language file holds the note: it wraps instead of breaking at fixed places.
    QLabel *note = ui::namedLabel(QStringLiteral("LNote"),
                                  QStringLiteral("Если тест уже имел пароль вам необходимо ввести его в поле "
                                                 "\"Старый пароль\", а затем вводить новый пароль."),
                                  this);
    note->setWordWrap(true);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("ОК"), QStringLiteral("BtnOk"), QStringLiteral("BtnCancel"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    // OK runs the checks instead of accepting at once, so a wrong entry leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, &TFSecurity::confirm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

TFSecurity::~TFSecurity()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

bool TFSecurity::edit(TKVTest &test)
{
    m_currentDigest = test.Header.Security.PasswordDigest;
    for (QLineEdit *field : {m_oldPassword, m_newPassword, m_confirmation})
        field->clear();
    const bool protectedTest = m_currentDigest != EmptyPasswordDigest();
    // Without a password there is no old one to type: the field stays empty and disabled, and
    // confirm() digests its empty text.
    m_oldPassword->setEnabled(protectedTest);
    (protectedTest ? m_oldPassword : m_newPassword)->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    test.Header.Security.PasswordDigest = m_newDigest;
    return true;
}

void TFSecurity::confirm()
{
    // One box answers both failures, a wrong old password and two new ones that differ, and what
    // was typed stays in the fields.
    if (passwordDigest(m_oldPassword->text()) != m_currentDigest
        || m_newPassword->text() != m_confirmation->text()) {
        ui::messages().information(creatorText("sIncorrectPasswordQ") + QStringLiteral("\n\r")
                                       + creatorText("sReEnterPassword"),
                                   creatorText("sIncorrectPassword"));
        return;
    }
    // Two empty new fields match as well, and the digest of an empty text is stored then.
    m_newDigest = passwordDigest(m_newPassword->text());
    accept();
}
