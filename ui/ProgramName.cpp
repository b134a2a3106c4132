#include "ui/ProgramName.h"

#include <QCoreApplication>

namespace ui {

void setProgramName(const QString &name)
{
    QCoreApplication::setApplicationName(name);
}

}  // namespace ui
