#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// Pieces the register's dialogs share.
namespace dialogparts {

// A label above its field; the field is its buddy, so Alt+letter reaches it.
QLabel *caption(const QString &text, const QString &name, QWidget *buddy, QWidget *parent);
QLineEdit *passwordEdit(const QString &name, QWidget *parent);
// The drop-down "Group": a choice from the list only, no typing.
QComboBox *groupChoice(QWidget *parent);
// The group names in table order; `selected` is preselected when it is one of them, else none.
void fillGroupChoice(QComboBox *choice, const QStringList &groups, const QString &selected);

// What a dialog's confirm button hands on: the refusal to show (the dialog then stays open
// with what was typed), or an empty text when the dialog may close.
template<typename Fields>
using Submit = std::function<QString(const Fields &)>;
// Shows a non-empty refusal; true when there was none.
bool accepted(const QString &refusal);

}  // namespace dialogparts
