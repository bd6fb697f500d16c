/*
 * Turns the converter box's group list and the sensor table into logger program lines.
 * KVXProgLines refuses when no group is in use or no row is filled. Otherwise, for each group
 * shown as Normal or Mode 2, it collects that group's sensor addresses from the table and adds one
 * line per sensor for each reading word. A trailer follows that names the last sensor added.
 */
#include "kvx/ConverterProgLines.h"

#include "common/Text.h"
#include "kvx/ConverterTexts.h"

#include <algorithm>

namespace lgx::kvx {

namespace {
QStringList groupAddresses(const SensorTable& table, int group) {
    QStringList sensors;
    for (int row = 0; row < SensorTable::kRows; ++row) {
        if (!table.isFilled(row)) continue;
        // Column 1 holds the group number; an empty or non-numeric cell gives 0, which matches no
        // group.
        if (common::StrToIntDef(table.value(row, 1).value_or(QString()), 0) == group)
            sensors << table.address(row);
    }
    return sensors;
}
} // namespace

ProgLines KVXProgLines(const QString& hexId, const QList<UseGroupItem>& groups,
                       const SensorTable& table, bool twoAxes, bool mm) {
    const bool anyGroup = std::any_of(groups.begin(), groups.end(), [](const UseGroupItem& item) {
        // Any line without "Not", that is anything but "[Not Used]", counts as a group in use.
        return !item.text.contains(QLatin1String("Not"));
    });
    if (!anyGroup) return {{}, texts::kNoGroup};
    bool anySensor = false;
    for (int row = 0; row < SensorTable::kRows && !anySensor; ++row)
        anySensor = table.isFilled(row);
    if (!anySensor) return {{}, texts::kNoSensor};

    QStringList lines;
    QString last;
    const auto pass = [&](const QStringList& sensors, const QString& word) {
        for (const QString& s : sensors) {
            lines << QStringLiteral("#C") + hexId + s + QLatin1Char(' ') + word +
                         QStringLiteral(" 0s;");
            last = s;
        }
    };
    for (int i = 0; i < groups.size(); ++i) {
        const QString& item = groups[i].text;
        const bool normal = item.contains(QLatin1String("Normal"));
        // Mode 3, Mode 4 and " Mode(..)" groups give no lines.
        if (!normal && !item.contains(QLatin1String("Mode 2"))) continue;
        // List position i stands for group i + 1, so the list must be in group-number order.
        const QStringList sensors = groupAddresses(table, i + 1);
        // In mm, Normal uses kvx_pd and Mode 2 uses kvx_pld; otherwise both read the angle with
        // kvx_pa.
        if (mm)
            pass(sensors, normal ? QStringLiteral("kvx_pd") : QStringLiteral("kvx_pld"));
        else
            pass(sensors, QStringLiteral("kvx_pa"));
        if (mm && (twoAxes || item.contains(QLatin1String("[T]"))))
            pass(sensors, normal ? QStringLiteral("kvx_rd") : QStringLiteral("kvx_rld"));
        pass(sensors, QStringLiteral("kvx_te"));
    }
    // `last` is the final sensor of the last group that had sensors; when no added group had one,
    // it is empty and these lines name no sensor.
    lines << QStringLiteral("#C") + hexId + last + QStringLiteral(" kvx_te 0s;")
          << QStringLiteral("#C") + hexId + last + QStringLiteral(" kvx_pv 0s;")
          << QStringLiteral("INT 60M;") << QStringLiteral("END");
    return {lines, {}};
}

QStringList KVXProg(Converter& kvx, int nIndex, bool twoAxes, bool mm) {
    kvx.start();
    const ProgLines result = KVXProgLines(kvx.hexId(nIndex, HexRule::Table), kvx.info().clbUseGroup,
                                          kvx.table(), twoAxes, mm);
    if (!result.problem.isEmpty()) kvx.message(true, result.problem);
    return result.lines;
}

} // namespace lgx::kvx
