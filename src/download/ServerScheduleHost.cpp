/*
 * Adapts the schedule's host interface onto the logger server and the run state. Each override
 * forwards to one call, and the address and port texts are fetched through the stored callables
 * when they are used, so a changed IP box counts from the next start or restart.
 */
#include "download/ServerScheduleHost.h"

#include "app/RunState.h"
#include "link/LoggerServer.h"

namespace lgx::download {

ServerScheduleHost::ServerScheduleHost(app::RunState& state, link::LoggerServer& server,
                                       Address address, PortTexts loggerPorts)
    : m_state(state), m_server(server), m_address(std::move(address)),
      m_loggerPorts(std::move(loggerPorts)) {}

bool ServerScheduleHost::serverRunning() {
    return m_server.isRunning();
}

void ServerScheduleHost::ServerClose() {
    m_server.ServerClose(m_loggerPorts());
}

// An empty address gives NoAddress without touching the server; otherwise the listen result maps
// to Started or Failed.
ScheduleHost::Restart ServerScheduleHost::restartServer() {
    const QString address = m_address();
    if (address.isEmpty()) return Restart::NoAddress;
    return m_server.startListening(address) ? Restart::Started : Restart::Failed;
}

void ServerScheduleHost::startServer() {
    const QString address = m_address();
    if (!address.isEmpty()) m_server.startListening(address);
}

std::vector<ScheduleNode> ServerScheduleHost::nodes() {
    return ScheduleNode::table(
        m_state.nodes.DeviceInfo, [this](int index) { return m_state.clientSlot(index); },
        [this](int slot) { return m_state.slotConnected(slot); });
}

void ServerScheduleHost::clearStopFlags() {
    m_state.Start_flg();
}

void ServerScheduleHost::requestWaitStop() {
    m_state.wait.delay_stop_flg = true;
}

} // namespace lgx::download
