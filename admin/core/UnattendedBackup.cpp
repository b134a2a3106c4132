/*
 * Runs a database backup from the command line and reports it as an exit code with an error text.
 * RunBackupSwitch first checks the settings file, then hands the values of the switch to
 * RunUnattendedBackup, which takes the database folder from the settings, has
 * unattendedArchivePath choose the target and writes the archive. The outcome of the backup goes
 * to the event log as well as to the caller.
 */
#include "admin/core/UnattendedBackup.h"

#include "admin/core/AdminMessages.h"
#include "admin/core/AdminOptions.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/ParamStr.h"
#include "store/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace admin {

QString unattendedArchivePath(const QString &dataFolder, const QStringList &values, QDate today)
{
    const QString name = backup::automaticArchiveName(today);
    if (values.isEmpty()) {
        const QString folder = QDir(dataFolder).filePath(QStringLiteral("backup"));
        // mkdir creates one level only, so the data folder itself must already exist.
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw std::runtime_error(adminText("sFolderNotCreated").arg(folder).toStdString());
        return QDir(folder).filePath(name);
    }
    // The switch splits an unquoted folder at its blanks; one blank between the parts gives back
    // the folder that was meant.
    const QString target = values.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An existing folder whose name ends in ".zip" still counts as a folder and gets the dated
    // archive inside it.
    if (target.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) && !QFileInfo(target).isDir())
        return target;
    return QDir(target).filePath(name);
}

// Returns an empty text on success and the message of the failure otherwise.
QString RunUnattendedBackup(const layout::Places &places, const QStringList &values, QDate today)
{
    TShowOptions options;
    LoadOptions(options, optionsFilePath(places.settings));
    const QString dbFolder = GetDBPath(options, places.data);
    try {
        const QString archive = unattendedArchivePath(places.data, values, today);
        backup::BackupDatabase(dbFolder, archive);
        LogEvent(QStringLiteral("ZipData"), QStringLiteral("Backup> ") + archive);
        return {};
    } catch (const backup::BackupError &e) {
        LogEvent(QStringLiteral("ZipData"), QStringLiteral("ERROR> ") + e.message());
        return e.message();
    } catch (const std::runtime_error &e) {
        // The text was made with toStdString, which encodes as UTF-8, so it has to be read back as
        // UTF-8 to keep its letters.
        LogEvent(QStringLiteral("ZipData"), QStringLiteral("ERROR> ") + QString::fromUtf8(e.what()));
        return QString::fromUtf8(e.what());
    }
}

namespace {

const QString kBackupSwitch = QStringLiteral("/Backup");

}  // namespace

bool isBackupRun(const QStringList &arguments)
{
    return TParamStr(QLatin1Char('/'), arguments).HasKey(kBackupSwitch);
}

int RunBackupSwitch(const layout::Places &places, const QStringList &arguments, QDate today, QString &error)
{
    // Unread settings name the default database: a copy of it would pass for the real one.
    const QString settingsFile = optionsFilePath(places.settings);
    if (IniFile(settingsFile).tooLarge()) {
        error = tooLargeFileText(settingsFile);
        LogEvent(QStringLiteral("FMain"), QStringLiteral("ERROR> ") + error);
        return 1;
    }
    const TParamStr params(QLatin1Char('/'), arguments);
    const QStringList *values = params.KeyValues(kBackupSwitch);
    // A switch without values gives an empty list, which selects the "backup" folder under the
    // data folder.
    error = RunUnattendedBackup(places, values ? *values : QStringList(), today);
    return error.isEmpty() ? 0 : 1;
}

}  // namespace admin
