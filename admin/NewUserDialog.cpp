#include "admin/NewUserDialog.h"

#include "admin/DialogParts.h"
#include "ui/DialogButtons.h"
#include "admin/core/AdminMessages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDBNewUser::TFDBNewUser(QWidget *parent)
    : QDialog(parent)
    , m_group(dialogparts::groupChoice(this))
    , m_fio(new QLineEdit(this))
    , m_pass1(dialogparts::passwordEdit(QStringLiteral("Pass1"), this))
    , m_pass2(dialogparts::passwordEdit(QStringLiteral("Pass2"), this))
    , m_removeHint(new QLabel(admin::adminText("sEmptyPasswordHint"), this))
{
    setObjectName(QStringLiteral("FDBNewUser"));
    setWindowTitle(QStringLiteral("Новый пользователь"));
    m_fio->setObjectName(QStringLiteral("Fio"));
    m_removeHint->setObjectName(QStringLiteral("LPasswordHint"));
    m_removeHint->setWordWrap(true);
    QFont small = m_removeHint->font();
    small.setItalic(true);
    m_removeHint->setFont(small);
    // Enter anywhere presses "&Ok" (the default button), Esc cancels.
    const ui::DialogButtons buttons = ui::okCancelButtons(this, QStringLiteral("&Ok"), QStringLiteral("BtnOk"),
                                                          QStringLiteral("BtnCancel"));
    buttons.cancel->setText(QStringLiteral("Отм&ена"));
    connect(buttons.ok, &QPushButton::clicked, this, &TFDBNewUser::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogparts::caption(QStringLiteral("Группа:"), QStringLiteral("LGroup"), m_group, this));
    layout->addWidget(m_group);
    layout->addWidget(dialogparts::caption(QStringLiteral("Фамилия, имя:"), QStringLiteral("LFio"), m_fio, this));
    layout->addWidget(m_fio);
    layout->addWidget(dialogparts::caption(QStringLiteral("Пароль:"), QStringLiteral("LPass1"), m_pass1, this));
    layout->addWidget(m_pass1);
    layout->addWidget(dialogparts::caption(QStringLiteral("Подтверждение пароля:"), QStringLiteral("LPass2"), m_pass2, this));
    layout->addWidget(m_pass2);
    layout->addWidget(m_removeHint);
    layout->addSpacing(6);
    layout->addLayout(buttons.row);
    setMinimumWidth(360);
}

bool TFDBNewUser::ask(Mode mode, const QStringList &groups, const QString &group, const QString &fio,
                      dialogparts::Submit<Fields> submit)
{
    m_mode = mode;
    m_submit = std::move(submit);
    dialogparts::fillGroupChoice(m_group, groups, group);
    m_fio->setText(fio);
    m_pass1->clear();
    m_pass2->clear();
    // Editing always writes the password fields, so empty ones take the password away.
    m_removeHint->setVisible(mode == Mode::Editing);
    adjustSize();
    m_fio->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    m_mode = Mode::Adding;
    m_submit = {};
    return confirmed;
}

void TFDBNewUser::accept()
{
    if (dialogparts::accepted(m_submit(Fields{m_group->currentIndex(), m_fio->text(), m_pass1->text(), m_pass2->text()})))
        QDialog::accept();
}
