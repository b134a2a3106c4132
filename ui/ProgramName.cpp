/*
 * Sets the application's name and its desktop file name; the window icon changes only when the
 * icon theme has one of that name.
 */
#include "ui/ProgramName.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

namespace ui {

void setProgramName(const QString &name)
{
    QCoreApplication::setApplicationName(name);
}

void setDesktopIdentity(const QString &desktopId)
{
    QGuiApplication::setDesktopFileName(desktopId);
    const QIcon icon = QIcon::fromTheme(desktopId);
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
}

}  // namespace ui
