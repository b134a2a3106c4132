/*
 * Applies a language file to the widgets and messages of the program, and installs Qt's own
 * translations for the interface language. Each key of the Translations section is a dotted path
 * of object names ending in a property; it is resolved to a live object and the value is written
 * there. The module's constructor loads the file, translates the objects that exist by then and
 * refills the message registries. Windows made later are translated when asked for or, with the
 * event filter installed, on being shown.
 */
#include "ui/Language.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/MessageRegistry.h"
#include "ui/TooLargeFile.h"
#include "ui/TranslatableProperty.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>
#include <QWidget>

#include <memory>
#include <vector>

namespace ui {

namespace {

const QByteArray kTranslations = QByteArrayLiteral("Translations");
const QByteArray kMessages = QByteArrayLiteral("Messages");

// Object names and root names in a language file match in any letter case.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A window inside another (a dialog made by its owner window) is a form of its own: its
// controls are reached through its own name, never through the owner's.
bool isNestedWindow(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Qt counts a menu as a window too, but its items belong to the form that holds it, so the
    // search goes into menus.
    return widget && widget->isWindow() && !qobject_cast<QMenu *>(widget);
}

// Searches depth first: a child and everything below it come before the next sibling, and the
// first match wins. A path may therefore leave out the containers between two named objects.
QObject *findInside(QObject *owner, const QString &name)
{
    for (QObject *child : owner->children()) {
        if (isNestedWindow(child))
            continue;
        if (sameName(child->objectName(), name))
            return child;
        if (QObject *found = findInside(child, name))
            return found;
    }
    return nullptr;
}

QStringList keysText(const IniFile &file, QByteArrayView section)
{
    QStringList names;
    for (const QByteArray &key : file.keys(section))
        names.append(cp1251::toUnicode(key));
    return names;
}

}  // namespace

void TLanguage::setLanguageFile(const QString &path)
{
    setLanguageFile(IniFile(path));
}

void TLanguage::setLanguageFile(IniFile file)
{
    // The path is read before the move, which may leave the parameter empty.
    m_languageFile = file.path();
    m_file = std::move(file);
}

void TLanguage::setSeparator(const QString &separator)
{
    // A blank separator falls back to a comma; any other is kept untrimmed, with its surrounding
    // spaces.
    m_separator = separator.trimmed().isEmpty() ? QStringLiteral(",") : separator;
}

void TLanguage::addRoot(QObject *root)
{
    m_roots.append(root);
}

void TLanguage::Translate()
{
    for (const QString &path : std::as_const(m_properties)) {
        // A path whose text is empty leaves its property as it is, because Apply() ignores empty
        // values.
        if (!path.trimmed().isEmpty())
            Apply(path, m_file.readText(kTranslations, cp1251::fromUnicode(path)));
    }
}

// Only the first part of a path is compared: "FMain.Button.Caption" is applied for the root
// "fmain".
void TLanguage::Translate(const QString &rootName)
{
    for (const QString &path : std::as_const(m_properties)) {
        if (sameName(path.section(QLatin1Char('.'), 0, 0).trimmed(), rootName))
            Apply(path, m_file.readText(kTranslations, cp1251::fromUnicode(path)));
    }
}

QString TLanguage::translation(const QString &path) const
{
    return m_file.readText(kTranslations, cp1251::fromUnicode(path));
}

bool TLanguage::hasMessage(const QString &name) const
{
    return m_file.valueExists(kMessages, cp1251::fromUnicode(name));
}

QStringList TLanguage::messageNames() const
{
    return keysText(m_file, kMessages);
}

QStringList TLanguage::translationKeys() const
{
    return keysText(m_file, kTranslations);
}

QList<QObject *> TLanguage::rootObjects() const
{
    QList<QObject *> roots;
    for (const QPointer<QObject> &root : m_roots) {
        // Roots are held weakly, so those destroyed since addRoot() are skipped.
        if (root)
            roots.append(root);
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->objectName().isEmpty() && !qobject_cast<QMenu *>(window))
            roots.append(window);
    }
    return roots;
}

// With the separator "|>", the value "One|> Two|>" gives "One" and "Two": pieces are trimmed and
// one empty last piece is dropped. Empty pieces elsewhere stay, so that later items keep their
// positions.
QStringList TLanguage::splitItems(const QString &value) const
{
    QStringList items;
    for (const QString &piece : value.split(m_separator))
        items.append(piece.trimmed());
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

// Added roots are tried before the top-level windows, so a root wins over a window of the same
// name.
QObject *TLanguage::findRoot(const QString &name) const
{
    for (const QPointer<QObject> &root : m_roots) {
        if (root && sameName(root->objectName(), name))
            return root;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (sameName(window->objectName(), name))
            return window;
    }
    return nullptr;
}

// "FMain.Grid.Columns[2].Caption" splits into four names. Caption is taken off, Columns[2] is
// joined back to it as the property, FMain is found as a root and Grid is searched inside it.
// "FMain.Caption" names a property of the root itself. The result is empty when a name is not
// found or the object has no such translatable property.
std::optional<TLanguage::Target> TLanguage::resolve(const QString &path) const
{
    QStringList names = path.trimmed().split(QLatin1Char('.'));
    // A path needs at least a root and a property.
    if (names.size() < 2)
        return std::nullopt;
    for (QString &name : names)
        name = name.trimmed();
    QString propertyName = names.takeLast();
    // "Columns[2].Caption" names a property of the grid, not a component "Columns[2]".
    if (names.size() > 1 && names.last().startsWith(QStringLiteral("Columns["), Qt::CaseInsensitive))
        propertyName = names.takeLast() + QLatin1Char('.') + propertyName;
    QObject *object = findRoot(names.takeFirst());
    for (const QString &name : std::as_const(names)) {
        if (!object)
            break;
        object = findInside(object, name);
    }
    if (!object || !translatableProperty(object, propertyName))
        return std::nullopt;
    return Target{object, propertyName.toLower()};
}

// Returns false without touching anything when the path is blank, the value is empty or no target
// is found.
bool TLanguage::Apply(const QString &path, const QString &value)
{
    if (path.trimmed().isEmpty() || value.isEmpty())
        return false;
    const std::optional<Target> target = resolve(path);
    if (!target)
        return false;
    const std::optional<TranslatableProperty> property = translatableProperty(target->object, target->property);
    // The property gets both the whole text and its split items, so a list and a single caption go
    // through the same call.
    return property->write(value, splitItems(value));
}

QString TLanguage::TranslateMessage(const QString &name, const QString &builtIn) const
{
    const QByteArray key = cp1251::fromUnicode(name);
    // The presence of the key decides, not its content, whereas Apply() skips an empty value.
    if (!m_file.valueExists(kMessages, key))
        return builtIn;
    return m_file.readText(kMessages, key);
}

TTranslateModule::TTranslateModule(const QString &languageFile, QVector<MessageRegistry *> registries,
                                   QObject *parent)
    : TTranslateModule(IniFile(languageFile), std::move(registries), parent)
{
}

// The order matters: the file comes first because the property list is read from its keys, and the
// separator must be set before Translate() splits any values.
TTranslateModule::TTranslateModule(IniFile languageFile, QVector<MessageRegistry *> registries, QObject *parent)
    : QObject(parent)
    , m_registries(registries)
{
    const QString title = QStringLiteral("UTranslateModule");
    setObjectName(QStringLiteral("TranslateModule"));
    LogEvent(title, QStringLiteral("CREATE"));
    LogEvent(title, QStringLiteral("INIT"));
    // Has to run before the file object is moved into the translator on the next line.
    reportTooLarge(languageFile);
    m_translator.setLanguageFile(std::move(languageFile));
    m_translator.setSeparator(QStringLiteral("|>"));
    m_translator.setProperties(m_translator.translationKeys());
    // Reaches only the added roots and top-level windows that exist at this moment.
    m_translator.Translate();
    for (MessageRegistry *registry : registries) {
        // From the built-in texts, even when a module of the same process translated them before.
        registry->restoreBuiltIn();
        registry->translate([this](const QString &name, const QString &current) {
            return m_translator.TranslateMessage(name, current);
        });
    }
    LogEvent(title, QStringLiteral("Translating..."));
    LogEvent(title, QStringLiteral("END INIT"));
}

namespace {

const char kTranslatedMark[] = "kelvraTranslated";

}  // namespace

// The mark keeps the event filter from translating the window again when it is shown; a direct
// call translates it each time.
void TTranslateModule::translateWindow(QObject *window)
{
    window->setProperty(kTranslatedMark, true);
    m_translator.Translate(window->objectName());
}

void TTranslateModule::translateWindowsWhenShown()
{
    // A filter on the application object sees the events of every widget, so windows need no
    // registration.
    qApp->installEventFilter(this);
}

bool TTranslateModule::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = event->type() == QEvent::Show ? qobject_cast<QWidget *>(watched) : nullptr;
    // Only named, unmarked windows qualify: paths start with a window's name, and the mark limits
    // this to the first showing.
    if (window && window->isWindow() && !window->objectName().isEmpty() &&
        !window->property(kTranslatedMark).toBool())
        translateWindow(window);
    // The event is only observed and goes on to the window.
    return QObject::eventFilter(watched, event);
}

QStringList TTranslateModule::translationKeys(const QString &languageFile)
{
    return keysText(IniFile(languageFile), kTranslations);
}

TTranslateModule::~TTranslateModule()
{
    LogEvent(QStringLiteral("UTranslateModule"), QStringLiteral("DESTROY"));
}

QString languageFilePath(const layout::Places &places, const QString &language, const QString &fileName)
{
    // For the language "English" the path asked for is "Languages/English/" followed by the file
    // name.
    return places.dataFilePath(QStringLiteral("Languages/") + language + QLatin1Char('/') + fileName);
}

QString languagesHome(const layout::Places &places)
{
    // Gives the folder that contains Languages, with a slash at the end, so a relative name can be
    // appended directly.
    return QFileInfo(places.dataFilePath(QStringLiteral("Languages"))).path() + QLatin1Char('/');
}

namespace {

// Texts of Qt's file dialogs that Qt's Russian translation (6.4) lacks; the type column of a
// file dialog showed "Folder" beside Russian headers.
class RussianQtSupplement : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider|Folder", QStringLiteral("Папка")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("Ярлык")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("Диск")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("Неизвестно")},
        };
        // The key is the context and the source text joined by a bar. A miss returns a null
        // string, on which Qt asks the next translator.
        return texts.value(QByteArray(context) + '|' + sourceText);
    }
    // The base class reports itself empty when no file is loaded, but the texts here are built
    // into the class.
    bool isEmpty() const override { return false; }
};

// The translators of the interface language installed last, replaced by the next call.
std::vector<std::unique_ptr<QTranslator>> &installedQtTranslators()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

}  // namespace

// May be called again to switch languages: the earlier translators are detached and destroyed
// before the new ones are installed.
void installInterfaceLanguage(const QString &language)
{
    const QLocale locale = interfaceLocale(language);
    // Dates, times and the file types of file dialogs follow the default locale.
    QLocale::setDefault(locale);
    auto &installed = installedQtTranslators();
    // Qt keeps plain pointers to installed translators, so they are removed before clear()
    // destroys them.
    for (const auto &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    auto qtTexts = std::make_unique<QTranslator>();
    // If no file is found for the locale, the translator is dropped and Qt's built-in texts
    // remain.
    if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed.push_back(std::move(qtTexts));
    // Qt asks the translator installed last first, so the supplement answers its few texts and
    // leaves the rest to the one loaded above.
    if (locale.language() == QLocale::Russian)
        installed.push_back(std::make_unique<RussianQtSupplement>());
    for (const auto &translator : installed)
        QCoreApplication::installTranslator(translator.get());
}

}  // namespace ui
