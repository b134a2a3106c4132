/*
 * Implements a one-column list of checkable entries, each carrying an id, onto which users can be
 * dragged. Entries are top-level tree items with the id in their item data, and ticks are read
 * back as captions or ids. setEntries refreshes the content while keeping ticks and place. A drop
 * is reported through userDropped with the dragged number and the entry it landed on.
 */
#include "admin/CheckList.h"

#include "admin/PageParts.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSet>

namespace {

constexpr int kIdRole = Qt::UserRole;

bool carriesUser(const QMimeData *data)
{
    return data && data->hasFormat(kUserMimeType);
}

}  // namespace

CheckList::CheckList(const QString &name, QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(name);
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

QTreeWidgetItem *CheckList::addEntry(const QString &caption, qint32 id, const QString &tooltip)
{
    auto *item = new QTreeWidgetItem(this, {caption});
    item->setData(0, kIdRole, id);
    item->setToolTip(0, tooltip);
    // Without the drop flag the tree won't nest items by itself; the drag handlers below find the
    // target with itemAt instead.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void CheckList::setEntries(const QVector<Entry> &entries, Match match)
{
    // Matching by id keeps the tick of a renamed entry; matching by caption keeps it when the id
    // has changed.
    const auto keyOf = [match](const QString &caption, qint32 id) {
        return match == Match::ById ? QString::number(id) : caption;
    };
    QVector<Entry> shown;
    QSet<QString> shownKeys, ticked;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        shown.append({item->text(0), idOf(item), item->toolTip(0)});
        shownKeys.insert(keyOf(item->text(0), idOf(item)));
        if (item->checkState(0) == Qt::Checked)
            ticked.insert(keyOf(item->text(0), idOf(item)));
    }
    // Nothing changed, so the items, and with them the selection, stay untouched. The comparison
    // depends on order.
    if (shown == entries)
        return;
    // A new entry is ticked only if all the former ones were: with 1 and 2 ticked, a new 3 is
    // ticked; with only 1 ticked it isn't. After an empty list everything starts unticked.
    const bool allTicked = !shown.isEmpty() && ticked.size() == shownKeys.size();
    // The place has to be taken before clear() deletes the items, and is restored once the new
    // ones exist.
    const pageparts::KeptPlace place(this, [&](const QTreeWidgetItem *item) { return keyOf(item->text(0), idOf(item)); });
    clear();
    for (const Entry &entry : entries) {
        QTreeWidgetItem *item = addEntry(entry.caption, entry.id, entry.tooltip);
        const QString key = keyOf(entry.caption, entry.id);
        item->setCheckState(0, (shownKeys.contains(key) ? ticked.contains(key) : allTicked) ? Qt::Checked : Qt::Unchecked);
    }
    place.restore();
}

qint32 CheckList::idOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kIdRole).toInt() : -1;
}

void CheckList::setAllChecked(bool checked)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QStringList CheckList::checkedCaptions() const
{
    QStringList captions;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            captions.append(topLevelItem(i)->text(0));
    return captions;
}

QList<qint32> CheckList::checkedIds() const
{
    QList<qint32> ids;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            ids.append(idOf(topLevelItem(i)));
    return ids;
}

QTreeWidgetItem *CheckList::itemByCaption(const QString &caption) const
{
    // Exact matching is case-sensitive; of several equal captions the first found is returned.
    const QList<QTreeWidgetItem *> found = findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

QSize CheckList::sizeHint() const
{
    QSize hint = QTreeWidget::sizeHint();
    // With a default width of 256, a column of 150 and a frame of 1, this gives max(128, 176) =
    // 176.
    hint.setWidth(qMax(hint.width() / 2, sizeHintForColumn(0) + 2 * frameWidth() + 24));
    return hint;
}

void CheckList::dragEnterEvent(QDragEnterEvent *event)
{
    if (carriesUser(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CheckList::dragMoveEvent(QDragMoveEvent *event)
{
    // Entering is accepted anywhere in the list, but a move only over an entry, so blank space
    // refuses the drop.
    if (carriesUser(event->mimeData()) && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CheckList::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (!carriesUser(event->mimeData()) || !target) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The payload is a number written as text; toInt gives 0 if it can't be parsed.
    Q_EMIT userDropped(event->mimeData()->data(kUserMimeType).toInt(), target);
}
