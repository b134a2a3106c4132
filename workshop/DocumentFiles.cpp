/*
 * Picks the folder, the file name and the desktop application for documents the editor writes out.
 */
#include "workshop/DocumentFiles.h"

#include "common/Cp1251.h"
#include "testdoc/KVTest.h"
#include "workshop/core/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty or missing documents path is not a directory, so the home folder is used instead.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString documentBaseName(const TKVTest &test)
{
    QString name = cp1251::toUnicode(test.Header.Details.Name).trimmed();
    // A name such as "a/b:c" becomes "a_b_c".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(creatorText("sExportFileName"));
    return name;
}
