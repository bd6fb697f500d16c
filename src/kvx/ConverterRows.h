#pragma once
#include "link/CommandSpec.h"

// The converter's command rows: each the line plus its step, resend, give-up and reply test, run
// by link::runTransaction. Every reply test ignores an echo of the command line.
namespace lgx::kvx::rows {

// Converter registers read for the information box (242..246, 208..239): 250 ms steps, resend
// after 8, give up after 20.
link::CommandSpec infoRead(const QString& hexId, int reg);
// Access mode read ("#kvx_Read" entering write mode, "#kvx_read" leaving it), the leave-write
// line and the password: 100 ms steps, no resend, give up after 200.
link::CommandSpec modeRead(const QString& line);
link::CommandSpec leaveWrite(const QString& hexId);
link::CommandSpec password(const QString& hexId, const QString& password);
// Power state and the logger's parameter save after a power switch: 250 ms steps.
link::CommandSpec powerState(const QString& logId, bool on);
link::CommandSpec powerConfigSave(const QString& logId);
// Bus register writes: 242/243/244/246 with 100 ms steps up to 200; 245 with 300 ms steps,
// resend after 6, give up after 15.
link::CommandSpec busWrite(const QString& hexId, int reg, const QString& value);
// The bus scan: 200 ms steps (its step text says 100), resend after 20, give up after 50.
link::CommandSpec scan(const QString& logId);
// Sensor register reads and writes, group and check writes: 100 ms, resend 20, give up 50.
link::CommandSpec sensorRead(const QString& hexId, const QString& sensor, int reg);
link::CommandSpec sensorWrite(const QString& hexId, const QString& device, int reg,
                              const QString& value);
link::CommandSpec angle(const QString& hexId, const QString& sensor);
// Converter and logger save of the settings: 100 ms steps, no resend, give up after 200.
link::CommandSpec saveAll(const QString& hexId);
link::CommandSpec configSave(const QString& hexId);

} // namespace lgx::kvx::rows
