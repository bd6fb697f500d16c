/*
 * Draws curve sets into the profile chart and the tunnel chart and fills their value tables. The
 * constructor creates one x and one y value axis per chart and sets up the three tables with 255
 * columns. draw chooses the profile or tunnel path by the set's kind. Each drawing removes the
 * previous series, adds one line series per curve on the stored axes, fits the axes to the points,
 * and refills the tables with one row per curve.
 */
#include "kvx/ui/ChartPlots.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLegend>
#include <QLineSeries>
#include <QTableWidget>
#include <QValueAxis>

namespace lgx::kvx::ui {
namespace {

constexpr int kTableColumns = 255; // "Date Time" and sensors 1..254

QValueAxis* addAxis(QChart* chart, Qt::Alignment side) {
    auto* axis = new QValueAxis(chart);
    chart->addAxis(axis, side);
    return axis;
}

void fitAxis(QValueAxis* axis, double lo, double hi) {
    // With no points the low end stays above the high end, so the axis falls back to 0..1 and pads
    // to -0.05..1.05.
    if (lo > hi) {
        lo = 0;
        hi = 1;
    }
    // Equal ends get a pad of 1, so all values at 3 give an axis of 2..4. Otherwise 5% of the span
    // is added on each side, so 10..20 becomes 9.5..20.5.
    const double pad = hi > lo ? (hi - lo) * 0.05 : 1.0;
    axis->setRange(lo - pad, hi + pad);
}

QLineSeries* addSeries(QChart* chart, const Curve& curve, QValueAxis* x, QValueAxis* y) {
    auto* series = new QLineSeries;
    series->setName(curve.title);
    series->replace(curve.points);
    // The series is added to the chart before attachAxis, because attaching needs the series to be
    // in a chart that holds the axis.
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    QPen pen = series->pen();
    pen.setWidth(2);
    series->setPen(pen);
    return series;
}

void setCell(QTableWidget* t, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = t->item(row, column))
        item->setText(text);
    else
        t->setItem(row, column, new QTableWidgetItem(text));
}

// Rows: one per curve; column 0 the time, column k + 1 sensor k + 1 (the table ends at sensor 254).
void fillTable(QTableWidget* t, const CurveSet& set, bool ys) {
    t->setUpdatesEnabled(false);
    // Setting the row count to 0 first removes the old items, so no value of an earlier set
    // remains.
    t->setRowCount(0);
    t->setRowCount(int(set.curves.size()));
    for (int r = 0; r < set.curves.size(); ++r) {
        const Curve& c = set.curves[r];
        if (c.rowTime.isEmpty()) continue; // no data line matched the entry
        setCell(t, r, 0, c.rowTime);
        const QVector<double>& v = ys ? c.ys : c.xs;
        // At most 254 values fit after the time column; further values are dropped.
        const int last = qMin(int(v.size()), kTableColumns - 1);
        for (int k = 0; k < last; ++k)
            setCell(t, r, k + 1, formatChartValue(v[k]));
    }
    t->setUpdatesEnabled(true);
}

} // namespace

ChartPlots::ChartPlots(Targets targets, QObject* parent) : QObject(parent), m_t(targets) {
    QChart* h = m_t.profile->chart();
    h->legend()->setAlignment(Qt::AlignBottom);
    m_profileX = addAxis(h, Qt::AlignBottom);
    m_profileX->setLabelFormat(QStringLiteral("%.0f"));
    m_profileY = addAxis(h, Qt::AlignLeft);
    QChart* t = m_t.tunnel->chart();
    t->setTitle(QStringLiteral("전단면 내공변위 모니터링"));
    t->legend()->setVisible(false);
    m_tunnelX = addAxis(t, Qt::AlignBottom);
    m_tunnelY = addAxis(t, Qt::AlignLeft);
    for (QTableWidget* table : {m_t.profileTable, m_t.tunnelX, m_t.tunnelY})
        prepareValueTable(table);
}

void ChartPlots::prepareValueTable(QTableWidget* table) {
    QStringList headers{QStringLiteral("Date Time")};
    for (int c = 1; c < kTableColumns; ++c)
        headers << QStringLiteral("Data%1").arg(c);
    table->setColumnCount(kTableColumns);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setDefaultSectionSize(45);
    table->setColumnWidth(0, 100);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ChartPlots::draw(const CurveSet& set, bool legendVisible) {
    if (set.kind == ChartKind::Profile) {
        drawProfile(set);
        setLegendVisible(legendVisible);
    } else if (set.kind == ChartKind::Tunnel) {
        drawTunnel(set);
    }
}

void ChartPlots::setLegendVisible(bool visible) {
    m_t.profile->chart()->legend()->setVisible(visible);
}

void ChartPlots::drawProfile(const CurveSet& set) {
    QChart* chart = m_t.profile->chart();
    chart->removeAllSeries();
    double lo = 1, hi = -1;
    for (const Curve& c : set.curves) {
        addSeries(chart, c, m_profileX, m_profileY);
        for (const QPointF& p : c.points) {
            lo = lo > hi ? p.y() : qMin(lo, p.y());
            hi = qMax(hi, p.y());
        }
    }
    // The x axis runs from sensor 1 to the sensor count, at least 2, with 2 to 11 ticks; for
    // example, 30 sensors give 1..30 with 11 ticks.
    m_profileX->setRange(1, qMax(2, set.sensors));
    m_profileX->setTickCount(qBound(2, set.sensors, 11));
    fitAxis(m_profileY, lo, hi);
    fillTable(m_t.profileTable, set, false);
}

void ChartPlots::drawTunnel(const CurveSet& set) {
    QChart* chart = m_t.tunnel->chart();
    chart->removeAllSeries();
    // All four ends start at 0, so the origin always lies inside the tunnel axes.
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0; // every tunnel curve starts at (0, 0)
    for (const Curve& c : set.curves) {
        addSeries(chart, c, m_tunnelX, m_tunnelY);
        for (const QPointF& p : c.points) {
            xlo = qMin(xlo, p.x());
            xhi = qMax(xhi, p.x());
            ylo = qMin(ylo, p.y());
            yhi = qMax(yhi, p.y());
        }
    }
    fitAxis(m_tunnelX, xlo, xhi);
    fitAxis(m_tunnelY, ylo, yhi);
    // The x table shows the curves' xs and the y table their ys.
    fillTable(m_t.tunnelX, set, false);
    fillTable(m_t.tunnelY, set, true);
}

// The spans include the padding added by fitAxis.
double ChartPlots::tunnelXRange() const {
    return m_tunnelX->max() - m_tunnelX->min();
}

double ChartPlots::tunnelYRange() const {
    return m_tunnelY->max() - m_tunnelY->min();
}

} // namespace lgx::kvx::ui
