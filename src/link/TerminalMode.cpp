/*
 * Builds the terminal-mode open and close commands from two fixed rows and runs each as one
 * transaction on the client slot of a node. Open reports whether the logger answered and empties
 * the slot buffer when it did; close ignores the answer and always empties it. Both wait 300 ms
 * before returning, whether or not a line went out.
 */
#include "link/TerminalMode.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "link/TerminalCommands.h"
#include "link/Transaction.h"

namespace lgx::link {

using app::RunState;

namespace {
// Columns: connection check, step ms, resend after, give up after, reply token, progress label,
// step text.
const CommandSpec kTerminalOpen =
    CommandSpec::row(true, 200, 5, 10, QStringLiteral("MINAL"), {}, QStringLiteral("[200msec]"));
const CommandSpec kTerminalClose =
    CommandSpec::row(true, 200, 5, 10, QStringLiteral("UNC"), QStringLiteral("Try Connect "),
                     QStringLiteral("[100msec]"));
constexpr int kPauseMs = 300;

void clearBuffer(RunState& state, int slot) {
    if (RunState::slotInRange(slot)) state.clients.ClientBuff[slot].clear();
}
} // namespace

CommandSpec terminalOpenCommand(const QString& logId) {
    // The open row carries no progress label; each call sets it to the line plus " - ", so status
    // panel 2 shows the line, the step count and "[200msec]".
    CommandSpec command = kTerminalOpen.withLine(TerminalCommands::terminalModeOpen(logId));
    command.progressLabel = command.line + QLatin1String(" - ");
    return command;
}

CommandSpec terminalCloseCommand(const QString& logId) {
    return kTerminalClose.withLine(TerminalCommands::terminalModeClose(logId));
}

bool TCP_Terminal_Mode_Open(RunState& state, int nodeIndex, bool messages) {
    const int route = state.exchange.RxTypeIndex;
    const int slot = state.clientSlot(nodeIndex);
    bool entered = false;
    // Without a live connection nothing is sent and the result stays false, but the route is still
    // put back and the pause still taken.
    if (state.slotConnected(slot)) {
        entered = runTransaction(state, slot, terminalOpenCommand(nodeLogId(state, nodeIndex)));
        if (entered)
            clearBuffer(state, slot);
        else if (messages)
            common::Dialogs::current().message(QStringLiteral("Terminal Mode Error"));
    }
    // Puts back the RxTypeIndex read at entry, whatever changed it during the transaction.
    state.exchange.RxTypeIndex = route;
    state.delay(kPauseMs);
    return entered;
}

bool TCP_Terminal_Mode_Close(RunState& state, int nodeIndex, bool /*messages*/) {
    const int slot = state.clientSlot(nodeIndex);
    if (state.slotConnected(slot))
        runTransaction(state, slot, terminalCloseCommand(nodeLogId(state, nodeIndex)));
    // Runs even when no line could be sent; clearBuffer skips a slot outside the valid range.
    clearBuffer(state, slot);
    state.delay(kPauseMs);
    return true;
}

} // namespace lgx::link
