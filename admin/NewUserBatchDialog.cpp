/*
 * Collects a group, a password rule and a block of names for adding many learners in one go, and
 * leaves the judgement to the caller. ask() stores the caller's handler, resets the group and the
 * names and runs the dialog modally. The button calls accept(), which closes the dialog only when
 * the handler's answer counts as accepted.
 */
#include "admin/NewUserBatchDialog.h"

#include "admin/DialogParts.h"
#include "ui/DialogButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDBNewUserBatch::TFDBNewUserBatch(QWidget *parent)
    : QDialog(parent)
    , m_group(dialogparts::groupChoice(this))
    , m_passAllow(new QComboBox(this))
    , m_fioBatch(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FDBNewUserBatch"));
    setWindowTitle(QStringLiteral("Новые пользователи"));
    m_passAllow->setObjectName(QStringLiteral("PassAllow"));
    m_passAllow->addItems({QStringLiteral("Без пароля"), QStringLiteral("Первые 4 буквы именя пользователя")});
    m_passAllow->setCurrentIndex(0);
    m_fioBatch->setObjectName(QStringLiteral("FioBatch"));
    m_fioBatch->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of putting a tab character into a name.
    m_fioBatch->setTabChangesFocus(true);
    const ui::DialogButtons buttons = ui::okCancelButtons(this, QStringLiteral("&Ok"), QStringLiteral("BtnOk"),
                                                          QStringLiteral("BtnCancel"));
    buttons.cancel->setText(QStringLiteral("Отм&ена"));
    // Enter starts a new name in the list; the button confirms.
    buttons.ok->setDefault(false);
    // Clearing the default flag alone is not enough: Qt can still turn an auto-default button into
    // the default one.
    buttons.ok->setAutoDefault(false);
    connect(buttons.ok, &QPushButton::clicked, this, &TFDBNewUserBatch::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogparts::caption(QStringLiteral("Группа:"), QStringLiteral("LGroup"), m_group, this));
    layout->addWidget(m_group);
    layout->addWidget(dialogparts::caption(QStringLiteral("Пароль:"), QStringLiteral("LPassAllow"), m_passAllow, this));
    layout->addWidget(m_passAllow);
    layout->addWidget(dialogparts::caption(QStringLiteral("Список пользователей:"), QStringLiteral("LFioBatch"),
                                           m_fioBatch, this));
    layout->addWidget(m_fioBatch, 1);
    layout->addLayout(buttons.row);
    resize(380, 420);
}

bool TFDBNewUserBatch::ask(const QStringList &groups, dialogparts::Submit<Fields> submit)
{
    m_submit = std::move(submit);
    dialogparts::fillGroupChoice(m_group, groups, QString());
    // The password choice is not reset, so a dialog object used again keeps the last one.
    m_fioBatch->clear();
    m_group->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    m_submit = {};
    return confirmed;
}

void TFDBNewUserBatch::accept()
{
    // Index 1 is the second entry added in the constructor, so the order of those entries matters
    // here.
    if (dialogparts::accepted(
            m_submit(Fields{m_group->currentIndex(), m_passAllow->currentIndex() == 1, m_fioBatch->toPlainText()})))
        QDialog::accept();
}
