/*
 * Maps names such as "Caption", "Items" or "Columns[0].Caption" to a pair of functions that read
 * and write the matching text of a Qt object. translatableProperty() tries the special names
 * first, then position and size, then the object's own Qt properties. shownTextProperties() goes
 * the other way: it lists the names whose current texts contain letters, reading them through the
 * same lookup. The functions hold plain pointers to the object, so a property must not be used
 * after its object is gone.
 */
#include "ui/TranslatableProperty.h"

#include "ui/LanguageChoice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace ui {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A single text is read as a list of one entry, so callers can treat texts and lists alike. The
// write function ignores its list argument and reports success without checking what the widget
// made of the value.
TranslatableProperty textProperty(std::function<QString()> get, std::function<void(const QString &)> set)
{
    TranslatableProperty property;
    property.read = [get] { return QStringList{get()}; };
    property.write = [set](const QString &value, const QStringList &) {
        set(value);
        return true;
    };
    return property;
}

TranslatableProperty listProperty(std::function<QStringList()> get, std::function<void(const QStringList &)> set)
{
    TranslatableProperty property;
    // Tells the caller that the second argument of write carries the value; the first is ignored
    // here.
    property.isList = true;
    property.read = std::move(get);
    property.write = [set](const QString &, const QStringList &items) {
        set(items);
        return true;
    };
    return property;
}

TranslatableProperty integerProperty(std::function<int()> get, std::function<void(int)> set)
{
    TranslatableProperty property;
    property.read = [get] { return QStringList{QString::number(get())}; };
    property.write = [set](const QString &value, const QStringList &) {
        bool ok = false;
        // The whole trimmed value must be a number: " 12 " sets 12, while "12px" or an empty value
        // changes nothing and makes write return false.
        const int number = value.trimmed().toInt(&ok);
        if (ok)
            set(number);
        return ok;
    };
    return property;
}

// A Qt property of the object by its name, if it holds a text, a whole number or a list.
std::optional<TranslatableProperty> qtProperty(QObject *object, const QByteArray &name)
{
    // The lookup is case-sensitive and covers declared properties only, not dynamic ones. Callers
    // with a name from outside go through qtPropertyNamed() first.
    const int index = object->metaObject()->indexOfProperty(name);
    if (index < 0)
        return std::nullopt;
    const QMetaProperty meta = object->metaObject()->property(index);
    // Read-only properties are refused here, before a write function could be made that has no
    // effect.
    if (!meta.isWritable())
        return std::nullopt;
    // The declared type decides how a value is converted; other types, such as colours or flags,
    // get no property.
    switch (meta.metaType().id()) {
    case QMetaType::QString:
        return textProperty([object, name] { return object->property(name).toString(); },
                            [object, name](const QString &value) { object->setProperty(name, value); });
    case QMetaType::Int:
        return integerProperty([object, name] { return object->property(name).toInt(); },
                               [object, name](int value) { object->setProperty(name, value); });
    case QMetaType::QStringList:
        return listProperty([object, name] { return object->property(name).toStringList(); },
                            [object, name](const QStringList &items) { object->setProperty(name, items); });
    default:
        return std::nullopt;
    }
}

// Finds the exact spelling that Qt needs, so "windowtitle" gives "windowTitle". An empty result
// means there is no such property.
QByteArray qtPropertyNamed(QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        if (sameName(QString::fromLatin1(meta->property(i).name()), name))
            return meta->property(i).name();
    }
    return {};
}

QTabWidget *tabsHolding(QWidget *page)
{
    // A tab widget keeps its pages in an inner stack, so the tab widget is the page's grandparent
    // and not its parent.
    QWidget *stack = page->parentWidget();
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// The buttons of a radio group: the radio buttons placed directly in a group box.
QList<QRadioButton *> radioItems(QObject *object)
{
    // Buttons in a nested container are left out, as they don't belong to this group's item list.
    // For anything but a group box, null included, the list is empty.
    auto *group = qobject_cast<QGroupBox *>(object);
    return group ? group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly) : QList<QRadioButton *>();
}

// Chooses the one text that serves as the object's caption; the order of the tests matters where
// several would fit. A group box used as a tab page, for instance, gives the tab's text and not
// its own title.
std::optional<TranslatableProperty> caption(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (QTabWidget *tabs = widget ? tabsHolding(widget) : nullptr) {
        // The index is looked up at each call, so the right tab is reached even after tabs were
        // moved or inserted.
        return textProperty([tabs, widget] { return tabs->tabText(tabs->indexOf(widget)); },
                            [tabs, widget](const QString &value) { tabs->setTabText(tabs->indexOf(widget), value); });
    }
    if (auto *action = qobject_cast<QAction *>(object))
        return textProperty([action] { return action->text(); }, [action](const QString &value) { action->setText(value); });
    // Group boxes, menus and fold-out panels show their caption as a title.
    if (auto title = qtProperty(object, "title"))
        return title;
    // Must come after the title test: a menu is a popup and so counts as a window too, but its
    // visible caption is its title.
    if (widget && widget->isWindow()) {
        return textProperty([widget] { return widget->windowTitle(); },
                            [widget](const QString &value) { widget->setWindowTitle(value); });
    }
    // Comes before "text" for widgets that declare a caption of their own, as CaptionedRow does.
    if (auto own = qtProperty(object, "caption"))
        return own;
    return qtProperty(object, "text");
}

// A hint is both the tool tip and the line the status bar shows.
std::optional<TranslatableProperty> hint(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        return textProperty([action] { return action->toolTip(); },
                            [action](const QString &value) {
                                action->setToolTip(value);
                                action->setStatusTip(value);
                            });
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return std::nullopt;
    // Reading takes the tool tip alone; a status tip that differed from it is replaced at the
    // first write.
    return textProperty([widget] { return widget->toolTip(); },
                        [widget](const QString &value) {
                            widget->setToolTip(value);
                            widget->setStatusTip(value);
                        });
}

std::optional<TranslatableProperty> items(QObject *object)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        return listProperty(
            [combo] {
                QStringList texts;
                for (int i = 0; i < combo->count(); ++i)
                    texts.append(combo->itemText(i));
                return texts;
            },
            [combo](const QStringList &texts) {
                // Items keep their data and the choice, and an editable box its text, which need
                // not be the selected item; the list takes the new length.
                const int current = combo->currentIndex();
                // Changing the list and the selection also changes the edit text, so it is saved
                // before either happens.
                const QString typed = combo->currentText();
                // Removing from the end keeps the indexes of the remaining items. With five items
                // and three texts, items 4 and 3 go and 0 to 2 are renamed in place.
                while (combo->count() > texts.size())
                    combo->removeItem(combo->count() - 1);
                for (int i = 0; i < texts.size(); ++i) {
                    if (i < combo->count())
                        combo->setItemText(i, texts[i]);
                    else
                        combo->addItem(texts[i]);
                }
                // If the chosen item was removed, the last remaining one is taken: index 4 with
                // three items left becomes 2. An earlier -1 stays -1, which also undoes the
                // selection Qt makes when an item is added to an empty box.
                combo->setCurrentIndex(qMin(current, combo->count() - 1));
                // Comes last because selecting an item writes that item's text into the edit
                // field.
                if (combo->isEditable())
                    combo->setEditText(typed);
            });
    }
    if (auto *list = qobject_cast<QListWidget *>(object)) {
        return listProperty(
            [list] {
                QStringList texts;
                for (int i = 0; i < list->count(); ++i)
                    texts.append(list->item(i)->text());
                return texts;
            },
            [list](const QStringList &texts) {
                // Items keep their data and check marks; the list takes the new length.
                while (list->count() > texts.size())
                    delete list->takeItem(list->count() - 1);
                for (int i = 0; i < texts.size(); ++i) {
                    if (i < list->count())
                        list->item(i)->setText(texts[i]);
                    else
                        list->addItem(texts[i]);
                }
            });
    }
    // Group boxes without direct radio buttons end here too, so "Items" exists for a group only
    // when it has something to translate.
    if (radioItems(object).isEmpty())
        return std::nullopt;
    // The group keeps its buttons: items beyond them are dropped, buttons beyond the items keep
    // their text.
    return listProperty(
        [object] {
            QStringList texts;
            for (QRadioButton *button : radioItems(object))
                texts.append(button->text());
            return texts;
        },
        [object](const QStringList &texts) {
            // The buttons are collected anew at each call, in child order, which decides the
            // button that a text goes to.
            const QList<QRadioButton *> buttons = radioItems(object);
            for (int i = 0; i < buttons.size() && i < texts.size(); ++i)
                buttons[i]->setText(texts[i]);
        });
}

std::optional<TranslatableProperty> lines(QObject *object)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(object)) {
        // Splitting an empty text gives one empty line, not an empty list. Writing replaces the
        // whole content.
        return listProperty([plain] { return plain->toPlainText().split(QLatin1Char('\n')); },
                            [plain](const QStringList &texts) { plain->setPlainText(texts.join(QLatin1Char('\n'))); });
    }
    if (auto *rich = qobject_cast<QTextEdit *>(object)) {
        // Rich text is read and written as plain text, so a write drops its formatting.
        return listProperty([rich] { return rich->toPlainText().split(QLatin1Char('\n')); },
                            [rich](const QStringList &texts) { rich->setPlainText(texts.join(QLatin1Char('\n'))); });
    }
    return std::nullopt;
}

std::optional<TranslatableProperty> text(QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    // For an editable box this is the typed text, which may match none of its items.
    if (combo && combo->isEditable()) {
        return textProperty([combo] { return combo->currentText(); },
                            [combo](const QString &value) { combo->setEditText(value); });
    }
    // This editor has no Qt property called "text", so the general lookup below would not find its
    // content.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(object)) {
        return textProperty([plain] { return plain->toPlainText(); },
                            [plain](const QString &value) { plain->setPlainText(value); });
    }
    return qtProperty(object, "text");
}

std::optional<TranslatableProperty> columnCaption(QObject *object, int column)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // The column count is checked when the property is made, not when it is used; after columns
    // have been removed, the property should be fetched again.
    if (!view || !view->model() || column < 0 || column >= view->model()->columnCount())
        return std::nullopt;
    if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        return textProperty([tree, column] { return tree->headerItem()->text(column); },
                            [tree, column](const QString &value) { tree->headerItem()->setText(column, value); });
    }
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        return textProperty(
            [table, column] {
                // A column without a header item shows its number. It reads as empty here, so
                // shownTextProperties() does not list it.
                const QTableWidgetItem *item = table->horizontalHeaderItem(column);
                return item ? item->text() : QString();
            },
            [table, column](const QString &value) {
                // The table takes ownership of the new item. It is created only when a text is
                // written, so reading leaves the header unchanged.
                if (!table->horizontalHeaderItem(column))
                    table->setHorizontalHeaderItem(column, new QTableWidgetItem);
                table->horizontalHeaderItem(column)->setText(value);
            });
    }
    TranslatableProperty property;
    property.read = [view, column] { return QStringList{view->model()->headerData(column, Qt::Horizontal).toString()}; };
    property.write = [view, column](const QString &value, const QStringList &) {
        // The model decides whether its headers can be changed. The base class of Qt's models
        // refuses and returns false, which is passed on to the caller.
        return view->model()->setHeaderData(column, Qt::Horizontal, value);
    };
    return property;
}

// Each name changes one number and keeps its partner: writing 300 to "Width" of a 200x100 widget
// resizes it to 300x100. Left and Top are relative to the parent widget, or to the screen for a
// window.
std::optional<TranslatableProperty> geometry(QObject *object, const QString &name)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return std::nullopt;
    if (sameName(name, QStringLiteral("Width")))
        return integerProperty([widget] { return widget->width(); }, [widget](int value) { widget->resize(value, widget->height()); });
    if (sameName(name, QStringLiteral("Height")))
        return integerProperty([widget] { return widget->height(); }, [widget](int value) { widget->resize(widget->width(), value); });
    if (sameName(name, QStringLiteral("Left")))
        return integerProperty([widget] { return widget->x(); }, [widget](int value) { widget->move(value, widget->y()); });
    if (sameName(name, QStringLiteral("Top")))
        return integerProperty([widget] { return widget->y(); }, [widget](int value) { widget->move(widget->x(), value); });
    return std::nullopt;
}

// Recognises the tool tip that Qt derives from an action's text when none was set. "&Open..." is
// stripped to "Open", and a tool tip equal to that is no hint of its own. A status tip makes the
// hint count as set.
bool isPlainToolTip(QAction *action)
{
    QString stripped = action->text();
    stripped.remove(QLatin1Char('&'));
    if (stripped.endsWith(QStringLiteral("...")))
        stripped.chop(3);
    return action->toolTip() == stripped.trimmed() && action->statusTip().isEmpty();
}

// A tool button that shows an action shows the action's texts, translated on the action.
bool showsAction(QObject *object)
{
    auto *button = qobject_cast<QToolButton *>(object);
    return button && button->defaultAction();
}

// Numbers, arrows and other signs are the same in every language.
bool hasWords(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool hasShownText(QObject *object, const QString &name)
{
    // Goes through the public lookup, so an object that isUntranslated() accepts has no shown text
    // under any name. For a list, one entry with a letter is enough.
    const std::optional<TranslatableProperty> property = translatableProperty(object, name);
    if (!property)
        return false;
    const QStringList texts = property->read();
    return std::any_of(texts.begin(), texts.end(), hasWords);
}

// Views with a header row: a list shows no column titles.
bool hasColumnTitles(QObject *object)
{
    if (auto *tree = qobject_cast<QTreeView *>(object))
        return !tree->isHeaderHidden();
    auto *table = qobject_cast<QTableView *>(object);
    // Only the horizontal header matters; row titles are not offered for translation.
    return table && !table->horizontalHeader()->isHidden();
}

// Items of a radio group are translated on the group.
bool isRadioItem(QObject *object)
{
    // The parent must be a group box. A radio button placed elsewhere is listed with its own
    // caption.
    return qobject_cast<QRadioButton *>(object) && !radioItems(object->parent()).isEmpty();
}

// The action that opens a menu or shows a tool bar carries the menu's or tool bar's caption.
bool isOwnedCaption(QAction *action)
{
    auto *bar = qobject_cast<QToolBar *>(action->parent());
    // Listing these as well would offer the same caption twice, once on the action and once on its
    // menu or tool bar.
    return action->menu() || (bar && bar->toggleViewAction() == action);
}

QStringList columnCaptions(QObject *object)
{
    QStringList names;
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // hasColumnTitles() is true only for tree and table views, so the view is not null when its
    // model is asked for. Without a model there are no columns.
    const int columns = hasColumnTitles(object) && view->model() ? view->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        // Columns are numbered from 0, in the form the pattern in translatableProperty() accepts.
        const QString name = QStringLiteral("Columns[%1].Caption").arg(column);
        if (hasShownText(object, name))
            names.append(name);
    }
    return names;
}

}  // namespace

std::optional<TranslatableProperty> translatableProperty(QObject *object, const QString &name)
{
    // Anchored at both ends and compiled once. It captures the column number, so
    // "columns[2].caption" leads to column 2.
    static const QRegularExpression column(QStringLiteral("^Columns\\[(\\d+)\\]\\.Caption$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Checked before any name is looked at, so such an object can be neither read nor written
    // through this function, whether by text or by size.
    if (isUntranslated(object))
        return std::nullopt;
    const QString property = name.trimmed();
    const QRegularExpressionMatch match = column.match(property);
    if (match.hasMatch())
        return columnCaption(object, match.captured(1).toInt());
    if (sameName(property, QStringLiteral("Caption")))
        return caption(object);
    if (sameName(property, QStringLiteral("Hint")))
        return hint(object);
    if (sameName(property, QStringLiteral("Items")))
        return items(object);
    if (sameName(property, QStringLiteral("Lines")))
        return lines(object);
    if (sameName(property, QStringLiteral("Text")))
        return text(object);
    // Must precede the general lookup: QWidget's own "width" and "height" properties are read-only
    // and would be refused there.
    if (auto placed = geometry(object, property))
        return placed;
    // The remaining names are matched without regard to case, so "PlaceholderText" reaches a line
    // edit's placeholderText.
    const QByteArray own = qtPropertyNamed(object, property);
    return own.isEmpty() ? std::nullopt : qtProperty(object, own);
}

QStringList shownTextProperties(QObject *object)
{
    QStringList names;
    auto *widget = qobject_cast<QWidget *>(object);
    auto *action = qobject_cast<QAction *>(object);
    // A font box lists the names of installed fonts, which are not texts of the program.
    if ((action && (action->isSeparator() || isOwnedCaption(action))) || qobject_cast<QFontComboBox *>(object))
        return names;
    // For a line edit the caption lookup would end at its "text" property, which is the user's
    // input. Item views are left out as well; their titles come from the columns below.
    const bool editor = qobject_cast<QLineEdit *>(object) || qobject_cast<QPlainTextEdit *>(object) ||
                        qobject_cast<QTextEdit *>(object) || qobject_cast<QAbstractItemView *>(object);
    if (!editor && !showsAction(object) && !isRadioItem(object) && hasShownText(object, QStringLiteral("Caption")))
        names.append(QStringLiteral("Caption"));
    // An action counts only with a hint that differs from its own text. An object that is neither
    // an action nor a widget has no hint.
    const bool ownHint = action ? !isPlainToolTip(action) : widget && !showsAction(object);
    if (ownHint && hasShownText(object, QStringLiteral("Hint")))
        names.append(QStringLiteral("Hint"));
    if (hasShownText(object, QStringLiteral("Items")))
        names.append(QStringLiteral("Items"));
    // What an edit field holds is the user's data, not a text of the program.
    if (hasShownText(object, QStringLiteral("Lines")))
        names.append(QStringLiteral("Lines"));
    // Column names come last and in column order, after the object's own texts.
    names.append(columnCaptions(object));
    return names;
}

}  // namespace ui
