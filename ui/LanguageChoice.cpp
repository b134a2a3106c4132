/*
 * Builds the language list from the folders on disk and fills a chooser with it. The untranslated
 * mark is kept as a dynamic property on the object itself, so no separate register is needed.
 */
#include "ui/LanguageChoice.h"

#include <QComboBox>
#include <QDir>
#include <QVariant>

namespace ui {

namespace {

const char kUntranslated[] = "kelvraUntranslated";

}  // namespace

QStringList availableLanguages(const QString &programFolder, const QString &current)
{
    // The folder name is joined on directly, so programFolder must end with a slash.
    QStringList folders = QDir(programFolder + QStringLiteral("Languages")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (!current.isEmpty() && !folders.contains(current))
        folders.append(current);
    return QStringList{QString()} + folders;
}

QString languageCaption(const QString &language)
{
    return language.isEmpty() ? QStringLiteral("Русский") : language;
}

void markUntranslated(QObject *object)
{
    object->setProperty(kUntranslated, true);
}

bool isUntranslated(const QObject *object)
{
    return object->property(kUntranslated).toBool();
}

void fillLanguageChoice(QComboBox *combo, const QString &programFolder, const QString &current)
{
    markUntranslated(combo);
    combo->clear();
    for (const QString &language : availableLanguages(programFolder, current))
        combo->addItem(languageCaption(language), language);
    // availableLanguages has added a current language that has no folder, so there is an item to
    // find.
    combo->setCurrentIndex(combo->findData(current));
}

}  // namespace ui
