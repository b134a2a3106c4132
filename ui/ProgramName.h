#pragma once

#include <QString>

namespace ui {

// Names the running program: message boxes without a caption of their own show this name.
// Window titles stay exactly as each window sets them; a display name of the application would
// be added by the desktop to every one of them.
void setProgramName(const QString &name);

}  // namespace ui
