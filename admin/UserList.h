#pragma once

#include <QTreeWidget>

// "UsersList": the learners of the checked groups, name and group; an item dragged from it
// carries the learner's "User_Id", and the group list takes the drop.
class UserList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit UserList(QWidget *parent = nullptr);

    QTreeWidgetItem *addUser(const QString &name, const QString &group, qint32 userId);
    static qint32 userIdOf(const QTreeWidgetItem *item);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};
