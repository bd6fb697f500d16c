#pragma once
#include <QObject>

namespace lgx::app {
class RunState;
}

namespace lgx::logger {

// What the two clock buttons do, without widgets: the tool-bar read ("로거시간") and the PROG tab
// set ("시간설정"). The GUI passes the facts it holds (selection, children, server state) and
// attaches its timers to the signals.
class ClockController : public QObject {
    Q_OBJECT
public:
    enum class ReadOutcome {
        Nothing,       // no node selected, or a site selected
        ServerStopped, // "서버를 먼저 실행하세요."
        NotConnected, // "모뎀이 서버에 접속되지 않았습니다. 접속 후 시도하세요."
        Read,         // the reply line was shown
        Failed,       // "Time read - Fail"
    };

    explicit ClockController(app::RunState& state, QObject* parent = nullptr);

    // Tool-bar read of the selected logger's clock; messages through Dialogs::current().
    ReadOutcome readSelected(int selectedIndex, bool hasChildren, bool serverRunning);
    // PROG tab set of the selected logger's clock; replies go to the tab at `currentTab`.
    // True when the logger confirmed it.
    bool setSelected(int selectedIndex, int currentTab);

signals:
    void blinkStart();          // start tmrConnectIng
    void blinkStop();           // stop tmrConnectIng
    void monitoringRequested(); // (re)start tmrMonitoring after a read

private:
    ReadOutcome readConnected(int selectedIndex, int slot);

    app::RunState& m_state;
};

} // namespace lgx::logger
