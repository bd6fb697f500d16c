/*
 * Sends text to a client slot's connection and runs the command transaction that every logger
 * command uses. The send functions share one chain of checks: a slot that is not connected, or a
 * connection that is gone or closed, gives false with nothing written. runTransaction uses
 * sendLine and the shared run state: it resets Time_Out, counts steps in it and reads the slot's
 * buffer for the reply.
 */
#include "link/Transaction.h"

#include "app/RunState.h"
#include "common/CodePage.h"

namespace lgx::link {

using app::RunState;

bool sendBytes(RunState& state, int slot, const QByteArray& bytes) {
    if (!state.slotConnected(slot)) return false;
    // The stored connection pointer can be null even when the slot reports connected, so it is
    // checked before use.
    Transport* connection = state.clients.ClientAContext[slot].data();
    if (!connection || !connection->isOpen()) return false;
    return connection->write(bytes);
}

bool sendText(RunState& state, int slot, const QString& text) {
    return sendBytes(state, slot, common::CodePage::encode(text));
}

bool sendLine(RunState& state, int slot, const QString& line) {
    return sendText(state, slot, line + QLatin1String("\r\n"));
}

QString nodeLogId(const RunState& state, int nodeIndex) {
    // Valid indexes are 0 to kNodeCount - 1.
    if (nodeIndex < 0 || nodeIndex >= config::kNodeCount) return {};
    return state.nodes.DeviceInfo[nodeIndex].DeviceSet.LogID;
}

namespace {
bool waitEnds(const RunState& state, int slot, const CommandSpec& command) {
    return state.exchange.Time_Out > command.giveUpAfter || state.wait.delay_stop_flg ||
           (command.connectionCheck && !state.clients.Client_Connect_flg[slot]);
}
} // namespace

bool runTransaction(RunState& state, int slot, const CommandSpec& command) {
    // Checked first because Client_Connect_flg and ClientBuff are indexed by the slot.
    if (!RunState::slotInRange(slot)) return false;
    if (command.connectionCheck && !state.clients.Client_Connect_flg[slot]) return false;
    state.clients.ClientBuff[slot].clear();
    if (!sendLine(state, slot, command.line)) return false;
    state.setStatus(3, command.line);
    state.exchange.Time_Out = 0;
    bool resent = false;
    // A line that satisfies the reply test ends the running step at once; the step still counts.
    const app::WaitStep::WakeTest replied = [&] {
        return command.replyHolds(state.clients.ClientBuff[slot]);
    };
    for (;;) {
        // Time_Out counts finished steps. With resendAfter 5 and giveUpAfter 10 the line goes out
        // again after the 6th step and the wait ends after the 11th, at most 11 × 200 ms. A
        // negative resendAfter never resends.
        if (command.resendAfter >= 0 && !resent && state.exchange.Time_Out > command.resendAfter) {
            sendLine(state, slot, command.line);
            state.setStatus(3, command.line);
            resent = true;
        }
        if (waitEnds(state, slot, command)) break;
        state.wait.delay(command.stepMs, replied);
        ++state.exchange.Time_Out;
        state.setStatus(2, command.progressLabel + QString::number(state.exchange.Time_Out) +
                               command.stepText);
        // Checked after each step so a reply ends the wait without one more step.
        if (command.replyHolds(state.clients.ClientBuff[slot])) break;
    }
    return command.replyHolds(state.clients.ClientBuff[slot]);
}

} // namespace lgx::link
