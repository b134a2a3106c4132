/*
 * Draws the histogram and the scatter chart of the item analysis with Qt Charts. Each update
 * builds a complete new chart with its series and axes, then hands it to replaceChart, which swaps
 * it in and deletes the former one. A view shown before it got data draws an empty chart first.
 * The scatter view also keeps its points with their item numbers, which mouse moves search to fill
 * the callout, so points, callout and chart are renewed together.
 */
#include "admin/AnalysisCharts.h"
#include "admin/core/AdminMessages.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QStringList>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>

namespace {

QChart *emptyChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    return chart;
}

QValueAxis *axis(const QString &title, double min, double max, int ticks)
{
    auto *a = new QValueAxis;
    a->setTitleText(title);
    a->setRange(min, max);
    a->setTickCount(ticks);
    a->setLabelFormat(QStringLiteral("%d"));
    return a;
}

// A step of 1, 2 or 5 times a power of ten that covers `highest` in at most five intervals,
// so that every tick of a count is a whole number.
int wholeStep(int highest)
{
    // For 23 the products 5 and 10 are too small and 5 * 5 = 25 covers it, so the step is 5; for 0
    // the step is 1.
    for (int power = 1;; power *= 10)
        for (int factor : {1, 2, 5})
            if (factor * power * 5 >= highest)
                return factor * power;
}

QValueAxis *countAxis(const QString &title, int highest)
{
    // A highest count of 23 gives step 5 and 5 intervals, so the axis runs from 0 to 25 with 6
    // ticks. For 0 the minimum of one interval keeps the range from collapsing: 0 to 1.
    const int step = wholeStep(highest);
    const int intervals = std::max(1, (highest + step - 1) / step);
    return axis(title, 0, step * intervals, intervals + 1);
}

}  // namespace

void AnalysisChartView::showEvent(QShowEvent *event)
{
    // replaceChart sets the flag, so data shown before the first show event, or a chart drawn
    // earlier, isn't overwritten when the page is shown again.
    if (!m_drawn)
        drawEmpty();
    QChartView::showEvent(event);
}

void AnalysisChartView::replaceChart(QChart *chart)
{
    m_drawn = true;
    // setChart takes ownership of the new chart and releases the old one to the caller, so it has
    // to be deleted here, after the swap.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}

HistogramView::HistogramView(QWidget *parent) : AnalysisChartView(parent)
{
    setObjectName(QStringLiteral("HistogramChart"));
    setRenderHint(QPainter::Antialiasing);
}

void HistogramView::showSummary(const TestSummary &summary)
{
    QChart *chart = emptyChart(admin::adminText("sChartResults"));
    auto *set = new QBarSet(admin::adminText("sChartAttempts"));
    QStringList bins;
    int highest = 0;
    for (int bin = 0; bin < TestSummary::kBins; ++bin) {
        const int count = summary.histogram[size_t(bin)];
        *set << count;
        highest = std::max(highest, count);
        // A bar is labelled with the lower edge of its bin: bin 3 reads "30".
        bins << QString::number(bin * 10);
    }
    set->setColor(QColor(0x4F, 0x81, 0xBD));
    auto *series = new QBarSeries;
    series->setBarWidth(0.95);
    series->append(set);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->setCategories(bins);
    x->setTitleText(admin::adminText("sChartPercent"));
    chart->addAxis(x, Qt::AlignBottom);
    // The series and the axis must both belong to the chart before they can be attached.
    series->attachAxis(x);
    QValueAxis *y = countAxis(admin::adminText("sChartAttempts"), highest);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    replaceChart(chart);
}

ItemScatterView::ItemScatterView(QWidget *parent) : AnalysisChartView(parent)
{
    setObjectName(QStringLiteral("ScatterChart"));
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
}

void ItemScatterView::showItems(const QVector<ItemStats> &items)
{
    QChart *chart = emptyChart(admin::adminText("sChartItems"));
    auto *series = new QScatterSeries;
    series->setMarkerSize(9);
    series->setColor(QColor(0xC0, 0x50, 0x4D));
    m_points.clear();
    for (const ItemStats &item : items) {
        // An item without a discrimination has no place on the y axis; it is left out of m_points
        // too, so hovering finds just what is drawn.
        if (!item.discrimination)
            continue;
        const QPointF point(item.facility, *item.discrimination);
        series->append(point);
        m_points.append({point, item.number});
    }
    chart->addSeries(series);
    // Every 20 %: the label "100" must fit beside its neighbours in a narrow chart.
    QValueAxis *x = axis(admin::adminText("sItemFacility"), 0, 100, 6);
    QValueAxis *y = axis(admin::adminText("sItemDiscrimination"), -100, 100, 9);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // The callout is a child of the chart and dies with it, so each new chart needs its own and
    // the pointer must be renewed here.
    m_callout = new QGraphicsSimpleTextItem(chart);
    QFont font = m_callout->font();
    font.setBold(true);
    m_callout->setFont(font);
    m_callout->setZValue(10);
    m_callout->hide();
    // Otherwise hovering the same item in the new chart would look unchanged to mouseMoveEvent,
    // and the new callout would stay hidden.
    m_hoverText.clear();
    replaceChart(chart);
}

QPoint ItemScatterView::viewPosition(const QPointF &value) const
{
    return mapFromScene(chart()->mapToPosition(value, chart()->series().value(0)));
}

QList<int> ItemScatterView::itemsAt(const QPoint &viewPosition) const
{
    constexpr int kReach = 6;  // pixels: about the marker's radius
    QList<int> numbers;
    // The distance is the sum of both offsets: 3 and 3 pixels is a hit, 4 and 3 is a miss.
    for (const auto &[value, number] : m_points)
        if ((this->viewPosition(value) - viewPosition).manhattanLength() <= kReach)
            numbers.append(number);
    return numbers;
}

// The series' own hover signal needs an active window and fires only on the marker's exact
// shape; finding the points under the mouse here works everywhere and can be tested. The
// number is written beside the point, in the chart, where no tooltip delay or window focus
// can hide it.
void ItemScatterView::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QList<int> numbers = itemsAt(event->position().toPoint());
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    const QString text = numbers.isEmpty() ? QString() : QStringLiteral("№ ") + texts.join(QStringLiteral(", "));
    // While the same points stay under the mouse the callout keeps its first position instead of
    // following each move.
    if (text == m_hoverText)
        return;
    m_hoverText = text;
    m_callout->setText(text);
    m_callout->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        // The callout is positioned in the chart's coordinates, so the mouse position goes from
        // view to scene to chart.
        const QPointF atPoint = chart()->mapFromScene(mapToScene(event->position().toPoint()));
        m_callout->setPos(atPoint + QPointF(8, -20));
    }
}
