#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// The title bar of the frameless windows: a caption that drags its window and, on the right,
// the icons asked for. The maximise icon toggles maximised and normal and the minimise icon
// minimises the window by themselves; what the close icon does is the window's business
// (closeClicked). A menu given with setMenu opens from an icon at the left and by a right
// click on the bar, where the platform's system menu would be.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    enum class Button { Minimize, Maximize, Close };

    // captionName is the objectName of the caption label ("LName", "LCaption", ...).
    explicit TitleBar(const QString &captionName, QWidget *parent = nullptr);

    QLabel *captionLabel() const { return m_caption; }
    void setCaption(const QString &caption);
    QString caption() const;

    // Icons appear from left to right in the order they are added.
    QToolButton *addButton(Button kind, const QString &objectName);
    void setMenu(QMenu *menu);

Q_SIGNALS:
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void toggleMaximized();

    QHBoxLayout *m_layout;
    QLabel *m_caption;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    // Where the drag started, when the platform can't move the window itself.
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};

// Puts a window in the middle of the screen it is on (frameless windows get no placement).
void centerOnScreen(QWidget *window);
