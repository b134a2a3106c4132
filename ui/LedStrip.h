#pragma once

#include <QColor>
#include <QScrollArea>
#include <QVector>
#include <QWidget>

namespace ui {

// One answer indicator: a round lamp, silver while unlit, in its lit colour once switched on.
class TKVJvLED : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 17;
    static inline const QColor kSilver{192, 192, 192};
    static inline const QColor kGreen{0, 255, 0};
    static inline const QColor kRed{255, 0, 0};

    explicit TKVJvLED(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QColor colorOn() const { return m_colorOn; }
    void setColorOn(const QColor &color);
    bool status() const { return m_status; }
    void setStatus(bool lit);
    // The colour drawn now.
    QColor currentColor() const { return m_status ? m_colorOn : kSilver; }

    QSize sizeHint() const override { return {kSize, kSize}; }

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    QColor m_colorOn = kGreen;
    bool m_status = false;
};

// The horizontally scrolling strip of indicators, one per asked question. A click on an
// indicator is only reported: the window decides whether it moves to that question.
class TJvLEDScrollingWindow : public QScrollArea
{
    Q_OBJECT
public:
    explicit TJvLEDScrollingWindow(QWidget *parent = nullptr);

    // Appends count indicators behind the existing ones.
    void CreateLeds(int count);
    void clearLeds();
    int count() const { return int(m_leds.size()); }
    TKVJvLED *led(int index) const { return m_leds.value(index); }
    // Lights an indicator green for an answer that earned points, red for one that did not.
    void showResult(int index, bool right);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void ledClicked(int index);

private:
    QWidget *m_strip;
    QVector<TKVJvLED *> m_leds;
};

}  // namespace ui
