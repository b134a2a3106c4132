/*
 * Lists the categories and tests under a catalogue root, chooses folder names for new categories,
 * and takes display names and group access from "aliases.ini". Choosing a folder name records an
 * alias under it, through which the loading functions later get back the typed name. The ini data
 * is handled as Windows-1251 bytes, so Unicode names are converted before they are compared or
 * stored.
 */
#include "testdoc/Catalogue.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace catalogue {

QString aliasesPath(const QString &root)
{
    return root + QStringLiteral("aliases.ini");
}

QStringList categoryFolders(const QString &root)
{
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

QStringList categoryTests(const QString &root, const QString &folder)
{
    const QDir dir(root + folder);
    QStringList paths;
    for (const QString &name : dir.entryList({QStringLiteral("*.test")}, QDir::Files | QDir::Hidden, QDir::Unsorted))
        paths.append(dir.filePath(name));
    return paths;
}

}  // namespace catalogue

namespace {

const QByteArray kAliases = "Aliases";
const QString kForbidden = QStringLiteral("\"*/:<=>?\\|");

QString cutAtForbidden(const QString &typed)
{
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (kForbidden.contains(typed[i]))
            return typed.left(i);
    }
    return typed;
}

}  // namespace

// Typed "Physics/2" gives "Physics", or perhaps "Physics7" when that exists, with "Physics/2" as
// the alias. The folder itself isn't created here, so until the caller does so a second call may
// return the same name.
QString MakeCategoryFolderName(const QString &root, const QString &typedName, const RandomSource &random)
{
    QString folder = cutAtForbidden(typedName);
    if (folder.isEmpty())
        folder = QStringLiteral("Empty");
    // Digits pile up on one name: "Math" may become "Math4", then "Math47". The remainder keeps it
    // to a single digit a round whatever the source returns.
    while (QFileInfo::exists(root + folder))
        folder += QString::number(random(10) % 10);
    if (folder != typedName) {
        IniFile aliases(catalogue::aliasesPath(root));
        aliases.writeString(kAliases, cp1251::fromUnicode(folder), cp1251::fromUnicode(typedName));
    }
    return folder;
}

QStringList LoadCategoryNames(const QString &root, const QStringList &folders)
{
    return LoadCategoryNames(IniFile(catalogue::aliasesPath(root)), folders);
}

QStringList LoadCategoryNames(const IniFile &aliases, const QStringList &folders)
{
    // The folder names are the starting values, so a folder without an alias keeps its own, and
    // keys without a folder are passed over.
    QStringList names = folders;
    for (const QByteArray &key : aliases.keys(kAliases)) {
        const QString value = aliases.readText(kAliases, key, QStringLiteral("error"));
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (cp1251::fromUnicode(folders[i]) == key)
                names[i] = value;
        }
    }
    return names;
}

bool CategoryAccessAllowed(const QString &folder, const IniFile &aliases, bool stripAccess,
                           const QString &groupName)
{
    if (!stripAccess)
        return true;
    const QByteArray section = cp1251::fromUnicode(folder);
    const QByteArray group = cp1251::fromUnicode(groupName);
    bool member = false;
    // Spaces around a listed name don't count, so "10A, 10B" lists both groups.
    for (const QByteArray &name : aliases.readString(section, "Data").split(',')) {
        if (cp1251::equalsIgnoreCase(name.trimmed(), group))
            member = true;
    }
    // A missing "Type" reads as false, so such a category refuses only the groups it lists.
    const bool admitListed = aliases.readBool(section, "Type", false);
    const bool admitted = admitListed ? member : !member;
    LogEvent(QStringLiteral("FCategories"),
             QStringLiteral("Set acces level for %1 in %2").arg(folder).arg(admitted ? 1 : 0));
    return admitted;
}
