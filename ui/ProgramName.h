#pragma once

#include <QString>

namespace ui {

// Names the running program: message boxes without a caption of their own show this name.
// Window titles stay exactly as each window sets them; a display name of the application would
// be added by the desktop to every one of them.
void setProgramName(const QString &name);

// Ties the program's windows to its desktop entry "<desktopId>.desktop" and the icon of that name
// (installed with the package; a portable folder has none and keeps Qt's default icon).
void setDesktopIdentity(const QString &desktopId);

}  // namespace ui
