#pragma once
#include "kvx/ChartCurves.h"

#include <QObject>

class QChartView;
class QTableWidget;
class QValueAxis;

namespace lgx::kvx::ui {

// Draws a curve set into the profile chart or the tunnel chart and fills their value tables.
class ChartPlots : public QObject {
    Q_OBJECT
public:
    struct Targets {
        QChartView* profile;
        QTableWidget* profileTable;
        QChartView* tunnel;
        QTableWidget* tunnelX;
        QTableWidget* tunnelY;
    };
    ChartPlots(Targets targets, QObject* parent = nullptr);

    void draw(const CurveSet& set, bool legendVisible);
    void setLegendVisible(bool visible);
    // Axis ranges of the tunnel chart (for its proportions).
    double tunnelXRange() const;
    double tunnelYRange() const;

    static void prepareValueTable(QTableWidget* table);

private:
    void drawProfile(const CurveSet& set);
    void drawTunnel(const CurveSet& set);

    Targets m_t;
    QValueAxis* m_profileX;
    QValueAxis* m_profileY;
    QValueAxis* m_tunnelX;
    QValueAxis* m_tunnelY;
};

} // namespace lgx::kvx::ui
