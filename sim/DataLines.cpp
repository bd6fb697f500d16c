#include "sim/DataLines.h"

#include <cmath>

namespace lgx::sim {

QStringList DataLines::generate(const DataLineShape& shape) {
    QStringList lines;
    lines.reserve(qMax(0, shape.count));
    for (int i = 0; i < shape.count; ++i)
        lines << line(shape.first.addSecs(qint64(i) * shape.intervalSeconds), shape.channels, i,
                      shape.seed);
    return lines;
}

QString DataLines::line(const QDateTime& time, int channels, int index, int seed) {
    QString text = time.toString(QStringLiteral("yy-MM-dd,hh:mm:ss"));
    for (int c = 0; c < channels; ++c)
        text += QLatin1Char(',') + value(c, index, seed);
    return text;
}

QString DataLines::value(int channel, int index, int seed) {
    // A slow wave per channel: plausible readings that differ from line to line and keep the width.
    const double v =
        100.0 * (channel % 50 + 1) + 25.0 * std::sin(0.05 * index + 0.7 * channel + seed);
    return QString::asprintf("%+09.3f", v);
}

} // namespace lgx::sim
