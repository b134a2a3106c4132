#pragma once

#include "admin/core/ItemAnalysis.h"

#include <QChartView>

class QGraphicsSimpleTextItem;
#include <QPointF>
#include <QVector>

// The histogram of the percentage right, in 10 % bins.
class HistogramView : public QChartView
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);
    void showSummary(const TestSummary &summary);

protected:
    // The titles follow the texts in force when the chart shows: the language file is applied
    // after the windows are made.
    void showEvent(QShowEvent *event) override;

private:
    void applyTitles();
};

// Facility against discrimination, a point per item with a defined discrimination; hovering a
// point writes the item's number beside it.
class ItemScatterView : public QChartView
{
    Q_OBJECT
public:
    explicit ItemScatterView(QWidget *parent = nullptr);
    void showItems(const QVector<ItemStats> &items);

    // The numbers of the items whose points lie under a position of the view (items may
    // share a point).
    QList<int> itemsAt(const QPoint &viewPosition) const;
    // Where an item's point is drawn in the view.
    QPoint viewPosition(const QPointF &value) const;
    // The text the last hover showed ("№ 7", "№ 3, 7"), empty off the points; for the tests.
    const QString &hoverText() const { return m_hoverText; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    // As the histogram's.
    void showEvent(QShowEvent *event) override;

private:
    void applyTitles();

    QVector<QPair<QPointF, int>> m_points;
    QString m_hoverText;
    QGraphicsSimpleTextItem *m_callout = nullptr;  // the hovered number, owned by the chart
};
