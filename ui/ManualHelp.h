#pragma once

#include "ui/HelpTopics.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

namespace ui {

class TFManual;

// Finds a read-only file of the installation ("Manual/en/admin.html"): its absolute path, or
// empty. Tests replace it; an empty finder restores the installation's own.
using DataFileFinder = std::function<QString(const QString &relative)>;
DataFileFinder setDataFileFinder(DataFileFinder finder);

// The folder of the manual in an interface language given as a program's Language setting:
// "en" for English, else "ru" (the built-in texts are Russian).
QString manualLanguage(const QString &languageSetting);

// The manual's page for a topic ("admin.html#reports") as a file URL; the Russian page when
// the language has none, an empty URL when the manual is not installed.
QUrl manualPage(const QString &topic, const QString &languageSetting);

// Help without the manual: when the build has a web site, the question whether to open its
// online help; else the message that there is no help file.
void offerOnlineHelp(const QString &question, const QString &notFound);

// The help of a program: F1 (or its help command) opens the manual's page for the window in
// front with the desktop's browser, or in the program's own reader when no browser opens it.
// When the manual is not installed, the program's own fallback runs instead.
class ManualHelp : public QObject
{
    Q_OBJECT
public:
    ManualHelp(HelpProgram program, std::function<QString()> languageSetting, std::function<void()> fallback,
               QObject *parent = nullptr);

    // Opens the page for the window the widget is in (for a window, the page its focus is on).
    void showFor(QWidget *widget);
    // F1 in any window of the program shows help: dialogs have no help command of their own.
    void watchHelpKey();
    // The windows that stay on top of the desktop show the page inside the program, in front
    // of them: a browser would open behind them.
    void readInsideWindowsKeptOnTop() { m_readInside = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInProgram(const QUrl &page, QWidget *window);

    HelpProgram m_program;
    std::function<QString()> m_languageSetting;
    std::function<void()> m_fallback;
    bool m_readInside = false;
    QPointer<TFManual> m_viewer;
};

}  // namespace ui
