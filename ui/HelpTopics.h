#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

enum class HelpProgram { Tester, Workshop, Admin };

// The page of the offline manual that explains a window, as "page.html" or "page.html#anchor":
// the nearest of the widget and its parents whose objectName the program's table knows (a tab
// widget on the way counts with its current page), else the program's own page.
QString helpTopic(HelpProgram program, const QWidget *widget);

// Every page and anchor the help may open, so that the manual can be checked to have them.
QStringList allHelpTopics();

}  // namespace ui
