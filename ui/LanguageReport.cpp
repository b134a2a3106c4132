/*
 * Compares the texts the program shows with those a language file supplies. propertyTexts walks
 * the objects of each root and gives each text a path, and messageTexts adds the registries'
 * messages. languageReport then resolves both those paths and the file's own keys to object and
 * property pairs, so that two spellings of one path meet. unnamedTexts covers the objects that
 * this walk has to skip, and runLanguageReport prints one result or the other.
 */
#include "ui/LanguageReport.h"

#include "common/MessageRegistry.h"
#include "ui/Language.h"
#include "ui/TranslatableProperty.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextStream>
#include <QWidget>

namespace ui {

namespace {

const QString kSeparator = QStringLiteral("|>");

using TargetKey = QPair<QObject *, QString>;

// Windows are roots of their own: a window inside another is walked on its own.
bool isOwnRoot(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Qt counts a QMenu as a window too, but here it belongs to its owner, so its contents are
    // collected with the window around it.
    return widget && widget->isWindow() && !qobject_cast<QMenu *>(widget);
}

// Goes depth first, each owner before its children. The starting object is not added:
// propertyTexts puts the root in front itself, while unnamedTexts does without it.
void collectObjects(QObject *owner, QList<QObject *> &objects)
{
    for (QObject *child : owner->children()) {
        if (isOwnRoot(child))
            continue;
        objects.append(child);
        collectObjects(child, objects);
    }
}

// Qt's own parts of a widget (scroll bars, headers, tab bars, the field of a combo box) show
// nothing of the program's.
bool isQtPart(QObject *object)
{
    return object->objectName().startsWith(QStringLiteral("qt_")) || qobject_cast<QScrollBar *>(object) ||
           qobject_cast<QHeaderView *>(object) || qobject_cast<QTabBar *>(object) ||
           qobject_cast<QComboBox *>(object->parent());
}

// Outermost owner first, the root left out. Owners without a name are passed over because a path
// has no way to mention them.
QStringList namedAncestors(QObject *root, QObject *object)
{
    QStringList names;
    for (QObject *owner = object->parent(); owner && owner != root; owner = owner->parent()) {
        if (!owner->objectName().isEmpty())
            names.prepend(owner->objectName());
    }
    return names;
}

// The shortest path from the root that reaches the object: the object's name alone when it is
// the first of that name inside the root, else with as many named owners in front as needed.
QString pathTo(const TLanguage &language, QObject *root, QObject *object, const QString &property)
{
    const QStringList owners = namedAncestors(root, object);
    // With owners Page and Box around Ok, the tries are Root.Ok, Root.Box.Ok and Root.Page.Box.Ok,
    // each followed by the property. A try counts only if resolve ends at this very object and not
    // at a namesake.
    for (int used = 0; used <= owners.size(); ++used) {
        QStringList names{root->objectName()};
        names += owners.mid(owners.size() - used);
        names.append(object->objectName());
        names.append(property);
        const QString path = names.join(QLatin1Char('.'));
        const std::optional<TLanguage::Target> target = language.resolve(path);
        if (target && target->object == object)
            return path;
    }
    // Even the full path can lead to another object, for instance when two siblings share a name.
    // The empty result makes propertyTexts drop the text.
    return {};
}

QString shownText(QObject *object, const QString &property)
{
    const std::optional<TranslatableProperty> slot = translatableProperty(object, property);
    if (!slot)
        return {};
    const QStringList texts = slot->read();
    // value(0) gives an empty string when the property has no text, where at(0) would need an item
    // to exist.
    return slot->isList ? texts.join(kSeparator) : texts.value(0);
}

QVector<TranslatableText> propertyTexts(const TTranslateModule &module)
{
    QVector<TranslatableText> texts;
    const TLanguage &language = module.translator();
    QList<QObject *> roots = language.rootObjects();
    // The same order in every run, whatever order the windows were made in.
    std::sort(roots.begin(), roots.end(), [](QObject *a, QObject *b) { return a->objectName() < b->objectName(); });
    for (QObject *root : std::as_const(roots)) {
        QList<QObject *> objects{root};
        collectObjects(root, objects);
        for (QObject *object : std::as_const(objects)) {
            if (object->objectName().isEmpty() || isQtPart(object))
                continue;
            for (const QString &property : shownTextProperties(object)) {
                // The root's own path is just its name and the property; pathTo would put the
                // root's name in twice.
                const QString path = object == root ? root->objectName() + QLatin1Char('.') + property
                                                    : pathTo(language, root, object, property);
                if (!path.isEmpty())
                    texts.append({TranslatableText::Property, path, shownText(object, property)});
            }
        }
    }
    return texts;
}

QVector<TranslatableText> messageTexts(const TTranslateModule &module)
{
    QVector<TranslatableText> texts;
    for (const MessageRegistry *registry : module.registries()) {
        for (const MessageRegistry::Message &message : registry->messages())
            texts.append({TranslatableText::Message, message.name, message.text});
    }
    return texts;
}

// Names are compared without regard to case, so a key in the file that differs only in case is not
// reported as unreached.
bool isKnownMessage(const TTranslateModule &module, const QString &name)
{
    for (const MessageRegistry *registry : module.registries()) {
        for (const MessageRegistry::Message &message : registry->messages()) {
            if (message.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

LanguageReport languageReport(const TTranslateModule &module, const QString &languageFile)
{
    LanguageReport report;
    report.texts = propertyTexts(module) + messageTexts(module);

    // A second TLanguage reads the file, so the module's own translator keeps the file it has. It
    // starts without any added roots, and unless it is given those of the module, keys that begin
    // at a program module would count as unreached.
    TLanguage file;
    file.setLanguageFile(languageFile);
    for (QObject *root : module.translator().rootObjects())
        file.addRoot(root);
    QSet<TargetKey> covered;
    QHash<TargetKey, QString> values;
    for (const QString &path : TTranslateModule::translationKeys(languageFile)) {
        const std::optional<TLanguage::Target> target = file.resolve(path);
        if (!target) {
            report.unreachedKeys.append(QStringLiteral("Translations/") + path);
            continue;
        }
        const TargetKey key{target->object, target->property};
        covered.insert(key);
        // When two keys reach the same property, the later one in the file replaces the earlier
        // value, while covered holds the pair once.
        values.insert(key, file.translation(path));
    }
    for (const QString &name : file.messageNames()) {
        if (!isKnownMessage(module, name))
            report.unreachedKeys.append(QStringLiteral("Messages/") + name);
    }
    for (TranslatableText &text : report.texts) {
        // Messages are looked up by name alone; only property texts have a target to resolve.
        if (text.kind == TranslatableText::Message) {
            text.covered = file.hasMessage(text.key);
            text.fileValue = text.covered ? file.TranslateMessage(text.key, QString()) : QString();
            continue;
        }
        const std::optional<TLanguage::Target> target = file.resolve(text.key);
        if (!target)
            continue;
        // The text's path may be spelled differently from the file's key, as Root.Ok against
        // Root.Box.Ok, so the comparison goes through the target and not through the path.
        const TargetKey key{target->object, target->property};
        text.covered = covered.contains(key);
        // value() gives an empty string for a target the file does not mention, so it is covered,
        // not an empty fileValue, that tells whether a key was there.
        text.fileValue = values.value(key);
    }
    return report;
}

QStringList unnamedTexts(const QList<QObject *> &roots)
{
    QStringList lines;
    for (QObject *root : roots) {
        QList<QObject *> objects;
        collectObjects(root, objects);
        for (QObject *object : std::as_const(objects)) {
            // An object with a name is left to propertyTexts. The parent is checked as well
            // because the inner pieces of a scroll bar or header are not parts by their own type;
            // it is never null here, since each object was collected as somebody's child.
            if (!object->objectName().isEmpty() || isQtPart(object) || isQtPart(object->parent()))
                continue;
            for (const QString &property : shownTextProperties(object)) {
                // All four values go in through one arg call, which fills the places in a single
                // pass. With chained calls a shown text containing "%1" would itself be filled in.
                lines.append(QStringLiteral("%1: %2.%3 '%4'").arg(root->objectName(),
                             QString::fromLatin1(object->metaObject()->className()), property,
                             shownText(object, property)));
            }
        }
    }
    return lines;
}

namespace {

const QString kReportSwitch = QStringLiteral("--lang-report");
const QString kUnnamedSwitch = QStringLiteral("--lang-unnamed");

}  // namespace

bool isLanguageReportRun(const QStringList &arguments)
{
    return arguments.contains(kReportSwitch) || arguments.contains(kUnnamedSwitch);
}

int runLanguageReport(const QStringList &arguments, const TTranslateModule &module)
{
    QString text;
    // If both switches are given, the list of unnamed texts wins and no report is made.
    if (arguments.contains(kUnnamedSwitch)) {
        text = unnamedTexts(module.translator().rootObjects()).join(QLatin1Char('\n'));
    } else {
        // The file is the argument after the switch: for {"prog", "--lang-report", "en.ini"} the
        // switch is at 1 and value(2) is taken. With nothing behind the switch value() gives an
        // empty path. Call this only after isLanguageReportRun said yes, since without the switch
        // indexOf is -1 and the program's name would be taken.
        const QString file = arguments.value(arguments.indexOf(kReportSwitch) + 1);
        text = formatReport(languageReport(module, file));
    }
    QTextStream out(stdout);
    // Set explicitly so that Cyrillic texts come out the same whatever the system's locale.
    out.setEncoding(QStringConverter::Utf8);
    out << text << Qt::endl;
    // The code is 0 however many texts lack a translation, so a script has to read the output.
    return 0;
}

}  // namespace ui
