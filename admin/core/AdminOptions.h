#pragma once

#include <QByteArray>
#include <QString>

namespace admin {

// Admin's settings, named after their keys in "admin.ini" beside the program. Folders are kept
// with '/' (the file holds them as the Windows edition writes them, with '\').
struct TShowOptions {
    QByteArray Hash;                                // "security"/"hash": digest of the password
    QString Tester = QStringLiteral("Tester.exe");  // "dirs"/"Tester"
    QString Creator = QStringLiteral("Workshop.exe");  // "dirs"/"Creator"
    QString TestDir = QStringLiteral("Tests/");     // "dirs"/"TestDir": kept, not used by admin
    QString Language;                               // "misc"/"Language"
    QString DBDir = QStringLiteral("DB/");          // "dirs"/"DBDir"

    bool operator==(const TShowOptions &) const = default;
};

// "admin.ini" in the settings folder (given with its final '/').
QString optionsFilePath(const QString &settingsFolder);

void SetDefaultOptions(TShowOptions &options);
// A missing file gets the defaults, written at once. In an existing file a missing key reads
// as empty, not as its default: an old file without "DBDir" means the program's folder.
void LoadOptions(TShowOptions &options, const QString &path);
// Writes the six keys; other keys of the file stay. False when the file can't be written.
bool SaveOptions(const TShowOptions &options, const QString &path);

// The database folder: a drive-letter path ("D:...") or an absolute path as it stands,
// anything else (empty, a plain name, a "//server" path) inside the data folder (the program's
// folder of a portable suite).
QString GetDBPath(const TShowOptions &options, const QString &dataFolder);

}  // namespace admin
