#pragma once
#include "common/LineList.h"
#include "config/Setup.h"
#include "link/Transport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <vector>

class QEventLoop;

namespace lgx::app {

using config::kSlotCount;

// The shared run state of the program: the node table, the per-slot tables indexed by client slot,
// the scalars that steer the command exchange, the stop flags, the wait step and the status bar.
// Everything here is used from the main thread only.
class RunState : public QObject {
    Q_OBJECT
public:
    explicit RunState(QObject* parent = nullptr);
    ~RunState() override;

    // ---- node table
    std::array<config::Setup, config::kNodeCount> _DeviceInfo{};
    int _Selected_index = -1;

    // ---- per-slot tables (index: client slot 0..254; check with slotInRange before indexing)
    std::array<QPointer<link::Transport>, kSlotCount> _ClientAContext{};
    std::array<bool, kSlotCount> _Client_Connect_flg{};
    std::array<int, kSlotCount> _Client_Connect_Cnt{};
    std::array<int, kSlotCount> _Client_DisConnect_Cnt{};
    std::array<QString, kSlotCount> _ClientBuff{};
    std::array<qint64, kSlotCount> _FileSize{};
    std::array<qint64, kSlotCount> _FileSizeChk{};
    std::array<QString, kSlotCount> _SchDown1{};
    std::array<QString, kSlotCount> _SchDown2{};

    // ---- scalars of the command exchange
    int _Default_Port = 20000;
    int _Time_Out = 0;
    int _RxTypeIndex = 0;
    int _FsizeIndex = 0;
    bool _ConnectChange_flg = false;
    bool _Result = false;
    QString _FileNamesearch;
    QString _FileNamesearch1;
    int _ProgramCommand = 0;
    QString LogMessage;
    QString _Buff;
    QString _BuffTemp;
    std::array<QString, 50> _KVX_RX_StringArray{};
    int _KVX_RX_CNT = 0;
    bool _KVXWriteMode = false;
    bool groupListClick_flg = false;

    // ---- shell
    bool _delay_stop_flg = false;
    bool _Stop_Flag = false;
    QString _NowYear;
    QString _Version;

    // ---- text panes that received lines are routed to
    common::LineList Memo_RX_Buff{QStringLiteral("Memo_RX_Buff")};
    common::LineList mmoDown2{QStringLiteral("mmoDown2")};
    common::LineList mmoKVX_RX{QStringLiteral("mmoKVX_RX")};
    common::LineList mmoRxTemp{QStringLiteral("mmoRxTemp")};
    common::LineList Memo_RX_PROG{QStringLiteral("Memo_RX_PROG")};
    common::LineList mmoDown1{QStringLiteral("mmoDown1")};

    // ---- client slots
    static bool slotInRange(int slot) { return slot >= 0 && slot < kSlotCount; }
    // Port text of node `index` read as decimal (0 when not a number) minus _Default_Port.
    int clientSlot(int nodeIndex) const;
    int slotOfPort(int port) const { return port - _Default_Port; }
    bool slotConnected(int slot) const { return slotInRange(slot) && _Client_Connect_flg[slot]; }

    // ---- wait step and stop flags
    // Waits `TickTime` ms (through the time source) while processing events; ends at once when a
    // stop is requested. Never spins: a nested event loop sleeps until a timer or a stop wakes it.
    void delay(int TickTime);
    void Start_flg();
    void Stop_flg();
    // Ends every running wait (window closing): the flags stay set until the next Start_flg.
    void endAllWaits();
    int runningWaits() const { return int(m_waits.size()); }

    // ---- year
    void refreshNowYear(); // first two characters of the clock formatted "yy mm dd hh mm"

    // ---- status bar (five panels) and event log
    const QString& status(int panel) const { return m_status.at(panel); }
    void setStatus(int panel, const QString& text);
    // LogMessage := entry; status panel 4 := entry (when toStatus); appended to "LogFile.Log".
    void logEvent(const QString& entry, bool toStatus = true);
    // Appends LogMessage as one CR LF line in the ANSI code page to "LogFile.Log" beside the
    // program.
    void SaveLog();
    // Handler of every error no code caught: message + " - " + time to panel 4 and the log file.
    void AppException(const QString& message);

    // Routes text panes by receive-route number (1, 2, 3, 4, 11, 21); nullptr for any other value.
    common::LineList* paneForRoute(int route);

signals:
    void statusChanged(int panel, const QString& text);
    void stopRequested();

private:
    std::array<QString, 5> m_status;
    std::vector<QEventLoop*> m_waits;
};

} // namespace lgx::app
