#pragma once

#include <QString>

class QWidget;

namespace ui {

enum class HelpProgram { Tester, Workshop, Admin };

// The page of the offline manual that explains a window, as "page.html" or "page.html#anchor":
// the nearest of the widget and its parents whose objectName the program's table knows (a tab
// widget on the way counts with its current page), else the program's own page.
QString helpTopic(HelpProgram program, const QWidget *widget);

}  // namespace ui
