#pragma once

#include <QString>
#include <QStringList>

// Where the suite's files are. A portable folder keeps everything beside the programs; an
// installed suite (its program folder not writable, or the read-only data folder of a package
// next to it) reads its data from the package and writes to the machine's places.
namespace layout {

// Every folder ends with '/'.
struct Places
{
    QString programs;          // tester, workshop, admin, kelvra
    QStringList readOnlyData;  // searched in this order for Languages/, Sounds/, intro.rtf, ...
    QString settings;          // tester.ini, Creator.ini, admin.ini, kelvra.ini
    QString data;              // Tests/, DB/, tdata/, backup/ and what relative settings name
    QString logs;              // <program>.log

    // Everything in one folder, as a copied or unpacked suite has it.
    static Places portable(const QString &folder);

    // An absolute path of the first readOnlyData folder holding the file, or empty.
    QString findDataFile(const QString &relative) const;
    // The file found as above, or where a portable suite keeps it: a missing file is then
    // reported by its usual name.
    QString dataFilePath(const QString &relative) const;
    bool isPortable() const { return data == programs; }
};

// The machine's folders an installed suite uses.
struct SystemFolders
{
    QString sharedData;  // the package's read-only data
    QString settings;
    QString data;
    QString logs;

    // Beside programs in <prefix>/lib/kelvra-tester: <prefix>/share/kelvra-tester,
    // /etc/kelvra-tester, /var/lib/kelvra-tester and the user's XDG state folder.
    static SystemFolders standard(const QString &programFolder);
};

// The places of the programs in programFolder.
Places detect(const QString &programFolder, const SystemFolders &system);

// The places of the running program (detected once).
const Places &current();

QString findDataFile(const QString &relative);
QString settingsFolder();
QString dataFolder();
QString logFolder();

}  // namespace layout
