#include "ui/Language.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/MessageRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

#include <memory>
#include <vector>

namespace ui {

namespace {

const QByteArray kTranslations = QByteArrayLiteral("Translations");
const QByteArray kMessages = QByteArrayLiteral("Messages");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QObject *findInside(QObject *owner, const QString &name)
{
    for (QObject *child : owner->findChildren<QObject *>()) {
        if (sameName(child->objectName(), name))
            return child;
    }
    return nullptr;
}

QTabWidget *tabsHolding(QWidget *page)
{
    QWidget *stack = page->parentWidget();
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// The Qt property that stands for a property name of the language files.
QByteArray qtPropertyName(QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        if (sameName(QString::fromLatin1(meta->property(i).name()), name))
            return meta->property(i).name();
    }
    if (sameName(name, QStringLiteral("Hint")))
        return "toolTip";
    if (!sameName(name, QStringLiteral("Caption")))
        return {};
    // A menu is a window of its own, but its caption is its title.
    if (qobject_cast<QGroupBox *>(object) || qobject_cast<QMenu *>(object))
        return "title";
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->isWindow())
        return "windowTitle";
    return meta->indexOfProperty("text") >= 0 ? QByteArray("text") : QByteArray();
}

bool setTabCaption(QObject *object, const QString &name, const QString &value)
{
    auto *page = qobject_cast<QWidget *>(object);
    QTabWidget *tabs = page ? tabsHolding(page) : nullptr;
    if (!tabs || !sameName(name, QStringLiteral("Caption")))
        return false;
    tabs->setTabText(tabs->indexOf(page), value);
    return true;
}

bool setItems(QObject *object, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(qMin(current, combo->count() - 1));
        return true;
    }
    if (auto *list = qobject_cast<QListWidget *>(object)) {
        list->clear();
        list->addItems(items);
        return true;
    }
    return false;
}

bool setTyped(QObject *object, const QByteArray &property, const QString &value, const QStringList &items)
{
    const QMetaObject *meta = object->metaObject();
    const QMetaProperty target = meta->property(meta->indexOfProperty(property));
    switch (target.metaType().id()) {
    case QMetaType::QString:
        return object->setProperty(property, value);
    case QMetaType::Int: {
        bool ok = false;
        const int number = value.trimmed().toInt(&ok);
        return ok && object->setProperty(property, number);
    }
    case QMetaType::QStringList:
        return object->setProperty(property, items);
    default:
        return false;
    }
}

}  // namespace

void TLanguage::setLanguageFile(const QString &path)
{
    m_languageFile = path;
    m_file = IniFile(path);
}

void TLanguage::setSeparator(const QString &separator)
{
    m_separator = separator.trimmed().isEmpty() ? QStringLiteral(",") : separator;
}

void TLanguage::addRoot(QObject *root)
{
    m_roots.append(root);
}

void TLanguage::Translate()
{
    for (const QString &path : std::as_const(m_properties)) {
        if (!path.trimmed().isEmpty())
            Apply(path, m_file.readText(kTranslations, cp1251::fromUnicode(path)));
    }
}

QStringList TLanguage::splitItems(const QString &value) const
{
    QStringList items;
    for (const QString &piece : value.split(m_separator))
        items.append(piece.trimmed());
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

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

bool TLanguage::Apply(const QString &path, const QString &value)
{
    QStringList names = path.trimmed().split(QLatin1Char('.'));
    if (path.trimmed().isEmpty() || value.isEmpty() || names.size() < 2)
        return false;
    for (QString &name : names)
        name = name.trimmed();
    const QString propertyName = names.takeLast();
    QObject *object = findRoot(names.takeFirst());
    for (const QString &name : std::as_const(names)) {
        if (!object)
            break;
        object = findInside(object, name);
    }
    if (!object)
        return false;
    if (setTabCaption(object, propertyName, value))
        return true;
    if (sameName(propertyName, QStringLiteral("Items")) && setItems(object, splitItems(value)))
        return true;
    const QByteArray property = qtPropertyName(object, propertyName);
    return !property.isEmpty() && setTyped(object, property, value, splitItems(value));
}

QString TLanguage::TranslateMessage(const QString &name, const QString &builtIn) const
{
    const QByteArray key = cp1251::fromUnicode(name);
    if (!m_file.valueExists(kMessages, key))
        return builtIn;
    return m_file.readText(kMessages, key);
}

TTranslateModule::TTranslateModule(const QString &languageFile, QVector<MessageRegistry *> registries,
                                   QObject *parent)
    : QObject(parent)
{
    const QString title = QStringLiteral("UTranslateModule");
    setObjectName(QStringLiteral("TranslateModule"));
    LogEvent(title, QStringLiteral("CREATE"));
    LogEvent(title, QStringLiteral("INIT"));
    m_translator.setLanguageFile(languageFile);
    m_translator.setSeparator(QStringLiteral("|>"));
    QStringList paths;
    for (const QByteArray &key : IniFile(languageFile).keys(kTranslations))
        paths.append(cp1251::toUnicode(key));
    m_translator.setProperties(paths);
    m_translator.Translate();
    for (MessageRegistry *registry : registries) {
        registry->translate([this](const QString &name, const QString &current) {
            return m_translator.TranslateMessage(name, current);
        });
    }
    LogEvent(title, QStringLiteral("Translating..."));
    LogEvent(title, QStringLiteral("END INIT"));
}

TTranslateModule::~TTranslateModule()
{
    LogEvent(QStringLiteral("UTranslateModule"), QStringLiteral("DESTROY"));
}

QString languageFilePath(const layout::Places &places, const QString &language, const QString &fileName)
{
    return places.dataFilePath(QStringLiteral("Languages/") + language + QLatin1Char('/') + fileName);
}

QLocale interfaceLocale(const QString &language)
{
    const QString name = language.trimmed();
    if (name.isEmpty())
        return QLocale(QLocale::Russian, QLocale::Russia);
    const QLocale byCode(name);
    if (byCode.language() != QLocale::C && byCode.name().section(QLatin1Char('_'), 0, 0).compare(
                                               name.section(QLatin1Char('_'), 0, 0), Qt::CaseInsensitive) == 0)
        return byCode;
    for (int code = QLocale::C + 1; code <= QLocale::LastLanguage; ++code) {
        const auto candidate = QLocale::Language(code);
        const QLocale locale(candidate);
        if (locale.language() != candidate)
            continue;
        if (QLocale::languageToString(candidate).compare(name, Qt::CaseInsensitive) == 0 ||
            locale.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
            return locale;
    }
    return QLocale(QLocale::Russian, QLocale::Russia);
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
        return texts.value(QByteArray(context) + '|' + sourceText);
    }
    bool isEmpty() const override { return false; }
};

// The translators of the interface language installed last, replaced by the next call.
std::vector<std::unique_ptr<QTranslator>> &installedQtTranslators()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

}  // namespace

void installInterfaceLanguage(const QString &language)
{
    const QLocale locale = interfaceLocale(language);
    // Dates, times and the file types of file dialogs follow the default locale.
    QLocale::setDefault(locale);
    auto &installed = installedQtTranslators();
    for (const auto &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installed.push_back(std::move(qtTexts));
    if (locale.language() == QLocale::Russian)
        installed.push_back(std::make_unique<RussianQtSupplement>());
    for (const auto &translator : installed)
        QCoreApplication::installTranslator(translator.get());
}

}  // namespace ui
