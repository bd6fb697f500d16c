#pragma once
#include "sim/CommandHandler.h"

namespace lgx::sim {

// Program lines run from the PC: every other line starting with "#". A measurement line "#R" +
// channel code answers with a reading of that channel; any other one with "OK".
class ProgramLineCommands : public CommandHandler {
public:
    std::optional<QStringList> handle(const QString& line, LoggerDevice& device) override;
};

} // namespace lgx::sim
