/*
 * Draws round lamps and lays them side by side in a strip that scrolls sideways. A lamp's place in
 * m_leds, the index it reports and its horizontal position all follow one numbering, which holds
 * because lamps are only added at the end or cleared together. Clicks travel from the lamp through
 * the window's ledClicked signal with that index.
 */
#include "ui/LedStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>

namespace ui {

TKVJvLED::TKVJvLED(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
}

void TKVJvLED::setColorOn(const QColor &color)
{
    m_colorOn = color;
    update();
}

void TKVJvLED::setStatus(bool lit)
{
    m_status = lit;
    update();
}

void TKVJvLED::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset turns the 17 pixel square into a 14 pixel circle, leaving room for the outline,
    // half of whose width falls outside the ellipse.
    const QRectF lamp = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor color = currentColor();
    // A highlight towards the top left makes the lamp read as round at 17 pixels.
    QRadialGradient glow(lamp.center() - QPointF(2.5, 2.5), lamp.width() * 0.7);
    glow.setColorAt(0, color.lighter(170));
    glow.setColorAt(1, color.darker(115));
    painter.setBrush(glow);
    painter.setPen(QPen(color.darker(200), 1));
    painter.drawEllipse(lamp);
}

void TKVJvLED::mousePressEvent(QMouseEvent *event)
{
    // Taking the press makes the release, which is the click, come here.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TKVJvLED::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so the
    // position check lets the user cancel a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_index);
}

TJvLEDScrollingWindow::TJvLEDScrollingWindow(QWidget *parent)
    : QScrollArea(parent)
    , m_strip(new QWidget)
{
    setObjectName(QStringLiteral("LEDScrollingWindow"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip keeps the size set by hand in CreateLeds and clearLeds; the scroll range follows
    // from it.
    setWidgetResizable(false);
    m_strip->setFixedSize(0, TKVJvLED::kSize);
    setWidget(m_strip);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TJvLEDScrollingWindow::CreateLeds(int count)
{
    for (int i = 0; i < count; ++i) {
        // Numbering goes on from the existing lamps: with 3 present, the next gets index 3 and
        // stands at x = 51.
        auto *led = new TKVJvLED(int(m_leds.size()), m_strip);
        led->move(int(m_leds.size()) * TKVJvLED::kSize, 0);
        // A child added to a parent that is already visible stays hidden until it is shown.
        led->show();
        connect(led, &TKVJvLED::clicked, this, &TJvLEDScrollingWindow::ledClicked);
        m_leds.append(led);
    }
    m_strip->setFixedSize(int(m_leds.size()) * TKVJvLED::kSize, TKVJvLED::kSize);
}

void TJvLEDScrollingWindow::clearLeds()
{
    // The lamps are deleted at once, so pointers obtained from led() end here, and the next lamp
    // starts at index 0 again.
    qDeleteAll(m_leds);
    m_leds.clear();
    m_strip->setFixedSize(0, TKVJvLED::kSize);
}

void TJvLEDScrollingWindow::showResult(int index, bool right)
{
    // led() gives null for an index outside the strip, and such a result is ignored.
    TKVJvLED *indicator = led(index);
    if (!indicator)
        return;
    indicator->setColorOn(right ? TKVJvLED::kGreen : TKVJvLED::kRed);
    indicator->setStatus(true);
    ensureWidgetVisible(indicator);
}

QSize TJvLEDScrollingWindow::sizeHint() const
{
    return {m_strip->width(), minimumSizeHint().height()};
}

QSize TJvLEDScrollingWindow::minimumSizeHint() const
{
    // Room for the scroll bar, so that a long strip never hides its indicators under it.
    return {TKVJvLED::kSize, TKVJvLED::kSize + horizontalScrollBar()->sizeHint().height()};
}

}  // namespace ui
