/*
 * Watches a window's mouse events and turns a left-button drag on its edges into a resize. A press
 * is offered to the window system first; if that declines, the edges, pointer position and
 * geometry are recorded, and later moves resize the window until a button is released. While
 * m_edges is empty, moves only update the cursor.
 */
#include "tester/ResizeBand.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

ResizeBand::ResizeBand(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The cursor shape must follow the mouse without a button held.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

// A corner sets two edges. In a window 100 wide, x from 0 to 2 is the left edge and 97 to 99 the
// right.
Qt::Edges ResizeBand::edgesAt(const QSize &size, const QPoint &pos)
{
    Qt::Edges edges;
    if (pos.x() < kWidth)
        edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - kWidth)
        edges |= Qt::RightEdge;
    if (pos.y() < kWidth)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - kWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool left = edges & Qt::LeftEdge, right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge, bottom = edges & Qt::BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    if (left || right)
        return Qt::SizeHorCursor;
    if (top || bottom)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

}  // namespace

bool ResizeBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || m_window->isMaximized())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        m_edges = {};
        return false;
    default:
        return false;
    }
}

bool ResizeBand::press(QMouseEvent *event)
{
    const Qt::Edges edges = edgesAt(m_window->size(), event->position().toPoint());
    if (event->button() != Qt::LeftButton || !edges)
        return false;
    QWindow *handle = m_window->windowHandle();
    // When the system takes over, m_edges stays empty, so move() doesn't resize the window as
    // well.
    if (handle && handle->startSystemResize(edges))
        return true;
    m_edges = edges;
    // Global, because the window's own origin moves when its left or top edge is dragged.
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_window->geometry();
    return true;
}

bool ResizeBand::move(QMouseEvent *event)
{
    if (!m_edges) {
        m_window->setCursor(cursorFor(edgesAt(m_window->size(), event->position().toPoint())));
        return false;
    }
    resizeTo(event->globalPosition().toPoint());
    return true;
}

// Starts from the geometry at the press each time, so the edge meets the pointer again after
// stopping at the minimum size. QRect's right is left + width - 1, hence the ones: with right 299
// and a minimum width of 150, left stops at 299 - 150 + 1 = 150.
void ResizeBand::resizeTo(const QPoint &global)
{
    const QPoint delta = global - m_pressGlobal;
    const QSize minimum = m_window->minimumSize().expandedTo(m_window->minimumSizeHint());
    QRect g = m_startGeometry;
    if (m_edges & Qt::LeftEdge)
        g.setLeft(qMin(g.left() + delta.x(), g.right() - minimum.width() + 1));
    if (m_edges & Qt::RightEdge)
        g.setRight(qMax(g.right() + delta.x(), g.left() + minimum.width() - 1));
    if (m_edges & Qt::TopEdge)
        g.setTop(qMin(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
    if (m_edges & Qt::BottomEdge)
        g.setBottom(qMax(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
    m_window->setGeometry(g);
}
