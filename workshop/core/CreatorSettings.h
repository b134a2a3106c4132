#pragma once

#include "common/InstallLayout.h"

#include <QString>

// The editor's settings in "Creator.ini".
struct TCreatorOptions {
    QString TestDir;   // catalogue root, a folder prefix ending with '/'
    QString Language;  // sub-folder of "Languages/"; empty for the built-in texts
};

// "Creator.ini" in the settings folder (given with its final '/').
QString creatorSettingsFile(const QString &settingsFolder);

// Reads "Creator.ini" in the settings folder. A missing file is created with the defaults. A
// relative TestDir is taken from the data folder.
TCreatorOptions LoadCreatorOptions(const layout::Places &places);

// Writes the interface language to "Creator.ini" in the settings folder, the other settings
// kept. False when the file can't be written.
bool SaveCreatorLanguage(const QString &settingsFolder, const QString &language);
