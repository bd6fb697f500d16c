#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class TfLGX710_Main;
}
namespace lgx::config {
class DeviceTree;
}

namespace lgx::link {
class LoggerServer;
}

namespace lgx::link::ui {

// Wires the server box, the port choices and the connection display (tool-bar pictures, lamp,
// tree pictures, blink during a clock read) to the logger server.
class ServerController : public QObject {
    Q_OBJECT
public:
    ServerController(app::ui::TfLGX710_Main& window, app::RunState& state, config::DeviceTree& tree,
                     LoggerServer& server);

    std::function<void()> stopSchedule; // the stop handler also ends the schedule

    void fillIPList();
    void ServerOpen();
    void stopHandler();
    void SpeedButton1Click();
    void cbbTCPPortNoChange(const QString& text);
    void tmrMonitoringTimer();
    void tmrConnectIngTimer();
    void showServerButtons();
    // Tool-bar pictures and lamp of the selected logger; a node without a slot changes nothing.
    void showSelectedConnection();
    // Port texts of the nodes without children, in tree order (node i uses DeviceInfo[i]).
    QStringList loggerPortTexts() const;

private:
    app::ui::TfLGX710_Main& w;
    app::RunState& m_state;
    config::DeviceTree& m_tree;
    LoggerServer& m_server;
    bool m_justRefreshed = false;
};

} // namespace lgx::link::ui
