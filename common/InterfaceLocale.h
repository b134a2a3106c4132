#pragma once

#include <QLocale>
#include <QString>

// The locale of an interface language, given as a program's Language setting: empty for the
// built-in Russian texts, else the name of a language ("English", "Deutsch", "Русский") or a
// locale code ("en", "de_DE"). A name that is neither keeps Russian.
QLocale interfaceLocale(const QString &language);
