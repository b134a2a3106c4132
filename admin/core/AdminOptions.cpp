/*
 * Moves the admin settings between memory and the ini file and works out where the database folder
 * lies. Loading starts from the defaults and writes them out when there is no file yet; saving
 * writes the same six keys back. Folder separators are turned round on the way in and out, so the
 * rest of the program meets only '/'.
 */
#include "admin/core/AdminOptions.h"

#include "common/EventLog.h"
#include "common/IniFile.h"

#include <QFileInfo>

namespace admin {

namespace {

constexpr auto kUnit = "UOptions";

// The file keeps the Windows edition's '\'; in memory paths use '/'.
QString fromSetting(const QString &value)
{
    // replace() changes the string in place, so it works on a copy and the caller's value stays as
    // it was.
    QString path = value;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The reverse of fromSetting(): "DB/" is written as "DB\" and read back as "DB/".
QString toSetting(const QString &path)
{
    QString value = path;
    return value.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace

QString optionsFilePath(const QString &settingsFolder)
{
    return settingsFolder + QStringLiteral("admin.ini");
}

void SetDefaultOptions(TShowOptions &options)
{
    LogEvent(kUnit, QStringLiteral("Set default options"));
    // A fresh TShowOptions takes its values from the initializers in the header, so a new field
    // gets its default there and needs nothing here.
    options = TShowOptions{};
}

void LoadOptions(TShowOptions &options, const QString &path)
{
    LogEvent(kUnit, QStringLiteral("Load options"));
    // Needed before the check for the file: these defaults are what gets saved when it is missing.
    SetDefaultOptions(options);
    if (!QFileInfo::exists(path)) {
        SaveOptions(options, path);
        return;
    }
    const IniFile ini(path);
    options.Hash = ini.readString("security", "hash");
    options.Tester = fromSetting(ini.readText("dirs", "Tester"));
    options.Creator = fromSetting(ini.readText("dirs", "Creator"));
    options.TestDir = fromSetting(ini.readText("dirs", "TestDir"));
    options.Language = ini.readText("misc", "Language");
    options.DBDir = fromSetting(ini.readText("dirs", "DBDir"));
}

bool SaveOptions(const TShowOptions &options, const QString &path)
{
    LogEvent(kUnit, QStringLiteral("Save options"));
    IniFile ini(path);
    ini.setDeferredWrites(true);
    // &= does not stop at the first failure, so all six writes are tried, but save() runs only
    // when every one succeeded.
    bool ok = ini.writeString("security", "hash", options.Hash);
    ok &= ini.writeText("misc", "Language", options.Language);
    ok &= ini.writeText("dirs", "Tester", toSetting(options.Tester));
    ok &= ini.writeText("dirs", "Creator", toSetting(options.Creator));
    ok &= ini.writeText("dirs", "TestDir", toSetting(options.TestDir));
    ok &= ini.writeText("dirs", "DBDir", toSetting(options.DBDir));
    return ok && ini.save();
}

QString GetDBPath(const TShowOptions &options, const QString &dataFolder)
{
    const QString &dir = options.DBDir;
    // The size is checked first because dir may be empty or a single character, and then dir[1]
    // must not be read.
    const bool driveLetter = dir.size() >= 2 && dir[1] == QLatin1Char(':');
    // A single leading '/' is this system's absolute path; "//server" is the Windows
    // network form, which the rule has always taken as relative.
    const bool absolute = dir.startsWith(QLatin1Char('/')) && !dir.startsWith(QStringLiteral("//"));
    if (driveLetter || absolute)
        return dir;
    QString folder = dataFolder;
    // "C:/Data" and "DB/" give "C:/Data/DB/". An empty data folder gets no '/', which would turn a
    // relative path into an absolute one.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + dir;
}

}  // namespace admin
