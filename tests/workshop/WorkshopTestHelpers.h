/*
 * Builds a complete editor window for a test: the temporary folder gives the paths, the options
 * and services are filled from them, and the window is created last. Tests then act on the window
 * through its widgets' object names and read what happened from the recorded program starts and
 * scripted messages.
 */
#pragma once

#include "UiTestHelpers.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/MainWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

// One editor window in a fresh program folder, with every box answered by a script and the
// programs it starts recorded instead of run.
class WorkshopFixture
{
public:
    // language: the editor's Language setting.
    explicit WorkshopFixture(const QString &language = {})
    {
        folder = dir.path() + QLatin1Char('/');
        TCreatorOptions options;
        options.Language = language;
        options.TestDir = folder + QStringLiteral("Tests/");
        WorkshopServices services;
        services.startProgram = [this](const QString &program, const QStringList &arguments) {
            started.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            return true;
        };
        services.layoutFile = folder + QStringLiteral("layout.ini");
        window = std::make_unique<TFMain>(layout::Places::portable(folder), options, services);
    }

    // A failed check returns from this helper alone; the calling test runs on.
    void trigger(const char *name)
    {
        auto *action = window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }
    void click(const char *button)
    {
        auto *b = window->findChild<QToolButton *>(QLatin1String(button));
        QVERIFY2(b, button);
        b->click();
    }
    template <typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }

    // Members are destroyed in reverse order, so the window goes while the scripted messages and
    // the folder still exist.
    QTemporaryDir dir;
    QString folder;
    QStringList started;
    ui::ScopedScriptedMessages messages;
    std::unique_ptr<TFMain> window;
};
