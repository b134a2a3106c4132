/*
 * Keeps each learner's id in the user role of column 0, so that selection and dragging can name a
 * learner without relying on the text shown. addUser stores the id, userIdOf reads it back, and
 * mimeData sends it out as decimal text: id 42 travels as "42".
 */
#include "admin/UserList.h"

#include "admin/CheckList.h"

#include <QHeaderView>
#include <QMimeData>

UserList::UserList(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("UsersList"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Пользователь"), QStringLiteral("Группа")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Interactive);
    header()->resizeSection(1, 80);
    header()->setSectionsClickable(false);
    setRootIsDecorated(false);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QTreeWidgetItem *UserList::addUser(const QString &name, const QString &group, qint32 userId)
{
    auto *item = new QTreeWidgetItem(this, {name, group});
    item->setData(0, Qt::UserRole, userId);
    return item;
}

qint32 UserList::userIdOf(const QTreeWidgetItem *item)
{
    // A null item gives -1; an item that never had an id stored gives 0, as toInt does for an
    // empty value.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QStringList UserList::mimeTypes() const
{
    return {kUserMimeType};
}

QMimeData *UserList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Without data the view starts no drag. Otherwise the caller takes over the new object.
    if (items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(kUserMimeType, QByteArray::number(userIdOf(items.first())));
    return data;
}
