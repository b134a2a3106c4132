/*
 * Builds a draggable caption strip from a label and tool buttons in one horizontal layout, and
 * acts on whatever top-level window holds it. Buttons get their behaviour when added: minimise and
 * maximise work on window() directly, while close only emits closeClicked. A left press first
 * offers the move to the platform; if that is declined, the press, move and release handlers share
 * the drag fields and move the window themselves.
 */
#include "tester/TitleBar.h"

#include "ui/ColorScheme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

TitleBar::TitleBar(const QString &captionName, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_caption(new QLabel(this))
{
    // A caption named "LName" gives a bar named "LNameBar", so the two stay distinct when looked
    // up by object name.
    setObjectName(captionName + QStringLiteral("Bar"));
    ui::StyleManager::markHeader(this);
    m_caption->setObjectName(captionName);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // An explicit minimum overrides the label's own size hint, so a long caption is cut off
    // instead of keeping the window wide.
    m_caption->setMinimumWidth(40);
    m_layout->setContentsMargins(6, 2, 2, 2);
    m_layout->setSpacing(2);
    // Stretch 1 gives the caption all spare width, which pushes buttons added later to the right
    // edge.
    m_layout->addWidget(m_caption, 1);
}

void TitleBar::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString TitleBar::caption() const
{
    return m_caption->text();
}

QToolButton *TitleBar::addButton(Button kind, const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // Without focus a click on the icon leaves the keyboard focus where it was in the window.
    button->setFocusPolicy(Qt::NoFocus);
    switch (kind) {
    case Button::Minimize:
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
        connect(button, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
        break;
    case Button::Maximize:
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
        connect(button, &QToolButton::clicked, this, &TitleBar::toggleMaximized);
        break;
    case Button::Close:
        button->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        connect(button, &QToolButton::clicked, this, &TitleBar::closeClicked);
        break;
    }
    m_layout->addWidget(button);
    return button;
}

void TitleBar::setMenu(QMenu *menu)
{
    // The menu is not owned here and m_menu is a plain pointer, so the menu must outlive the bar
    // or be replaced first. A second call swaps the menu and reuses the button.
    m_menu = menu;
    if (!m_menuButton) {
        m_menuButton = new QToolButton(this);
        m_menuButton->setObjectName(QStringLiteral("NavBtnMenu"));
        m_menuButton->setAutoRaise(true);
        m_menuButton->setFocusPolicy(Qt::NoFocus);
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        m_menuButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarMenuButton));
        // Index 0 keeps the icon left of the caption even when other buttons were added earlier.
        m_layout->insertWidget(0, m_menuButton);
    }
    m_menuButton->setMenu(menu);
}

void TitleBar::toggleMaximized()
{
    QWidget *w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Wayland moves windows only itself; elsewhere, and under the test platform, we move it.
    QWindow *handle = window()->windowHandle();
    // The handle is null until the native window exists. When the platform takes the move over,
    // m_dragging stays false and mouseMoveEvent does nothing of its own.
    if (handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_pressGlobal = event->globalPosition().toPoint();
    m_windowStart = window()->pos();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    // Always measured from the press, so steps don't add up errors: window at (400, 290), press at
    // (500, 300), pointer now at (520, 310) gives (420, 300).
    window()->move(m_windowStart + event->globalPosition().toPoint() - m_pressGlobal);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_menu)
        m_menu->exec(event->globalPos());
}

void centerOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // Moves the frame without resizing it: 640 by 480 in a free area of 1920 by 1040 at the origin
    // lands at (640, 280). move() also counts from the frame, so its top left corner fits.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
