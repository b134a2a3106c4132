#pragma once

#include "testdoc/QuestionOrder.h"

#include <QString>
#include <QStringList>

class IniFile;

// The test catalogue: a root folder, one sub-folder per category holding its ".test" files,
// and "aliases.ini" in the root with display names (section "Aliases") and access rights by
// learner group (a section per category with "Type" and "Data").
namespace catalogue {

// root is a folder prefix ending with "/".
QString aliasesPath(const QString &root);
// Category folders in directory order (nothing sorts them).
QStringList categoryFolders(const QString &root);
// Full paths of the ".test" files of a category, in directory order.
QStringList categoryTests(const QString &root, const QString &folder);

}  // namespace catalogue

// The folder name for a category typed as typedName: cut at the first character a folder name
// can't hold, "Empty" when nothing is left, random digits appended while such a folder exists.
// When the folder name differs from the typed name, the typed name is stored as its alias.
QString MakeCategoryFolderName(const QString &root, const QString &typedName, const RandomSource &random);

// Display names parallel to the folder list: the alias where "aliases.ini" has one whose key
// equals the folder name byte for byte, else the folder name.
QStringList LoadCategoryNames(const QString &root, const QStringList &folders);
QStringList LoadCategoryNames(const IniFile &aliases, const QStringList &folders);

// Whether a learner of the group may see the category. With stripAccess off every category is
// admitted; otherwise "Type" 0 refuses the listed groups and "Type" 1 admits only them.
bool CategoryAccessAllowed(const QString &folder, const IniFile &aliases, bool stripAccess,
                           const QString &groupName);
