/*
 * Turns the data lines of the checked date-time entries into chart curves for one settings group,
 * and writes the drawn values out as CSV. buildCurves finds each entry's lines through
 * ChartData::linesOf and cuts each line into fields. addLine then appends that line's points, so
 * every matching line adds to the same curve, while the value tables keep only the last line. The
 * first line with too few fields ends the whole set with an error, and the curves built before it
 * are kept.
 */
#include "kvx/ChartCurves.h"

#include "common/CodePage.h"
#include "common/Text.h"

namespace lgx::kvx {
namespace {

QString tooFewFields(const QString& entry, int needed, int present) {
    return QStringLiteral("%1: 필드 %2번이 필요한데 %3개뿐입니다.")
        .arg(entry)
        .arg(needed)
        .arg(present);
}

double readValue(QByteArrayView field) {
    return common::StrToFloatDef(field, 0.0);
}

// Adds the points of one data line to `curve`; false with `error` when a field is missing.
bool addLine(const QVector<QByteArrayView>& f, ChartKind kind, const ChartSet& g, int q,
             bool offsets, Curve& curve, QString& error) {
    // Sensor k reads field start + k + 1, because fields 0 and 1 are date and time. With XStartNo
    // 2 and q 3 the fields are 3, 4 and 5, so the line needs at least 6 fields. A start below -1
    // would read before field 0. With q 0 no field is read and no check is made.
    const qint64 lastX = qint64(g.XStartNo) + q;
    const qint64 lastY = qint64(g.YStartNo) + q;
    const qint64 needed = kind == ChartKind::Tunnel ? qMax(lastX, lastY) : lastX;
    const qint64 lowest = kind == ChartKind::Tunnel ? qMin(g.XStartNo, g.YStartNo) : g.XStartNo;
    if (q > 0 && (needed >= f.size() || lowest + 1 < 0)) {
        error = tooFewFields(curve.title, int(needed), int(f.size()));
        return false;
    }
    curve.rowTime =
        QString::fromLatin1(f.value(0)) + QLatin1Char(',') + QString::fromLatin1(f.value(1));
    // xs and ys are resized again for each line, so they end up holding the values of the last
    // matching line.
    curve.xs.resize(q);
    curve.ys.resize(kind == ChartKind::Tunnel ? q : 0);
    if (kind == ChartKind::Tunnel) curve.points.append(QPointF(0, 0));
    for (int k = 0; k < q; ++k) {
        double x = readValue(f[qsizetype(g.XStartNo) + k + 1]);
        if (offsets) x -= double(g.XOffset[size_t(k)]);
        curve.xs[k] = x;
        if (kind == ChartKind::Profile) {
            curve.points.append(QPointF(k + 1, x));
            continue;
        }
        double y = readValue(f[qsizetype(g.YStartNo) + k + 1]);
        if (offsets) y -= double(g.YOffset[size_t(k)]);
        curve.ys[k] = y;
        curve.points.append(QPointF(x, y));
    }
    return true;
}

} // namespace

ChartKind chartKindOf(const QString& sensorType) {
    if (sensorType == QLatin1String("KVX-H")) return ChartKind::Profile;
    if (sensorType == QLatin1String("KVX-Tunnel")) return ChartKind::Tunnel;
    return ChartKind::None;
}

QString formatChartValue(double value) {
    return common::FormatFloat(QStringLiteral("0.0##"), value);
}

CurveSet buildCurves(const ChartData& data, ChartKind kind, const ChartSet& group,
                     const QStringList& checkedEntries, bool subtractOffsets) {
    CurveSet set;
    set.kind = kind;
    if (kind == ChartKind::None) return set;
    // The offsets hold 255 used values: a larger quantity is drawn as 255 sensors.
    set.sensors = qBound(0, int(group.Qtn), kChartMaxSensors);
    set.curves.reserve(checkedEntries.size());
    for (const QString& entry : checkedEntries) {
        Curve curve;
        curve.title = entry;
        for (int line : data.linesOf(entry)) {
            const QVector<QByteArrayView> f = ChartData::fields(data.lineBytes(line));
            // The failing entry's curve is still appended, so the points from its earlier lines
            // are drawn; addLine has already set the error.
            if (!addLine(f, kind, group, set.sensors, subtractOffsets, curve, set.error)) {
                set.curves.append(curve);
                return set;
            }
        }
        set.curves.append(curve);
    }
    return set;
}

QByteArray curvesCsv(const CurveSet& set) {
    QStringList header{QStringLiteral("Sensor")};
    for (const Curve& c : set.curves)
        header << c.title;
    QStringList rows{header.join(QLatin1Char(','))};
    const auto block = [&](const QString& prefix, bool ys) {
        for (int k = 0; k < set.sensors; ++k) {
            QStringList row{prefix + QString::number(k + 1)};
            for (const Curve& c : set.curves) {
                const QVector<double>& v = ys ? c.ys : c.xs;
                // The curve of an entry with no matching line has empty xs, so its cells stay
                // empty.
                row << (k < v.size() ? formatChartValue(v[k]) : QString());
            }
            rows << row.join(QLatin1Char(','));
        }
    };
    if (set.kind == ChartKind::Tunnel) {
        block(QStringLiteral("X"), false);
        block(QStringLiteral("Y"), true);
    } else {
        block(QString(), false);
    }
    return common::CodePage::encode(rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace lgx::kvx
