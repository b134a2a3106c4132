#pragma once

#include <QTreeWidget>

// A one-column list with a check box on every item, sorted by caption: the group lists and the
// test list of the reports page. Each item keeps a number (a group's or an attempt's "Id") and
// shows its second text as the tooltip.
class CheckList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CheckList(const QString &name, QWidget *parent = nullptr);

    QTreeWidgetItem *addEntry(const QString &caption, qint32 id, const QString &tooltip);
    static qint32 idOf(const QTreeWidgetItem *item);
    void setAllChecked(bool checked);
    QStringList checkedCaptions() const;
    QList<qint32> checkedIds() const;
    QTreeWidgetItem *itemByCaption(const QString &caption) const;
    // Wide enough for the longest caption, within the page.
    QSize sizeHint() const override;

Q_SIGNALS:
    // A learner of the user list dropped on an item.
    void userDropped(qint32 userId, QTreeWidgetItem *target);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The mime type of a dragged learner: the "User_Id" as decimal text.
inline const QString kUserMimeType = QStringLiteral("application/x-kelvra-user");
