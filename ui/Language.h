#pragma once

#include "common/IniFile.h"
#include "common/InstallLayout.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class MessageRegistry;

namespace ui {

// Applies a language file to the running program. Section "Translations" maps property paths
// such as "FMain.BtnCheck.Caption" to new values: the first name is a window (or a module
// given with addRoot), each next one an object anywhere inside the previous one, the last the
// property; names compare without regard to case. Section "Messages" maps message names to
// texts.
class TLanguage
{
public:
    const QString &languageFile() const { return m_languageFile; }
    void setLanguageFile(const QString &path);
    const QStringList &properties() const { return m_properties; }
    void setProperties(const QStringList &paths) { m_properties = paths; }
    const QString &separator() const { return m_separator; }
    // A separator that is blank after trimming becomes ",".
    void setSeparator(const QString &separator);
    // Objects that are not windows but are looked up like them (the program's modules).
    void addRoot(QObject *root);

    // Applies the value of every listed path from "Translations".
    void Translate();
    // False when nothing was set: an empty path or value, an unknown object or property, or a
    // value the property can't take.
    bool Apply(const QString &path, const QString &value);
    QString TranslateMessage(const QString &name, const QString &builtIn) const;

    // A list value cut into items at the separator.
    QStringList splitItems(const QString &value) const;

private:
    QObject *findRoot(const QString &name) const;

    QString m_languageFile;
    IniFile m_file{QString()};
    QStringList m_properties;
    QString m_separator = QStringLiteral(",");
    QVector<QPointer<QObject>> m_roots;
};

// The program's translation module: points its translator at the language file, translates
// the windows that exist and the message registries, and can translate the windows again.
class TTranslateModule : public QObject
{
    Q_OBJECT
public:
    TTranslateModule(const QString &languageFile, QVector<MessageRegistry *> registries,
                     QObject *parent = nullptr);
    ~TTranslateModule() override;

    TLanguage &translator() { return m_translator; }
    // Windows only: the about box runs this each time it is shown.
    void translateWindows() { m_translator.Translate(); }

private:
    TLanguage m_translator;
};

// The locale of an interface language, given as a program's Language setting: empty for the
// built-in Russian texts, else the name of a language ("English", "Deutsch", "Русский") or a
// locale code ("en", "de_DE"). A name that is neither keeps Russian.
QLocale interfaceLocale(const QString &language);
// Qt's own texts (standard buttons, file dialogs; from the system's Qt translations) and the
// formats of dates and times in the interface language. A later call replaces an earlier one.
void installInterfaceLanguage(const QString &language = {});

// "Languages/" + language + "/" + fileName among the suite's read-only data files.
QString languageFilePath(const layout::Places &places, const QString &language, const QString &fileName);

}  // namespace ui
