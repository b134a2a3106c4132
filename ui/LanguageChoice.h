#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QMenu;
class QObject;

namespace ui {

// The interface languages a program can show: "" for the built-in Russian texts, then the
// name of each folder under "Languages/" of the program's folder, sorted. A setting naming a
// folder that is not there is listed too, so that it is kept as it is.
QStringList availableLanguages(const QString &programFolder, const QString &current = {});
// What a chooser shows for a language: "Русский" for the built-in texts, else the folder name.
QString languageCaption(const QString &language);

// Marks a control whose items or text are the user's data or names of their own (a list of
// languages, fonts): language files and their templates leave it alone.
void markUntranslated(QObject *object);
bool isUntranslated(const QObject *object);

// Fills a combo box with the languages, the current one selected; each item's data is the
// language's value for the setting.
void fillLanguageChoice(QComboBox *combo, const QString &programFolder, const QString &current);

}  // namespace ui
