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

    struct Entry {
        QString caption;
        qint32 id = 0;
        QString tooltip;

        bool operator==(const Entry &) const = default;
    };
    // How an entry shown again is known: by its number (a group) or by its caption (a test).
    enum class Match { ById, ByCaption };

    QTreeWidgetItem *addEntry(const QString &caption, qint32 id, const QString &tooltip);
    // Shows `entries` in place of the items, rebuilding nothing when they are the ones shown.
    // An entry still there keeps its tick; a new one comes ticked when every item was ticked,
    // since the list then stands for all of them, and unticked otherwise. The current item
    // and the scrolled place stay.
    void setEntries(const QVector<Entry> &entries, Match match);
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
