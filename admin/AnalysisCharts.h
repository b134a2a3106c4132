#pragma once

#include "admin/core/ItemAnalysis.h"

#include <QChartView>
#include <QPointF>
#include <QVector>

// The histogram of the percentage right, in 10 % bins.
class HistogramView : public QChartView
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);
    void showSummary(const TestSummary &summary);
};

// Facility against discrimination, a point per item with a defined discrimination; hovering a
// point shows the item's number.
class ItemScatterView : public QChartView
{
    Q_OBJECT
public:
    explicit ItemScatterView(QWidget *parent = nullptr);
    void showItems(const QVector<ItemStats> &items);

    // The numbers of the items at a point of the series (items may share one).
    QList<int> itemsAt(const QPointF &point) const;
    // The text the last hover showed ("№ 7", "№ 3, 7"), for the tests.
    const QString &hoverText() const { return m_hoverText; }
    void hoverPoint(const QPointF &point, bool entered);

private:
    QVector<QPair<QPointF, int>> m_points;
    QString m_hoverText;
};
