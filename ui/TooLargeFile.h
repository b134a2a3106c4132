#pragma once

#include <QString>

class IniFile;

namespace ui {

// Tells the user, once per file and run, that a settings or language file was beyond the limits
// of IniFile: it was not read and will not be written. Returns whether the file was too large.
// A profile held in memory has no file to name and is not reported.
bool reportTooLarge(const IniFile &file);
// Reads the file at path first.
bool reportTooLarge(const QString &path);

}  // namespace ui
