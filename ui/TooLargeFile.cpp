#include "ui/TooLargeFile.h"

#include "common/IniFile.h"
#include "ui/MessageService.h"

#include <QSet>

namespace ui {

bool reportTooLarge(const IniFile &file)
{
    if (!file.tooLarge())
        return false;
    // Some files are read again and again (the catalogue's aliases each time it is opened).
    static QSet<QString> reported;
    if (!file.path().isEmpty() && !reported.contains(file.path())) {
        reported.insert(file.path());
        messages().error(tooLargeFileText(file.path()));
    }
    return true;
}

bool reportTooLarge(const QString &path)
{
    return reportTooLarge(IniFile(path));
}

}  // namespace ui
