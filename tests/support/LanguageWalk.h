#pragma once

#include "support/ShownTexts.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

// The window tests of the interface languages: a program folder gets the language pack of the
// source tree, and every window of the program is walked for texts left in Russian.
namespace languagewalk {

// Copies Languages/<language>/ of the source tree into the program folder (ending with '/').
inline void installLanguage(const QString &programFolder, const QString &language)
{
    const QDir source(QStringLiteral(KELVRA_LANGUAGES_SOURCE "/") + language);
    const QString target = programFolder + QStringLiteral("Languages/") + language + QLatin1Char('/');
    QVERIFY(QDir().mkpath(target));
    const QStringList files = source.entryList({QStringLiteral("*.lang")}, QDir::Files);
    QVERIFY2(!files.isEmpty(), qPrintable(source.path()));
    for (const QString &file : files)
        QVERIFY(QFile::copy(source.filePath(file), target + file));
}

// In English no shown text of the window holds a Cyrillic letter; with the built-in texts
// some do, which proves that the walk reads the window at all.
inline void expectLanguage(QWidget *window, bool english, const showntexts::WalkOptions &options = {})
{
    QVERIFY2(window, "the window was not found");
    const QStringList russian = showntexts::cyrillicTexts(window, options);
    const QString name = window->objectName();
    if (english)
        QVERIFY2(russian.isEmpty(), qPrintable(name + QStringLiteral(" still shows:\n") + russian.join(u'\n')));
    else
        QVERIFY2(!russian.isEmpty(), qPrintable(name + QStringLiteral(" shows no Russian text")));
}

}  // namespace languagewalk
