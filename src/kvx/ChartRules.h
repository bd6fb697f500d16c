#pragma once
#include "kvx/ChartData.h"
#include "kvx/ChartSettings.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace lgx::kvx {

// "Auto": how many curves the field asks for; 0, negative numbers and text count as 1.
int autoCount(const QString& fieldText);
// Item count / n, rounded to the nearest integer with halves to even.
int autoStep(int itemCount, int n);
// The items to check: every multiple of the step and the last item; none when the step is 0.
QVector<int> autoSelection(int itemCount, const QString& fieldText);

// Reference values taken from the data line of the reference time.
struct ReferenceFill {
    QStringList x, y;     // cell texts for k = 0..Q-1 (Y only for "-D" and "-T" types)
    QString message;      // shown to the user; nothing was taken
    QString error;        // for the error handler; the cells before it were taken
    bool cleared = false; // the initial-value rows are to be emptied first
};
ReferenceFill referenceValues(const ChartData& data, const QString& referenceTime,
                              const QString& quantityText, const QString& xStartText,
                              const QString& yStartText, const QString& typeText);

// The title after a click on group `g`: up to and including the colon of the first ":G", then
// "Group" + (g + 1) + "]". A title without ":G" stays as it is.
QString groupTitle(const QString& title, int g);

// Places of the tunnel chart and its two value tables inside their frame.
struct TunnelLayout {
    QRect chart, xTable, yTable;
};
TunnelLayout tunnelLayout(int frameWidth, QRect chartArea, bool autoSize, double xRange,
                          double yRange);

} // namespace lgx::kvx
