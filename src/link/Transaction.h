#pragma once
#include "link/CommandSpec.h"

#include <QString>

namespace lgx::app {
class RunState;
}

namespace lgx::link {

// Writes `text` unchanged (its line end included) to ClientAContext[slot], in the PC's ANSI code
// page. False, with nothing written, when the slot is outside 0..254, not connected, or its
// connection is gone or closed.
bool sendText(app::RunState& state, int slot, const QString& text);
// The same for bytes already in the code page.
bool sendBytes(app::RunState& state, int slot, const QByteArray& bytes);
// sendText of `line` + CR LF.
bool sendLine(app::RunState& state, int slot, const QString& line);

// The logger id ("LogID") of node `nodeIndex`, empty for an index outside the table.
QString nodeLogId(const app::RunState& state, int nodeIndex);

// The one command transaction every logger command runs: clear the slot's buffer, send the line
// (status panel 3), then wait step by step (status panel 2) until the reply test holds for the
// slot's last line, sending once more past resendAfter and giving up past giveUpAfter, at a stop
// request or (with the connection check) when the connection is lost. The result is the reply
// test after the loop, so a reply that came during the last step counts. A first send that
// cannot go out fails at once: there is nothing to wait for.
bool runTransaction(app::RunState& state, int slot, const CommandSpec& command);

} // namespace lgx::link
