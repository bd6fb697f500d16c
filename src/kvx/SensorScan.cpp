/*
 * Drives the sensor scan, the clearing of checked sensors and the saving of settings through the
 * Converter's command runner. The scan sends its row and takes the reply lines that follow the
 * count recorded before sending, up to the first "END" that is not an echo. It parses them with
 * parseScanReply, fills the SensorTable, and then reads registers 1..7 of each row while reporting
 * progress. Clearing and saving first make sure the converter is in write mode. Each of their
 * writes must both get a reply and not be a refusal.
 */
#include "kvx/SensorScan.h"

#include "common/LineList.h"
#include "kvx/Converter.h"
#include "kvx/ConverterAccess.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterTexts.h"
#include "link/TerminalMode.h"

#include <QLoggingCategory>
#include <cmath>

namespace lgx::kvx {

namespace {
Q_LOGGING_CATEGORY(lcScan, "lgx.kvx.scan")

constexpr int kSavePauseMs = 500;

// The reply lines of the scan: those that came after it was sent, up to its "END".
QStringList scanReplyLines(const QStringList& lines, qsizetype from) {
    QStringList reply;
    for (qsizetype i = from; i < lines.size(); ++i) {
        // An "END" line that is an echo of the sent command does not end the reply; the first
        // other one does, and it is itself left out.
        if (lines[i].contains(QLatin1String("END")) && !isEcho(lines[i])) break;
        reply << lines[i];
    }
    return reply;
}

// Reads registers 1..7 of every row; false at the first register without reply.
bool readRegisters(Converter& kvx, int slot, const QString& id, int n) {
    SensorTable& table = kvx.table();
    for (int k = 0; k < n; ++k) {
        const QString sensor = table.address(k);
        for (int r = 1; r <= 7; ++r) {
            if (!kvx.run(slot, rows::sensorRead(id, sensor, r))) {
                table.markUnread(k, r);
                return false;
            }
            table.setRegister(k, r, replyValue(kvx.lastLine(slot)));
            // For row k of n, progress is round(90·(k+1)/n) + r + 3. For example, n = 2, k = 0, r
            // = 1 gives 45 + 4 = 49, and register 7 of the last row gives 90 + 10 = 100.
            kvx.setProgress(int(std::lround(90.0 * (k + 1) / n)) + r + 3);
        }
    }
    return true;
}

} // namespace

std::optional<ScanIds> TCP_NXLSensorSCAN(Converter& kvx, int nIndex, bool nShowMsgFlg) {
    const int slot = kvx.slotOf(nIndex);
    // Terminal mode is closed before the scan, and when that close returns true the shared reply
    // list is emptied before anything is sent.
    if (link::TCP_Terminal_Mode_Close(kvx.state(), nIndex, false)) kvx.replies().clear();
    kvx.routeToTab(); // the IDs are read from the tab's reply list
    bool ended = false;
    qsizetype from = 0;
    if (slot >= 0) {
        // The reply count before sending marks where this scan's lines begin in the shared reply
        // list.
        from = kvx.replies().count();
        ended = kvx.run(slot, rows::scan(kvx.logId(nIndex)));
        if (!ended) kvx.message(nShowMsgFlg, texts::kScanFailed);
    }
    const QStringList lines = kvx.replies().lines();
    // Terminal mode is closed again whether or not the scan ended. With no slot nothing is sent,
    // ended stays false, and nullopt is returned without a message.
    link::TCP_Terminal_Mode_Close(kvx.state(), nIndex, false);
    if (!ended) return std::nullopt;
    const ScanIds ids = parseScanReply(scanReplyLines(lines, from));
    if (!ids.rejected.isEmpty() || ids.repeats || ids.beyondLimit)
        qCInfo(lcScan) << "scan reply: not IDs" << ids.rejected << "repeated" << ids.repeats
                       << "beyond 255" << ids.beyondLimit;
    return ids;
}

bool KVXSensorScan(Converter& kvx, int nIndex) {
    const int slot = kvx.beginButton(nIndex, texts::kNotConnected);
    if (slot < 0) return false;
    // The question is asked before the busy state starts. Its answer decides whether setSensor
    // keeps the register values of a row that already held the same sensor.
    const bool clearOld = kvx.ask(texts::kAskClearTable);
    Converter::Busy busy(kvx);
    kvx.setProgress(0);
    const std::optional<ScanIds> scan = TCP_NXLSensorSCAN(kvx, nIndex, false);
    if (!scan) {
        kvx.message(true, texts::kScanFailed);
        return false;
    }
    kvx.setProgress(10);
    SensorTable& table = kvx.table();
    const int n = int(scan->ids.size());
    for (int k = 0; k < n; ++k)
        table.setSensor(k, *parseSensorId(scan->ids[k]), !clearOld);
    table.clearRowsFrom(n);
    // Registers are read with the hex ID under HexRule::Number, while clearing and saving use
    // HexRule::Table.
    if (!readRegisters(kvx, slot, kvx.hexId(nIndex, HexRule::Number), n)) {
        kvx.message(true, texts::kScanFailed);
        return false;
    }
    kvx.setProgress(100);
    kvx.message(true, texts::kScanDone);
    return true;
}

bool fSettingClear(Converter& kvx, int nIndex, int nQtn, const QString& /*nIDList*/) {
    if (nIndex < 0) return false;
    if (nQtn <= 0) {
        kvx.message(true, texts::kNoSensorSelected);
        return false;
    }
    kvx.setProgress(0);
    const QString id = kvx.hexId(nIndex, HexRule::Table);
    const int slot = kvx.slotOf(nIndex);
    if (slot < 0) return false;
    // Write mode is requested only when the converter is not already recorded as being in it.
    if (!kvx.writeMode(slot) && !fKVXWriteMode(kvx, nIndex, false)) {
        kvx.message(true, texts::kClearNoWriteMode);
        return false;
    }
    // Register 3 is not in the list, so clearing leaves its value as it is.
    static const QList<std::pair<int, QString>> clearing{
        {1, QStringLiteral("0")},   {2, QStringLiteral("0")},   {4, QStringLiteral("0.0")},
        {5, QStringLiteral("0.0")}, {6, QStringLiteral("0.0")}, {7, QStringLiteral("0.0")}};
    int done = 0;
    for (const int row : kvx.table().checkedRows()) {
        for (const auto& [reg, value] : clearing) {
            if (!kvx.run(slot, rows::sensorWrite(id, kvx.table().address(row), reg, value))) {
                kvx.message(true, texts::kClearFailed);
                return false;
            }
            if (isRefusal(kvx.lastLine(slot))) {
                kvx.message(true, texts::kRefused);
                return false;
            }
        }
        // Progress counts finished rows against nQtn; for example, 2 finished rows of 4 give 50.
        kvx.setProgress(int(std::lround(100.0 * ++done / nQtn)));
    }
    kvx.message(true, texts::kClearDone);
    kvx.setProgress(0);
    return true;
}

bool KVXCheckClear(Converter& kvx, int nIndex) {
    if (kvx.beginButton(nIndex, texts::kNotConnected) < 0) return false;
    QStringList ids;
    for (const int row : kvx.table().checkedRows())
        ids << kvx.table().address(row);
    // nQtn is the number of checked rows, so with none checked fSettingClear reports that no
    // sensor is selected.
    return fSettingClear(kvx, nIndex, int(ids.size()), ids.join(QLatin1Char(',')));
}

bool KVXSensorSave(Converter& kvx, int nIndex) {
    const int slot = kvx.beginButton(nIndex, texts::kNotConnected);
    if (slot < 0) return false;
    Converter::Busy busy(kvx);
    const QString id = kvx.hexId(nIndex, HexRule::Table);
    if (!kvx.writeMode(slot) && !fKVXWriteMode(kvx, nIndex, false)) {
        kvx.message(true, texts::kSaveStepFailed);
        return false;
    }
    // A confirmed saveAll shows its own message. configSave runs either way, and a failure of
    // either step makes the result false.
    bool saved = kvx.run(slot, rows::saveAll(id)) && !isRefusal(kvx.lastLine(slot));
    if (saved) kvx.message(true, texts::kSaveAllOk);
    if (kvx.run(slot, rows::configSave(id)) && !isRefusal(kvx.lastLine(slot)))
        kvx.status(4, texts::kLoggerSaved);
    else
        saved = false;
    kvx.pause(kSavePauseMs);
    // Read mode is restored only while write mode is still recorded for the slot.
    if (kvx.writeMode(slot)) fKVXReadMode(kvx, nIndex, true);
    kvx.message(true, saved ? texts::kAllSaved : texts::kSaveStepFailed);
    return saved;
}

} // namespace lgx::kvx
