#include "ui/DialogMessageService.h"

#include "ui/PasswordDialog.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

DialogMessageService::~DialogMessageService()
{
    // A widget may only be deleted while the application object lives.
    if (qApp)
        delete m_passwordDialog;
}

void DialogMessageService::show(Icon icon, const QString &text, const QString &caption)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

Answer DialogMessageService::ask(Buttons buttons, Icon icon, const QString &text, const QString &caption)
{
    const bool withCancel = buttons == Buttons::YesNoCancel;
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), text,
                    withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return withCancel ? Answer::Cancel : Answer::No;
    }
}

std::optional<QString> DialogMessageService::askPassword(const QString &caption)
{
    return passwordDialog().ask(caption);
}

TFPasswordDlg &DialogMessageService::passwordDialog()
{
    if (!m_passwordDialog)
        m_passwordDialog = new TFPasswordDlg;
    return *m_passwordDialog;
}

}  // namespace ui
