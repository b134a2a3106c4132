/*
 * Builds the labels, password fields and group lists that dialogs share, and turns a refusal text
 * into the decision whether a dialog may close.
 */
#include "admin/DialogParts.h"

#include "ui/MessageService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace dialogparts {

QLabel *caption(const QString &text, const QString &name, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *passwordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox *groupChoice(QWidget *parent)
{
    auto *choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("Group"));
    choice->setEditable(false);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return choice;
}

void fillGroupChoice(QComboBox *choice, const QStringList &groups, const QString &selected)
{
    choice->clear();
    choice->addItems(groups);
    // Set even when nothing is to be selected, since filling an empty box selects its first item.
    // An unknown name gives -1 from indexOf() and so no selection; with groups A, B, C, "C" gives
    // 2.
    choice->setCurrentIndex(selected.isEmpty() ? -1 : int(groups.indexOf(selected)));
}

bool accepted(const QString &refusal)
{
    if (refusal.isEmpty())
        return true;
    ui::messages().message(refusal);
    return false;
}

}  // namespace dialogparts
