#pragma once
#include "app/RunParts.h"
#include "app/WaitStep.h"

#include <QObject>
#include <QString>
#include <array>

namespace lgx::app {

// The shared run state of the program, made of small parts that are public members:
//   nodes    – the node table (DeviceInfo, Selected_index)
//   clients  – the per-slot tables (ClientBuff, Client_Connect_flg, ...) and Default_Port
//   exchange – the scalars of the command exchange (Time_Out, RxTypeIndex, Result, ...)
//   panes    – the text panes received lines are routed to
//   wait     – the wait step and the stop flags (delay_stop_flg, Stop_Flag)
// plus the status bar, the event log and the year. Main thread only.
class RunState : public QObject {
    Q_OBJECT
public:
    explicit RunState(QObject* parent = nullptr);
    ~RunState() override;

    NodeTable nodes;
    SlotTable clients;
    ExchangeState exchange;
    TextPanes panes;
    WaitStep wait;

    QString NowYear;
    QString Version;
    QString LogMessage;

    // ---- client slots
    static bool slotInRange(int slot) { return SlotTable::inRange(slot); }
    // Port text of node `nodeIndex` read as decimal (0 when not a number) minus Default_Port.
    int clientSlot(int nodeIndex) const;
    int slotOfPort(int port) const { return clients.slotOfPort(port); }
    bool slotConnected(int slot) const { return clients.connected(slot); }

    // ---- wait step and stop flags (see WaitStep)
    void delay(int TickTime) { wait.delay(TickTime); }
    void Start_flg() { wait.Start_flg(); }
    void Stop_flg() { wait.Stop_flg(); }
    void endAllWaits() { wait.endAllWaits(); }
    int runningWaits() const { return wait.runningWaits(); }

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

    common::LineList* paneForRoute(int route) { return panes.forRoute(route); }

signals:
    void statusChanged(int panel, const QString& text);
    void stopRequested();

private:
    std::array<QString, 5> m_status;
};

} // namespace lgx::app
