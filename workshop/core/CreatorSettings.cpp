/*
 * Reads and writes the editor's settings and turns the stored test folder into a path prefix that
 * file names can be added to directly. Loading creates a missing file with defaults, then sends
 * default and stored values alike through the same clean-up, so the caller gets '/' separators and
 * a final '/' either way.
 */
#include "workshop/core/CreatorSettings.h"

#include "common/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kDefaultTestDir[] = "Tests\\";

// Settings written on Windows use '\'; a folder stays a prefix ending with '/'.
QString folderFromSetting(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!value.isEmpty() && !value.endsWith(QLatin1Char('/')))
        value += QLatin1Char('/');
    return value;
}

// A drive letter counts as absolute on every system: "C:/Tests/" would be relative for QDir
// outside Windows and get the data folder put before it.
bool isAbsoluteSetting(const QString &folder)
{
    return QDir::isAbsolutePath(folder) || (folder.size() > 1 && folder[1] == QLatin1Char(':'));
}

}  // namespace

QString creatorSettingsFile(const QString &settingsFolder)
{
    return settingsFolder + QStringLiteral("Creator.ini");
}

TCreatorOptions LoadCreatorOptions(const layout::Places &places)
{
    IniFile ini(creatorSettingsFile(places.settings));
    TCreatorOptions options;
    if (!ini.exists()) {
        ini.setDeferredWrites(true);
        ini.writeString("Paths", "TestDir", kDefaultTestDir);
        ini.writeString("Interface", "Language", "");
        ini.save();
        options.TestDir = QString::fromLatin1(kDefaultTestDir);
    } else {
        options.TestDir = ini.readText("Paths", "TestDir", QString::fromLatin1(kDefaultTestDir));
        options.Language = ini.readText("Interface", "Language");
    }
    options.TestDir = folderFromSetting(options.TestDir);
    // "Tests\" has become "Tests/" by now and gets the data folder in front. An empty value stays
    // empty until here and so ends up as the data folder itself.
    if (!isAbsoluteSetting(options.TestDir))
        options.TestDir = places.data + options.TestDir;
    return options;
}

bool SaveCreatorLanguage(const QString &settingsFolder, const QString &language)
{
    IniFile ini(creatorSettingsFile(settingsFolder));
    ini.setDeferredWrites(true);
    return ini.writeText("Interface", "Language", language) && ini.save();
}
