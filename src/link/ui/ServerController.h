#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class TfLGX710_Main;
}
namespace lgx::config {
class DeviceTree;
}
namespace lgx::config::ui {
class SetupAccess;
}

namespace lgx::link {
class LoggerServer;
}
namespace lgx::journal {
class FolderLock;
}

namespace lgx::link::ui {

class ServerBox;

// Wires its server box and the connection display (tool-bar pictures, lamp, tree pictures, blink
// during a clock read) to the logger server. A stop enables the node settings box again through
// `config::ui::SetupAccess`.
class ServerController : public QObject {
    Q_OBJECT
public:
    ServerController(app::ui::TfLGX710_Main& window, ServerBox& box, config::ui::SetupAccess& setup,
                     app::RunState& state, config::DeviceTree& tree, LoggerServer& server);
    ~ServerController() override;

    std::function<void()> stopSchedule; // the stop handler also ends the schedule

    void fillIPList();
    void ServerOpen();
    void stopHandler();
    void tmrMonitoringTimer();
    void tmrConnectIngTimer();
    void showServerButtons();
    // Tool-bar pictures and lamp of the selected logger; a node without a slot changes nothing.
    void showSelectedConnection();
    // Port texts of the nodes without children, in tree order (node i uses DeviceInfo[i]).
    QStringList loggerPortTexts() const;
    // The address the server listens on (the box's choice).
    QString address() const;

private:
    app::ui::TfLGX710_Main& w; // its tool bar and timers
    ServerBox& m_box;
    config::ui::SetupAccess& m_setup;
    app::RunState& m_state;
    config::DeviceTree& m_tree;
    LoggerServer& m_server;
    // Held while this window collects the folder; a collector holding it keeps the server off.
    std::unique_ptr<journal::FolderLock> m_folderLock;
};

} // namespace lgx::link::ui
