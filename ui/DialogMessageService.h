#pragma once

#include "ui/MessageService.h"

#include <QPointer>

namespace ui {

class TFPasswordDlg;

// The real boxes: QMessageBox over the active window (or, with none active, over the window kept
// above the others, and then above them too), and one password dialog kept for the run so that
// a language file finds it by its name.
class DialogMessageService : public MessageService
{
public:
    ~DialogMessageService() override;

    void show(Icon icon, const QString &text, const QString &caption) override;
    Answer ask(Buttons buttons, Icon icon, const QString &text, const QString &caption) override;
    std::optional<QString> askPassword(const QString &caption) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &text) override;
    std::optional<QString> askOpenFile(const QString &title, const QString &filter,
                                       const QString &folder) override;
    QStringList askOpenFiles(const QString &title, const QString &filter, const QString &folder) override;
    std::optional<QString> askSaveFile(const QString &title, const QString &filter,
                                       const QString &defaultSuffix, const QString &folder) override;

    // Created on first use; a program creates it at start by calling this.
    TFPasswordDlg &passwordDialog();

private:
    QPointer<TFPasswordDlg> m_passwordDialog;
};

}  // namespace ui
