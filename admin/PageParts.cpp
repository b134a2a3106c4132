/*
 * Makes plain page buttons and carries a tree list's current row, selection and scroll position
 * across a refill.
 */
#include "admin/PageParts.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace pageparts {

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

// Remembers the row by key, not by pointer, because a refill may delete the items.
KeptPlace::KeptPlace(QTreeWidget *list, Key key)
    : m_list(list)
    , m_key(key ? std::move(key) : [](const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole); })
    , m_scrolled(list->verticalScrollBar()->value())
{
    if (const QTreeWidgetItem *current = list->currentItem()) {
        m_current = m_key(current);
        m_selected = current->isSelected();
    }
}

void KeptPlace::restore() const
{
    // An invalid key, as when no row was current, skips the search; otherwise the first top-level
    // match wins.
    for (int i = 0; m_current.isValid() && i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (m_key(item) == m_current) {
            m_list->setCurrentItem(item, 0,
                                   m_selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::NoUpdate);
            break;
        }
    }
    // Comes last, since setCurrentItem() can scroll the list itself.
    m_list->verticalScrollBar()->setValue(m_scrolled);
}

}  // namespace pageparts
