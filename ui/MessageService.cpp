/*
 * Holds the parts of the message service that do not depend on how a box is shown. The short calls
 * choose an icon or button set and end in the virtual show() or ask(), so an implementation has
 * only those to supply for them. messages() hands out the single installed service, creating the
 * dialog one on first use, and setMessageService() swaps it.
 */
#include "ui/MessageService.h"

#include "ui/DialogMessageService.h"

#include <QGuiApplication>

namespace ui {

QStringList MessageService::askOpenFiles(const QString &title, const QString &filter, const QString &folder)
{
    const std::optional<QString> file = askOpenFile(title, filter, folder);
    return file ? QStringList{*file} : QStringList();
}

void MessageService::message(const QString &text, const QString &caption)
{
    show(Icon::None, text, caption);
}

void MessageService::information(const QString &text, const QString &caption)
{
    show(Icon::Information, text, caption);
}

void MessageService::error(const QString &text, const QString &caption)
{
    show(Icon::Error, text, caption);
}

Answer MessageService::askYesNo(const QString &text, const QString &caption, Icon icon)
{
    return ask(Buttons::YesNo, icon, text, caption);
}

Answer MessageService::askYesNoCancel(const QString &text, const QString &caption, Icon icon)
{
    return ask(Buttons::YesNoCancel, icon, text, caption);
}

QStringList fileDialogFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts are taken in pairs, description then patterns; a last part without a partner is
    // dropped, and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Windows filters often name their patterns in the description already.
        QString description = parts[i];
        // Both spellings are tried, with semicolons and with spaces, so "Tests (*.a;*.b)|*.a;*.b"
        // becomes "Tests (*.a *.b)" and not a doubled list. The 3 counts the space and the two
        // brackets.
        for (const QString &named : {parts[i + 1], patterns}) {
            if (description.endsWith(QStringLiteral(" (") + named + QLatin1Char(')')))
                description.chop(named.size() + 3);
        }
        result.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return result;
}

QString captionOrTitle(const QString &caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

namespace {

std::unique_ptr<MessageService> &installed()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

}  // namespace

MessageService &messages()
{
    // Also true after a null service was installed, so passing null to setMessageService() brings
    // the real dialogs back.
    if (!installed())
        installed() = std::make_unique<DialogMessageService>();
    return *installed();
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service)
{
    std::unique_ptr<MessageService> previous = std::move(installed());
    installed() = std::move(service);
    return previous;
}

}  // namespace ui
