#pragma once

#include "results/ItemAnalysis.h"

#include <QChartView>

#include <QPointF>
#include <QVector>

class QGraphicsSimpleTextItem;

// A chart view that draws its empty chart when first shown rather than when made: the titles
// are messages, which the language file translates after the windows are made.
class AnalysisChartView : public QChartView
{
    Q_OBJECT
protected:
    using QChartView::QChartView;
    void showEvent(QShowEvent *event) override;
    virtual void drawEmpty() = 0;
    // Shows the chart in place of the one before, which is deleted.
    void replaceChart(QChart *chart);

private:
    bool m_drawn = false;
};

// The histogram of the percentage right, in 10 % bins.
class HistogramView : public AnalysisChartView
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);
    void showSummary(const TestSummary &summary);

protected:
    void drawEmpty() override { showSummary({}); }
};

// Facility against discrimination, a point per item with a defined discrimination; hovering a
// point writes the item's number beside it.
class ItemScatterView : public AnalysisChartView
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
    void drawEmpty() override { showItems({}); }
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QVector<QPair<QPointF, int>> m_points;
    QString m_hoverText;
    QGraphicsSimpleTextItem *m_callout = nullptr;  // the hovered number, owned by the chart
};
