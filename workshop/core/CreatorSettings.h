#pragma once

#include <QString>

// The editor's settings in "Creator.ini" beside the program.
struct TCreatorOptions {
    QString TestDir;   // catalogue root, a folder prefix ending with '/'
    QString Language;  // sub-folder of "Languages/"; empty for the built-in texts
};

// Reads "Creator.ini" in programFolder (which ends with '/'). A missing file is created with the
// defaults. A relative TestDir is taken from the program's folder.
TCreatorOptions LoadCreatorOptions(const QString &programFolder);

// Writes the interface language to "Creator.ini" in programFolder, the other settings kept.
// False when the file can't be written.
bool SaveCreatorLanguage(const QString &programFolder, const QString &language);
