/*
 * Holds the chart window's rules that need no widgets: how many date-time entries "Auto" checks,
 * which reference values fill the initial-value rows, the title after a group click, and where the
 * tunnel chart and its tables go.
 */
#include "kvx/ChartRules.h"

#include "common/Text.h"

#include <cmath>

namespace lgx::kvx {

int autoCount(const QString& fieldText) {
    return qMax(1, common::StrToIntDef(fieldText, 1));
}

int autoStep(int itemCount, int n) {
    if (n <= 0 || itemCount <= 0) return 0;
    const int q = itemCount / n;
    const int r = itemCount % n;
    // Ties go to the even quotient. With 4 curves, 10 items give step 2 (2.5 rounds to 2), 14
    // items give step 4 (3.5 rounds to 4), and 11 items give step 3.
    if (2 * r > n || (2 * r == n && q % 2 == 1)) return q + 1;
    return q;
}

QVector<int> autoSelection(int itemCount, const QString& fieldText) {
    QVector<int> items;
    const int step = autoStep(itemCount, autoCount(fieldText));
    // The step is 0 when the items number no more than half the curves asked for, or there are no
    // items at all.
    if (step == 0) return items;
    for (int i = 0; i < itemCount; i += step)
        items.append(i);
    // With 10 items and step 2 this checks 0, 2, 4, 6 and 8, then adds the last item, 9.
    if (items.last() != itemCount - 1) items.append(itemCount - 1);
    return items;
}

ReferenceFill referenceValues(const ChartData& data, const QString& referenceTime,
                              const QString& quantityText, const QString& xStartText,
                              const QString& yStartText, const QString& typeText) {
    ReferenceFill fill;
    const int notNumber = INT_MIN;
    const int q = common::StrToIntDef(quantityText, notNumber);
    if (q == notNumber) {
        fill.error = QStringLiteral("Quantity가 정수가 아닙니다: %1").arg(quantityText);
        return fill;
    }
    if (q == 0) {
        fill.message = QStringLiteral("Quantity is \"0\"");
        return fill;
    }
    if (data.isEmpty()) {
        fill.message = QStringLiteral("Empty RowData.");
        return fill;
    }
    // From here on the rows are emptied even when no line matches. A negative quantity empties
    // them and takes nothing.
    fill.cleared = true;
    const int s = common::StrToIntDef(xStartText, notNumber);
    const int t = common::StrToIntDef(yStartText, notNumber);
    const bool withY =
        typeText.contains(QLatin1String("-D")) || typeText.contains(QLatin1String("-T"));
    // The initial-value rows have 255 cells.
    const int count = qMin(q, kChartMaxSensors);
    for (int i = 0; i < data.lineCount(); ++i) {
        // Only the first line whose key equals the reference time is read.
        if (data.dateTimeKey(i) != referenceTime) continue;
        const QVector<QByteArrayView> f = ChartData::fields(data.lineBytes(i));
        const auto field = [&](int start, int k, QString& out) {
            // Field start + k + 1, as in the curves, since fields 0 and 1 are date and time.
            const qint64 at = qint64(start) + k + 1;
            if (start == notNumber || at < 0 || at >= f.size()) {
                fill.error =
                    QStringLiteral("%1: 필드 %2번을 읽을 수 없습니다.")
                        .arg(referenceTime)
                        .arg(start == notNumber ? QStringLiteral("?") : QString::number(at));
                return false;
            }
            out = QString::fromLatin1(f[at]);
            return true;
        };
        for (int k = 0; k < count; ++k) {
            QString x, y;
            if (!field(s, k, x)) return fill;
            fill.x << x;
            if (withY) {
                if (!field(t, k, y)) return fill;
                fill.y << y;
            }
        }
        break;
    }
    return fill;
}

QString groupTitle(const QString& title, int g) {
    const qsizetype at = title.indexOf(QLatin1String(":G"));
    if (at < 0) return title;
    return title.left(at + 1) + QStringLiteral("Group") + QString::number(g + 1) + QLatin1Char(']');
}

TunnelLayout tunnelLayout(int frameWidth, QRect chartArea, bool autoSize, double xRange,
                          double yRange) {
    const int h = chartArea.height();
    int w = h;
    // The chart stays square unless auto size scales its width by xRange / yRange. Height 400 with
    // ranges 20 and 10 gives width 800. A scaled width below 100, or of a million or more, keeps
    // the square.
    if (autoSize && yRange != 0) {
        const double proportional = std::round(h * xRange / yRange);
        if (proportional >= 100 && proportional < 1e6) w = int(proportional);
    }
    TunnelLayout l;
    l.chart = QRect(chartArea.left(), chartArea.top(), w, h);
    // The width to the right of the chart is split between the two tables, less 4 px each for the
    // gaps. Frame 1000, left 10 and chart 400 give tables of 291 px.
    const int tableWidth = int(std::round((frameWidth - w - chartArea.left()) / 2.0)) - 4;
    l.xTable = QRect(l.chart.left() + w + 3, chartArea.top(), qMax(0, tableWidth), h);
    l.yTable =
        QRect(l.xTable.left() + l.xTable.width() + 2, chartArea.top(), qMax(0, tableWidth), h);
    return l;
}

} // namespace lgx::kvx
