/*
 * Sends the checked rows of the sensor table to their sensors. firstBadCell checks every cell that
 * would be sent before anything is transmitted. KVXCheckSet then writes registers 1 to 7 of each
 * row in turn, translating register 2's type text into its code, and moves the progress bar after
 * each row.
 */
#include "kvx/ConverterCheckSet.h"

#include "kvx/Converter.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterTexts.h"

#include <cmath>

namespace lgx::kvx {

namespace {

// The first cell of the checked rows that cannot be sent, as the message to show.
QString firstBadCell(const SensorTable& table, const QList<int>& rows) {
    for (const int row : rows) {
        for (int reg = 1; reg <= 7; ++reg) {
            const std::optional<QString> value = table.value(row, reg);
            const int column = SensorTable::columnOfRegister(reg);
            // Only cells that hold a value are checked, matching the send loop, which skips unread
            // cells.
            if (value && !SensorTable::cellProblem(column, *value).isEmpty())
                return texts::kBadCell.arg(row + 1).arg(
                    table.headerData(column, Qt::Horizontal).toString());
        }
    }
    return {};
}
} // namespace

bool KVXCheckSet(Converter& kvx, int nIndex) {
    const int slot = kvx.beginButton(nIndex, texts::kNotConnected);
    if (slot < 0 || !kvx.ask(texts::kAskCheckSet)) return false;
    kvx.setProgress(0);
    Converter::Busy busy(kvx);
    const SensorTable& table = kvx.table();
    const QList<int> rows = table.checkedRows();
    if (const QString bad = firstBadCell(table, rows); !bad.isEmpty()) {
        kvx.message(true, bad);
        return false;
    }
    const QString id = kvx.hexId(nIndex, HexRule::Number);
    bool ok = true;
    int done = 0;
    for (const int row : rows) {
        const QString sensor = table.address(row);
        for (int reg = 1; reg <= 7; ++reg) {
            const std::optional<QString> cell = table.value(row, reg);
            if (!cell) continue; // never read: nothing known to send
            // Register 2 holds the type as text; the converter is sent its numeric code instead.
            const QString value = reg == 2 ? QString::number(SensorTable::typeCode(*cell)) : *cell;
            if (!kvx.run(slot, rows::sensorWrite(id, sensor, reg, value))) {
                kvx.message(true,
                            reg <= 3 ? texts::kModeSettingFailed : texts::kOffsetSettingFailed);
                return false;
            }
            // A refusal of registers 1 to 3 lets the remaining writes go on, while a refusal of 4
            // to 7 ends the run. A silent write of any register ends the run at once.
            if (isRefusal(kvx.lastLine(slot))) {
                if (ok) kvx.message(true, texts::kRefused); // once: every later line is refused too
                ok = false;
                if (reg >= 4) return false;
            }
        }
        // The bar moves per row: with 3 rows it reads 33, 67 and then 100. With no checked rows
        // nothing is sent and the done message still appears.
        kvx.setProgress(int(std::lround(100.0 * ++done / rows.size())));
    }
    if (ok) kvx.message(true, texts::kCheckSetDone);
    return ok;
}

} // namespace lgx::kvx
