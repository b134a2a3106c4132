#pragma once

#include <QByteArrayList>
#include <QColor>
#include <QPair>
#include <QVector>
#include <QWidget>

class QLabel;

// The answer area of a matching question: the shuffled left and right items as clickable
// labels side by side, and a line for every pair the learner made. Clicking one label on each
// side (in either order) pairs them; pairing an item again moves its line to the new partner.
class MatchingBoard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;

    explicit MatchingBoard(QWidget *parent = nullptr);

    void setItems(const QByteArrayList &left, const QByteArrayList &right);
    void setColors(const QColor &button, const QColor &hot, const QColor &frame);

    // Slots of the pairs: min(left, right) of them, each side -1 while empty.
    const QVector<QPair<int, int>> &Pairs() const { return m_pairs; }
    // The captions of the complete pairs, in slot order.
    QVector<QPair<QByteArray, QByteArray>> pairTexts() const;

    void clickLeft(int index);
    void clickRight(int index);
    QLabel *leftLabel(int index) const { return m_left.value(index); }
    QLabel *rightLabel(int index) const { return m_right.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *makeLabel(const QByteArray &text, int row);
    void placeLabels();
    void highlight(QLabel *label, bool on);
    void pairSelected();

    QVector<QLabel *> m_left;
    QVector<QLabel *> m_right;
    QByteArrayList m_leftTexts;
    QByteArrayList m_rightTexts;
    QVector<QPair<int, int>> m_pairs;
    int m_selectedLeft = -1;
    int m_selectedRight = -1;
    QColor m_button{236, 233, 216};
    QColor m_hot{255, 200, 80};
    QColor m_frame{0, 60, 160};
};
