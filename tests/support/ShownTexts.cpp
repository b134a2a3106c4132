#include "support/ShownTexts.h"

#include "ui/LanguageChoice.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMetaProperty>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace showntexts {

namespace {

// String properties that never reach the screen, or are the contents handled below.
bool ignoredProperty(const QByteArray &name)
{
    static const QSet<QByteArray> ignored{
        "objectName", "styleSheet", "accessibleName", "accessibleDescription", "windowFilePath",
        "windowIconText", "windowRole", "html", "markdown", "inputMask", "displayFormat",
        "documentTitle", "currentText", "selectedText", "iconText"};
    return ignored.contains(name);
}

bool contentProperty(const QByteArray &name)
{
    return name == "text" || name == "plainText" || name == "displayText";
}

QString pathOf(const QObject *object)
{
    QStringList names;
    for (const QObject *o = object; o; o = o->parent()) {
        const QString name = o->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name);
    }
    return names.join(QLatin1Char('.'));
}

class Walker
{
public:
    explicit Walker(const WalkOptions &options) : m_options(options) {}

    void walkWidget(QWidget *widget)
    {
        if (m_seenWidgets.contains(widget))
            return;
        m_seenWidgets.insert(widget);
        // A tool bar's button repeats the texts of its action, which is walked itself.
        auto *button = qobject_cast<QToolButton *>(widget);
        if (!button || !button->defaultAction())
            walkProperties(widget);
        for (QAction *action : widget->actions())
            walkAction(action);
        if (auto *tabs = qobject_cast<QTabBar *>(widget))
            walkTabs(tabs);
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !isData(combo))
            walkModel(pathOf(combo), combo->model(), {});
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            walkModel(pathOf(view), view->model(), {}, isData(view));
        for (QObject *child : widget->children()) {
            auto *childWidget = qobject_cast<QWidget *>(child);
            // A dialog made by this window is a window of its own, walked when it is shown.
            if (childWidget && childWidget->isWindow() && !qobject_cast<QMenu *>(childWidget))
                continue;
            if (childWidget)
                walkWidget(childWidget);
            else if (auto *action = qobject_cast<QAction *>(child))
                walkAction(action);
        }
    }

    QVector<ShownText> texts;

private:
    // A data object's parts (a combo box's pop-up list, a view's editors) hold data as well.
    // The language choosers show each language by its own name, whatever the language in use.
    bool isData(const QObject *object) const
    {
        for (const QObject *o = object; o; o = o->parent()) {
            if (m_options.dataObjects.contains(o->objectName()) || ui::isUntranslated(o))
                return true;
        }
        return false;
    }

    void add(const QString &where, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            texts.append({where, text});
    }

    void walkProperties(QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        const bool data = isData(object);
        // An action's tool tip repeats its text unless it has one of its own: one text, once.
        QSet<QString> seen;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QByteArray name = property.name();
            if (!property.isReadable() || ignoredProperty(name) || (data && contentProperty(name)))
                continue;
            QString text;
            if (property.metaType().id() == QMetaType::QString)
                text = property.read(object).toString();
            else if (property.metaType().id() == QMetaType::QStringList && !data)
                text = property.read(object).toStringList().join(u'|');
            if (!seen.contains(text))
                add(pathOf(object) + QLatin1Char('.') + QString::fromLatin1(name), text);
            seen.insert(text);
        }
    }

    void walkAction(QAction *action)
    {
        if (m_seenActions.contains(action))
            return;
        m_seenActions.insert(action);
        // A language chooser's entry is the language's own name, its tool tip too.
        if (ui::isUntranslated(action))
            return;
        // A menu's own action shows the menu's title, which the menu itself gives.
        if (QMenu *menu = action->menu())
            walkWidget(menu);
        else
            walkProperties(action);
    }

    void walkTabs(QTabBar *tabs)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString where = pathOf(tabs) + QStringLiteral(".tab[%1]").arg(i);
            add(where, tabs->tabText(i));
            add(where + QStringLiteral(".toolTip"), tabs->tabToolTip(i));
        }
    }

    // Column and row titles always; the cells unless they are data.
    void walkModel(const QString &where, QAbstractItemModel *model, const QModelIndex &parent, bool data = false)
    {
        if (!model || (m_seenModels.contains(model) && !parent.isValid()))
            return;
        if (!parent.isValid()) {
            m_seenModels.insert(model);
            for (int column = 0; column < model->columnCount(); ++column)
                add(where + QStringLiteral(".column[%1]").arg(column),
                    model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        if (data)
            return;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString cell = where + QStringLiteral(".item[%1,%2]").arg(row).arg(column);
                add(cell, index.data(Qt::DisplayRole).toString());
                add(cell + QStringLiteral(".toolTip"), index.data(Qt::ToolTipRole).toString());
                if (column == 0 && model->hasChildren(index))
                    walkModel(cell, model, index);
            }
        }
    }

    const WalkOptions &m_options;
    QSet<const QWidget *> m_seenWidgets;
    QSet<const QAction *> m_seenActions;
    QSet<const QAbstractItemModel *> m_seenModels;
};

}  // namespace

QVector<ShownText> shownTexts(QWidget *window, const WalkOptions &options)
{
    Walker walker(options);
    walker.walkWidget(window);
    return walker.texts;
}

bool hasCyrillic(const QString &text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

QStringList cyrillicTexts(QWidget *window, const WalkOptions &options)
{
    QStringList found;
    for (const ShownText &shown : shownTexts(window, options)) {
        if (hasCyrillic(shown.text))
            found.append(shown.where + QStringLiteral(": ") + shown.text);
    }
    return found;
}

}  // namespace showntexts
