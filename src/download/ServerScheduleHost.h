#pragma once
#include "download/Schedule.h"

#include <functional>

namespace lgx::app {
class RunState;
}
namespace lgx::link {
class LoggerServer;
}

namespace lgx::download {

// The schedule's host over the logger server and the run state. The local address (the IP box in
// the window, a fixed address in the collector) and the logger port texts come from callables, so
// no widget is needed here.
class ServerScheduleHost : public ScheduleHost {
public:
    using Address = std::function<QString()>;
    using PortTexts = std::function<QStringList()>;

    ServerScheduleHost(app::RunState& state, link::LoggerServer& server, Address address,
                       PortTexts loggerPorts);

    bool serverRunning() override;
    void ServerClose() override;
    Restart restartServer() override;
    void startServer() override;
    std::vector<ScheduleNode> nodes() override;
    void clearStopFlags() override;
    void requestWaitStop() override;

private:
    app::RunState& m_state;
    link::LoggerServer& m_server;
    Address m_address;
    PortTexts m_loggerPorts;
};

} // namespace lgx::download
