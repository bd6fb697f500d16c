#pragma once
#include "link/CommandSpec.h"

namespace lgx::app {
class RunState;
}

namespace lgx::logger {

// The clock rows: "#T" + id + " R" (reply containing "READ", no connection check) and
// "#T" + id + " W yy MM dd hh mm" (reply containing "SET", connection check); both step 100 ms,
// resend after 20, give up after 50.
link::CommandSpec timeReadCommand(const QString& logId);
link::CommandSpec timeSetCommand(const QString& logId);
// The set line carries the PC time (TimeSource::now) to the minute: "#T00 W 23 06 08 14 30".
QString timeSetLine(const QString& logId);

// Reads the clock of node `nodeIndex`: true when a "READ" reply arrived (also kept in Result);
// the reply line stays in the slot's ClientBuff. A slot outside 0..254 shows
// "모뎀이 연결되지 않았습니다." and gives false. `messages` is not used by this command.
bool TCP_TimeRead(app::RunState& state, int nodeIndex, bool messages);
// Sets the clock of node `nodeIndex` to the PC time: true when a "SET" reply arrived; with
// `messages` success shows "Time set OK". Without a live connection false, silently.
bool TCP_TimeSetting(app::RunState& state, int nodeIndex, bool messages);

} // namespace lgx::logger
