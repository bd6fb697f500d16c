#pragma once
#include "kvx/ChartData.h"
#include "kvx/ChartSettings.h"

#include <QPointF>
#include <QStringList>
#include <QVector>

namespace lgx::kvx {

enum class ChartKind { None, Profile, Tunnel };
// Exactly "KVX-H" draws profiles and exactly "KVX-Tunnel" tunnel sections; any other text nothing.
ChartKind chartKindOf(const QString& sensorType);

// The value tables' number format.
QString formatChartValue(double value);

// One checked entry of the date-time list: its points (a tunnel curve starts at (0,0) for each data
// line) and, for the value tables, the date-time and values of the last data line that matched.
struct Curve {
    QString title;
    QVector<QPointF> points;
    QString rowTime;    // field 0 + "," + field 1 of that line
    QVector<double> xs; // profile: the values; tunnel: the x values
    QVector<double> ys; // tunnel only
};

struct CurveSet {
    ChartKind kind = ChartKind::None;
    int sensors = 0; // values per data line (Q, 0..255)
    QVector<Curve> curves;
    QString error; // the data line that stopped the drawing; curves before it stay
};

// Computes the curves of the checked entries in list order. S, T, Q and the offsets are the
// group's.
CurveSet buildCurves(const ChartData& data, ChartKind kind, const ChartSet& group,
                     const QStringList& checkedEntries, bool subtractOffsets);

// The drawn values as CSV: a header of "Sensor" and the curves' times, then one row per sensor
// (tunnel: "X1".."XQ", then "Y1".."YQ"), values in the tables' format. ANSI code page, CR LF.
QByteArray curvesCsv(const CurveSet& set);

} // namespace lgx::kvx
