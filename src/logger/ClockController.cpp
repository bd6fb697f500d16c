/*
 * Carries out the two clock buttons against the selected node and reports through Dialogs messages
 * and blink/monitoring signals. A read goes through its checks in order: no selection, a site, a
 * stopped server, then an unconnected slot. Only after all of them does readConnected call
 * TCP_TimeRead and show the reply line. A set requires a positive, in-range and connected slot,
 * points replies at the current tab and then calls TCP_TimeSetting.
 */
#include "logger/ClockController.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "logger/ClockCommands.h"

#include <QLoggingCategory>
#include <exception>

namespace lgx::logger {

namespace {
// This category has the same name as the one in ClockCommands, so both files log under
// "lgx.logger.clock".
Q_LOGGING_CATEGORY(lcClockButtons, "lgx.logger.clock")

void say(const QString& text) {
    common::Dialogs::current().message(text);
}
} // namespace

ClockController::ClockController(app::RunState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

ClockController::ReadOutcome ClockController::readSelected(int selectedIndex, bool hasChildren,
                                                           bool serverRunning) {
    if (selectedIndex < 0) return ReadOutcome::Nothing;
    // Start_flg runs before the children check, so selecting a site still triggers it even though
    // nothing is read.
    m_state.Start_flg();
    if (hasChildren) return ReadOutcome::Nothing;
    if (!serverRunning) {
        say(QStringLiteral("서버를 먼저 실행하세요."));
        return ReadOutcome::ServerStopped;
    }
    // blinkStart is emitted only once the server is known to be running. Every later return emits
    // blinkStop.
    emit blinkStart();
    const int slot = m_state.clientSlot(selectedIndex);
    if (!m_state.slotConnected(slot)) {
        say(QStringLiteral("모뎀이 서버에 접속되지 않았습니다. 접속 후 시도하세요."));
        emit blinkStop();
        return ReadOutcome::NotConnected;
    }
    // Failed is preset, so an exception out of readConnected ends as Failed and still gets
    // blinkStop and monitoringRequested.
    ReadOutcome outcome = ReadOutcome::Failed;
    try {
        outcome = readConnected(selectedIndex, slot);
    } catch (const std::exception& e) {
        qCWarning(lcClockButtons) << "clock read failed:" << e.what();
    }
    emit blinkStop();
    emit monitoringRequested();
    return outcome;
}

ClockController::ReadOutcome ClockController::readConnected(int selectedIndex, int slot) {
    m_state.exchange.KVXWriteMode = false;
    m_state.clients.ClientBuff[slot].clear();
    if (TCP_TimeRead(m_state, selectedIndex, true)) {
        // The message shows the raw reply line that TCP_TimeRead left in ClientBuff.
        say(m_state.clients.ClientBuff[slot]);
        return ReadOutcome::Read;
    }
    say(QStringLiteral("Time read - Fail"));
    return ReadOutcome::Failed;
}

bool ClockController::setSelected(int selectedIndex, int currentTab) {
    const int slot = m_state.clientSlot(selectedIndex);
    // Slot 0 is refused here with no message, even when it is in range.
    if (slot <= 0 || !app::RunState::slotInRange(slot)) return false;
    if (!m_state.clients.Client_Connect_flg[slot]) {
        say(QStringLiteral("모뎀이 접속되지 않았습니다."));
        return false;
    }
    m_state.Start_flg();
    // RxTypeIndex is set before the send so that the set's replies are routed to the current tab.
    m_state.exchange.RxTypeIndex = currentTab;
    return TCP_TimeSetting(m_state, selectedIndex, true);
}

} // namespace lgx::logger
