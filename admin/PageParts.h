#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Pieces the main window's pages share.
namespace pageparts {

// A push button named for language files and tests. It never takes Enter for itself: on a page
// Enter belongs to the page's default button.
QPushButton *button(const QString &text, const QString &name, QWidget *parent);

// The user's place in a list that is built anew: the current item, found again by its key, with
// its selection, and the scrolled place.
class KeptPlace
{
public:
    using Key = std::function<QVariant(const QTreeWidgetItem *)>;

    // The key is the item's number (Qt::UserRole of its first column) unless told otherwise.
    explicit KeptPlace(QTreeWidget *list, Key key = {});
    // After the list is filled again: the item of the same key current again, selected when it
    // was, and the list scrolled back.
    void restore() const;

private:
    QTreeWidget *m_list;
    Key m_key;
    QVariant m_current;
    bool m_selected = false;
    int m_scrolled = 0;
};

}  // namespace pageparts
