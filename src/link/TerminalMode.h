#pragma once
#include "link/CommandSpec.h"

namespace lgx::app {
class RunState;
}

namespace lgx::link {

// The terminal-mode rows: "#M" + id + " T O" (reply containing "MINAL") and "#M" + id + " T C"
// (reply containing "UNC", not required), both step 200 ms, resend after 5, give up after 10.
CommandSpec terminalOpenCommand(const QString& logId);
CommandSpec terminalCloseCommand(const QString& logId);

// Switches the logger of node `nodeIndex` into terminal mode. True when it answered; without a
// live connection false at once; on no answer, with `messages`, "Terminal Mode Error". Keeps
// RxTypeIndex and pauses 300 ms before returning.
bool TCP_Terminal_Mode_Open(app::RunState& state, int nodeIndex, bool messages);
// Switches it out of terminal mode; the logger need not answer. Always true, after 300 ms.
bool TCP_Terminal_Mode_Close(app::RunState& state, int nodeIndex, bool messages);

} // namespace lgx::link
