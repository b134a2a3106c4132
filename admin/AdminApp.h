#pragma once

#include "admin/AdminContext.h"

#include <QStringList>
#include <memory>
#include <optional>

class TFMain;
namespace ui {
class TTranslateModule;
}

// The program's start with its windows: the settings from "admin.ini", the access check, the
// windows and the translation. The unattended backup of "/Backup" starts without it.
class AdminApp
{
public:
    // places: where the suite's files are; arguments: after the program path.
    AdminApp(layout::Places places, QStringList arguments, AdminServices services);
    ~AdminApp();

    // The exit code when the program ends without its window (a cancelled or wrong password);
    // nothing when the main window is shown.
    std::optional<int> start();
    // Creates the windows without showing them and prints what a language file reaches (the
    // switches of ui::isLanguageReportRun); the exit code.
    int reportLanguage();

    AdminContext *context() const { return m_context.get(); }
    TFMain *mainWindow() const { return m_main.get(); }

private:
    bool accessGranted() const;
    QString languageFile() const;

    layout::Places m_places;
    QStringList m_arguments;
    AdminServices m_services;
    std::unique_ptr<AdminContext> m_context;
    std::unique_ptr<TFMain> m_main;
    std::unique_ptr<ui::TTranslateModule> m_translation;
};
