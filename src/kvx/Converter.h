#pragma once
#include "common/LineList.h"
#include "config/Setup.h"
#include "kvx/ConverterLines.h"
#include "kvx/SensorTable.h"
#include "link/CommandSpec.h"

#include <QList>
#include <QObject>
#include <array>

namespace lgx::app {
class RunState;
}

namespace lgx::kvx {

// One line of the group list `clbUseGroup`.
struct UseGroupItem {
    QString text; // "Group1[H] Normal Mode", "Group5[Not Used]"
    bool checked = false;
    bool operator==(const UseGroupItem&) const = default;
};

// What the converter box shows after an information read. An empty field was not read;
// cbbAutoMeasure is "ON", "OFF" or empty (the box keeps its choice).
struct ConverterInfo {
    QString edt233Baudrate;
    QString edtAutoInterval;
    QString edtCANSpeed;
    QString cbbAutoMeasure;
    QString edtAutoMeasureInt;
    QList<UseGroupItem> clbUseGroup;
};

// The KVX converter operations' shared state and their one door to the run state: the write mode
// of each logger's converter, the sensor table, the converter box, the progress bar `pgbKVX`
// (always 0..100) and the busy cursor. The operations (ConverterAccess, ConverterInfoRead,
// ConverterBus, SensorScan, ConverterGroupApply, ConverterCheckSet) take it with the node index and
// a flag allowing their message boxes, like every logger operation.
class Converter : public QObject {
    Q_OBJECT
public:
    explicit Converter(app::RunState& state, QObject* parent = nullptr);

    app::RunState& state() { return m_state; }
    SensorTable& table() { return m_table; }
    const ConverterInfo& info() const { return m_info; }
    ConverterInfo& info() { return m_info; }
    void infoUpdated() { emit infoChanged(); }

    // Write mode of the converter behind the logger on `slot`: true while it is taken to be in
    // write mode. Kept per logger, so another logger's converter is never written on its faith.
    bool writeMode(int slot) const;
    void setWriteMode(int slot, bool on);
    // Forget every logger's mode (a fresh connection, the clock tab's connect button).
    void forgetWriteModes();

    int progress() const { return m_progress; }
    void setProgress(int percent); // clamped to 0..100

    // ---- the door to the run state (the only place these operations touch it)
    int slotOf(int nodeIndex) const; // -1 when outside 0..254
    QString logId(int nodeIndex) const;
    QString hexId(int nodeIndex, HexRule rule) const { return loggerHexId(logId(nodeIndex), rule); }
    bool connected(int slot) const;
    // Runs one row on the slot; the transaction starts from an empty buffer.
    bool run(int slot, const link::CommandSpec& command);
    QString lastLine(int slot) const;
    // Sends a line that expects no reply (status panel 3 shows it).
    bool sendOnly(int slot, const QString& line);
    void start();      // clears the stop flags
    void routeToTab(); // received lines go to the tab's reply list
    void pause(int ms);
    void status(int panel, const QString& text); // masked before it is shown
    common::LineList& replies();                 // `mmoKVX_RX`
    void message(bool allowed, const QString& text);
    bool ask(const QString& text);
    // The common checks of the tab's buttons: the node's slot above 0 (else nothing, silently),
    // connected (else `notConnectedText`); then the stop flags cleared and the replies routed to
    // the tab. The slot, or -1.
    int beginButton(int nodeIndex, const QString& notConnectedText);

    // Hourglass cursor for a scope.
    class Busy {
    public:
        explicit Busy(Converter& c) : m_c(c) { m_c.setBusy(+1); }
        ~Busy() { m_c.setBusy(-1); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        Converter& m_c;
    };

signals:
    void progressChanged(int percent);
    void busyChanged(bool busy);
    void infoChanged();
    void writeModeChanged(int slot, bool on);

private:
    void setBusy(int delta);

    app::RunState& m_state;
    SensorTable m_table;
    ConverterInfo m_info;
    std::array<bool, config::kSlotCount> m_writeMode{};
    int m_progress = 0;
    int m_busy = 0;
};

} // namespace lgx::kvx
