#pragma once

#include "workshop/MainWindow.h"

#include <QStringList>
#include <memory>

namespace ui {
class TTranslateModule;
}

// The editor's start: settings from "Creator.ini", the windows, the translation, and a test
// named on the command line.
class WorkshopApp
{
public:
    // places: where the suite's files are; arguments: after the program path.
    WorkshopApp(layout::Places places, QStringList arguments, WorkshopServices services);
    ~WorkshopApp();

    // Creates and shows the main window.
    void start();
    TFMain *mainWindow() const { return m_main.get(); }

private:
    layout::Places m_places;
    QStringList m_arguments;
    WorkshopServices m_services;
    std::unique_ptr<TFMain> m_main;
    std::unique_ptr<ui::TTranslateModule> m_translation;
};
