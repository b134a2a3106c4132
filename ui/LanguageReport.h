#pragma once

#include "common/LanguageReport.h"

#include <QList>

class QObject;

namespace ui {

class TTranslateModule;

// Builds the report for the windows that exist now and the module's registries, whose texts
// are taken as the built-in ones, against the language file given.
LanguageReport languageReport(const TTranslateModule &module, const QString &languageFile);

// Visible texts that no path can reach because their object has no name, one line each
// ("window: class.property 'text'"), for finding what still needs a name.
QStringList unnamedTexts(const QList<QObject *> &roots);

// A program started with "--lang-report FILE" builds all its windows, prints the report of
// FILE against them (FILE may be missing: then only the built-in texts count) and ends;
// "--lang-unnamed" prints the visible texts that have no name. Nothing else is done.
bool isLanguageReportRun(const QStringList &arguments);
// Prints what the switch asks for; the program's exit code.
int runLanguageReport(const QStringList &arguments, const TTranslateModule &module);

}  // namespace ui
