/*
 * Lets the user edit a group's name and comment in a modal dialog. ask() stores the submit
 * function, fills the fields and runs the dialog; accept() passes the typed texts to that function
 * and closes the dialog only if no refusal comes back.
 */
#include "admin/GroupDialog.h"

#include "ui/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFGroup::TFGroup(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
    , m_comment(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FGroup"));
    setWindowTitle(QStringLiteral("Группы"));
    m_name->setObjectName(QStringLiteral("Name"));
    m_comment->setObjectName(QStringLiteral("Comment"));
    auto *nameLabel = new QLabel(QStringLiteral("Название группы:"), this);
    nameLabel->setObjectName(QStringLiteral("LName"));
    nameLabel->setBuddy(m_name);
    auto *commentLabel = new QLabel(QStringLiteral("Коментарий:"), this);
    commentLabel->setObjectName(QStringLiteral("LComment"));
    commentLabel->setBuddy(m_comment);
    const ui::DialogButtons buttons = ui::okCancelButtons(this, QStringLiteral("Ок"), QStringLiteral("BtnOk"),
                                                          QStringLiteral("BtnCancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &TFGroup::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(commentLabel);
    layout->addWidget(m_comment);
    layout->addLayout(buttons.row);
    setMinimumWidth(340);
}

bool TFGroup::ask(const Fields &start, dialogparts::Submit<Fields> submit)
{
    m_submit = std::move(submit);
    m_name->setText(start.Name);
    m_comment->setText(start.Comment);
    m_name->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    // Dropped once the dialog is closed, so that nothing the function captured is held until the
    // next ask().
    m_submit = {};
    return confirmed;
}

// Works only while ask() is running, because m_submit is empty at other times and calling it would
// throw. After a refusal the base accept() is skipped, so exec() goes on with the typed texts in
// place.
void TFGroup::accept()
{
    if (dialogparts::accepted(m_submit(Fields{m_name->text(), m_comment->text()})))
        QDialog::accept();
}
