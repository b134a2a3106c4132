#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

// Lets a frameless window be resized from a band along its edges and corners, where a system
// border would be. The window's layout must keep margins at least kWidth wide, so that the
// band belongs to the window and not to its children.
class ResizeBand : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 3;

    // Installs itself on the window and lives as long as it.
    explicit ResizeBand(QWidget *window);

    // The edges under a point of a window of that size (the hit test): none inside the band.
    static Qt::Edges edgesAt(const QSize &size, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    void resizeTo(const QPoint &global);

    QWidget *m_window;
    // A resize we carry out ourselves because the platform can't.
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};
