/*
 * Shows two columns of labels and lets the learner join them into pairs with mouse clicks.
 * Releasing the mouse on a label reaches the board through an event filter, which passes the
 * label's row to the click handler of its side. Each side remembers one selected row, and once
 * both are set the pair is stored and the selection cleared. Pairs hold row indexes into the
 * current label and text lists, so replacing the items resets all of this state together. Painting
 * and the text export read the same pairs.
 */
#include "tester/MatchingBoard.h"

#include "common/Cp1251.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

MatchingBoard::MatchingBoard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelSop"));
}

void MatchingBoard::setItems(const QByteArrayList &left, const QByteArrayList &right)
{
    qDeleteAll(m_left);
    qDeleteAll(m_right);
    m_left.clear();
    m_right.clear();
    m_leftTexts = left;
    m_rightTexts = right;
    for (int i = 0; i < left.size(); ++i)
        m_left.append(makeLabel(left[i], i));
    // The row given to each label is its index in its own list; clicks and pairs identify an item
    // by that number.
    for (int i = 0; i < right.size(); ++i)
        m_right.append(makeLabel(right[i], i));
    // The shorter side limits how many pairs can exist: 4 left and 3 right items give 3 slots,
    // each {-1, -1} until filled.
    m_pairs = QVector<QPair<int, int>>(qMin(left.size(), right.size()), {-1, -1});
    m_selectedLeft = m_selectedRight = -1;
    setMinimumHeight(kRowHeight * int(qMax(left.size(), right.size())));
    placeLabels();
    updateGeometry();
    update();
}

void MatchingBoard::setColors(const QColor &button, const QColor &hot, const QColor &frame)
{
    m_button = button;
    m_hot = hot;
    m_frame = frame;
    for (QLabel *label : m_left + m_right)
        highlight(label, false);
    update();
}

QLabel *MatchingBoard::makeLabel(const QByteArray &text, int row)
{
    auto *label = new QLabel(cp1251::toUnicode(text), this);
    label->setProperty("row", row);
    // Without its own background fill the label would not show the Window colour that highlight()
    // sets.
    label->setAutoFillBackground(true);
    label->setCursor(Qt::PointingHandCursor);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setFixedHeight(kRowHeight - 2);
    label->installEventFilter(this);
    highlight(label, false);
    label->show();
    return label;
}

void MatchingBoard::placeLabels()
{
    const int half = width() / 2;
    // At a width of 400, half is 200, so the left labels span 185 pixels and the right ones start
    // at 215, leaving a 30 pixel gap for the lines. The minimum of 20 keeps labels from vanishing
    // on a narrow board.
    const int labelWidth = qMax(20, half - 15);
    for (int i = 0; i < m_left.size(); ++i)
        m_left[i]->setGeometry(0, kRowHeight * i, labelWidth, kRowHeight - 2);
    for (int i = 0; i < m_right.size(); ++i)
        m_right[i]->setGeometry(half + 15, kRowHeight * i, qMax(20, width() - half - 15), kRowHeight - 2);
}

void MatchingBoard::highlight(QLabel *label, bool on)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, on ? m_hot : m_button);
    label->setPalette(palette);
}

void MatchingBoard::clickLeft(int index)
{
    if (index < 0 || index >= m_left.size())
        return;
    if (m_selectedLeft >= 0)
        highlight(m_left[m_selectedLeft], false);
    m_selectedLeft = index;
    highlight(m_left[index], true);
    if (m_selectedRight >= 0)
        pairSelected();
}

void MatchingBoard::clickRight(int index)
{
    if (index < 0 || index >= m_right.size())
        return;
    if (m_selectedRight >= 0)
        highlight(m_right[m_selectedRight], false);
    m_selectedRight = index;
    highlight(m_right[index], true);
    if (m_selectedLeft >= 0)
        pairSelected();
}

// Needs both selections set, which the click handlers check first.
void MatchingBoard::pairSelected()
{
    highlight(m_left[m_selectedLeft], false);
    highlight(m_right[m_selectedRight], false);
    // Both items must leave their old pairs first. With {0, 1} and {1, 0} stored, joining left 0
    // to right 0 empties both slots, then fills the first with {0, 0}. This also guarantees a free
    // slot, since the remaining pairs use neither item.
    for (auto &pair : m_pairs) {
        if (pair.first == m_selectedLeft || pair.second == m_selectedRight)
            pair = {-1, -1};
    }
    for (auto &pair : m_pairs) {
        if (pair.first < 0 && pair.second < 0) {
            pair = {m_selectedLeft, m_selectedRight};
            break;
        }
    }
    m_selectedLeft = m_selectedRight = -1;
    update();
}

QVector<QPair<QByteArray, QByteArray>> MatchingBoard::pairTexts() const
{
    QVector<QPair<QByteArray, QByteArray>> texts;
    for (const auto &pair : m_pairs) {
        if (pair.first >= 0 && pair.second >= 0)
            texts.append({m_leftTexts[pair.first], m_rightTexts[pair.second]});
    }
    return texts;
}

QSize MatchingBoard::sizeHint() const
{
    return {400, kRowHeight * int(qMax(m_left.size(), m_right.size()))};
}

void MatchingBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_frame, 2));
    for (const auto &pair : m_pairs) {
        if (pair.first < 0 || pair.second < 0)
            continue;
        const QRect l = m_left[pair.first]->geometry();
        const QRect r = m_right[pair.second]->geometry();
        painter.drawLine(QPoint(l.right(), l.center().y()), QPoint(r.left(), r.center().y()));
    }
}

void MatchingBoard::resizeEvent(QResizeEvent *)
{
    placeLabels();
}

bool MatchingBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *label = qobject_cast<QLabel *>(watched);
        // A null label gives -1 and is in neither list, so nothing is clicked.
        const int row = label ? label->property("row").toInt() : -1;
        if (m_left.contains(label))
            clickLeft(row);
        else if (m_right.contains(label))
            clickRight(row);
    }
    return QWidget::eventFilter(watched, event);
}
