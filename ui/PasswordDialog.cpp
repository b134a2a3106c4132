/*
 * Builds a modal password prompt and returns what was typed. ask() runs the dialog through exec(),
 * showEvent() empties the field on the way in, and the text is read after the dialog has closed,
 * while the widget still holds it.
 */
#include "ui/PasswordDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TFPasswordDlg::TFPasswordDlg(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(QStringLiteral("Введите пароль:"), this))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("FPasswordDlg"));
    setWindowTitle(QStringLiteral("Пароль"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(220);
    m_label->setBuddy(m_password);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_ok->setDefault(true);
    // An auto-default button becomes the default when it gets the focus; switched off here, so OK
    // stays the default button.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint, so it grows with a longer label and can't be
    // resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<QString> TFPasswordDlg::ask(const QString &caption)
{
    // The title stays set after the call, so a later call with an empty caption shows this one
    // again.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field returns an empty string, which is distinct from the nothing of a
    // cancelled prompt.
    return m_password->text();
}

void TFPasswordDlg::showEvent(QShowEvent *event)
{
    m_password->clear();
    m_password->setFocus();
    QDialog::showEvent(event);
}

}  // namespace ui
