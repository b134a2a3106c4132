#pragma once

#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "common/InterfaceLocale.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <optional>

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
    // A file read already, or one held in memory.
    void setLanguageFile(IniFile file);
    const QStringList &properties() const { return m_properties; }
    void setProperties(const QStringList &paths) { m_properties = paths; }
    const QString &separator() const { return m_separator; }
    // A separator that is blank after trimming becomes ",".
    void setSeparator(const QString &separator);
    // Objects that are not windows but are looked up like them (the program's modules).
    void addRoot(QObject *root);

    // Applies the value of every listed path from "Translations".
    void Translate();
    // Applies the listed paths that start at the window or module of that name.
    void Translate(const QString &rootName);
    // False when nothing was set: an empty path or value, an unknown object or property, or a
    // value the property can't take.
    bool Apply(const QString &path, const QString &value);
    QString TranslateMessage(const QString &name, const QString &builtIn) const;

    // What a path reaches: the object and the property's name in lower case.
    struct Target {
        QObject *object;
        QString property;
    };
    std::optional<Target> resolve(const QString &path) const;
    // The windows (those with a name, menus aside) and modules a path may start at.
    QList<QObject *> rootObjects() const;
    // The file's own value of a path in "Translations"; empty when it has none.
    QString translation(const QString &path) const;
    bool hasMessage(const QString &name) const;
    QStringList messageNames() const;
    // The keys of "Translations", in file order.
    QStringList translationKeys() const;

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
    // A language file too large to read is reported to the user and leaves the built-in texts.
    TTranslateModule(IniFile languageFile, QVector<MessageRegistry *> registries, QObject *parent = nullptr);
    ~TTranslateModule() override;

    // The keys of "Translations" in a language file, in file order.
    static QStringList translationKeys(const QString &languageFile);

    TLanguage &translator() { return m_translator; }
    const TLanguage &translator() const { return m_translator; }
    const QVector<MessageRegistry *> &registries() const { return m_registries; }
    // Windows only, every window that exists now.
    void translateWindows() { m_translator.Translate(); }
    // One window made after the module (or made again), by its name.
    void translateWindow(QObject *window);
    // From now on every window is translated when it is first shown, unless translateWindow
    // has already been run for it: for a program whose windows are made after the module.
    void translateWindowsWhenShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLanguage m_translator;
    QVector<MessageRegistry *> m_registries;
};

// Qt's own texts (standard buttons, file dialogs; from the system's Qt translations) and the
// formats of dates and times in the interface language. A later call replaces an earlier one.
void installInterfaceLanguage(const QString &language = {});

// "Languages/" + language + "/" + fileName among the suite's read-only data files.
QString languageFilePath(const layout::Places &places, const QString &language, const QString &fileName);
// The folder holding "Languages/" (ends with '/'), where the language choosers look.
QString languagesHome(const layout::Places &places);

}  // namespace ui
