/*
 * Turns the reply lines of a bus scan into a list of unique sensor addresses. Only lines with a
 * comma that are not echoes are used. Items that are no sensor ID, repeats and IDs past the
 * table's row count are dropped and counted.
 */
#include "kvx/ScanParser.h"

#include "kvx/ConverterLines.h"
#include "kvx/SensorTable.h"

#include <QRegularExpression>
#include <QSet>

namespace lgx::kvx {

ScanIds parseScanReply(const QStringList& lines) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList carrying;
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char(',')) && !isEcho(line)) carrying << line;
    }
    ScanIds result;
    QSet<QString> seen;
    const QStringList items = carrying.join(QLatin1Char(',')).split(separators, Qt::SkipEmptyParts);
    for (const QString& item : items) {
        if (item.contains(QLatin1Char('_'))) continue;
        const std::optional<int> id = parseSensorId(item);
        if (!id) {
            result.rejected << item;
            continue;
        }
        const QString address = sensorAddress(*id);
        // Repeats are compared after sensorAddress, so two spellings that give the same address
        // count as one sensor. A repeat is counted before the limit check, so it never adds to
        // beyondLimit.
        if (seen.contains(address)) {
            ++result.repeats;
            continue;
        }
        seen.insert(address);
        if (result.ids.size() >= SensorTable::kRows) {
            ++result.beyondLimit;
            continue;
        }
        result.ids << address;
    }
    return result;
}

} // namespace lgx::kvx
