#pragma once
#include "download/ScheduleRun.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace lgx::download {

// What the schedule asks of the rest of the program: the server, the tree and the stop flags.
class ScheduleHost {
public:
    enum class Restart { Started, NoAddress, Failed };

    virtual ~ScheduleHost() = default;
    virtual bool serverRunning() = 0;
    // The hourly close (`ServerClose`): every connection flag cleared, "서버 중지 - " logged.
    virtual void ServerClose() = 0;
    // The minute-01 restart: bindings for the IP box and the port list, start, log
    // "서버 실행 - " + time. NoAddress when the IP box is empty (the tick then ends).
    virtual Restart restartServer() = 0;
    virtual void startServer() = 0;
    // Every tree node with its slot and the slot's connection flag, in tree order.
    virtual std::vector<ScheduleNode> nodes() = 0;
    virtual void clearStopFlags() = 0;  // Start_flg
    virtual void requestWaitStop() = 0; // delay_stop_flg := true: a running wait ends
};

// The schedule: on/off with its indicator, `tmrScheduleMaster` (1 s, off during its own handler),
// the hourly server close at hh:00:00 and restart at hh:01:00, the due test and the run. A stop
// pressed while a run goes on stays a stop: the end of that tick does not switch the timer on
// again.
class Schedule : public QObject {
    Q_OBJECT
public:
    Schedule(ScheduleHost& host, LoggerFiles& files, QObject* parent = nullptr);

    bool isOn() const { return m_on; }           // the indicator turns
    bool isRunning() const { return m_running; } // inside a run
    bool timerActive() const { return m_timer.isActive(); }
    ScheduleRun& run() { return m_run; }

    // "스케줄 다운로드 실행": toggles; with the server stopped shows "서버가 중지 중입니다." only.
    void btnScheduleStartClick();
    // Stop-all and "실행중지" (their caller sets the stop flags): the timer off and the indicator
    // still; the setup group stays disabled and the KVX timer running.
    void stopAll();
    // The server was stopped: everything off, setup enabled, a running wait ends.
    void serverStopped();

    // `tmrScheduleMasterTimer`: judges every minute whose second 00 passed since the last tick.
    void tmrScheduleMasterTimer();

    static QString serverStoppedText() { return QStringLiteral("서버가 중지 중입니다."); }

signals:
    void indicatorChanged(bool animating);  // ActivityIndicator1
    void setupEnabledChanged(bool enabled); // grbSetup
    void kvxTimerChanged(bool on);          // tmrKVXCal
    void message(const QString& text);      // the operator's own click: a message box is fine
    void statusText(int panel, const QString& text);
    void failure(const QString& text); // status panel 4 and "LogFile.Log"
    void runningChanged(bool running);

private:
    void switchOn();
    void switchOff();
    // Judges one minute; false when the tick ends here (no address for the restart, or a run).
    bool judge(const QDateTime& at);
    void runDue(const DueList& due, const std::vector<ScheduleNode>& nodes);

    ScheduleHost& m_host;
    ScheduleRun m_run;
    QTimer m_timer;
    QDateTime m_previous;
    bool m_on = false;
    bool m_running = false;
    bool m_inTick = false;
};

} // namespace lgx::download
