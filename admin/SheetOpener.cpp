/*
 * Writes a sheet to a fresh temporary file and hands it to the desktop to open. The name is
 * reserved first, then written, then opened; the path comes back even when nothing opens the file,
 * since by then it exists.
 */
#include "admin/SheetOpener.h"

#include "admin/core/AdminMessages.h"
#include "admin/core/XlsxFile.h"
#include "ui/MessageService.h"
#include "ui/UrlOpener.h"

#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

QString openSheet(const admin::Sheet &sheet, const QString &baseName)
{
    // A name of its own that stays after the program ends: the spreadsheet program has it open.
    QTemporaryFile name(QDir(QDir::tempPath()).filePath(baseName + QStringLiteral("-XXXXXX.xlsx")));
    name.setAutoRemove(false);
    if (!name.open()) {
        ui::messages().error(name.errorString());
        return {};
    }
    const QString path = name.fileName();
    // writeXlsx gets the path and not this handle, so the handle is closed first.
    name.close();
    try {
        admin::writeXlsx(sheet, path);
    } catch (const admin::SheetWriteError &e) {
        QFile::remove(path);
        ui::messages().error(e.message());
        return {};
    }
    if (!ui::openUrl(QUrl::fromLocalFile(path)))
        ui::messages().information(admin::adminText("sSheetSaved").arg(path));
    return path;
}
