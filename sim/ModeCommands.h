#pragma once
#include "sim/CommandHandler.h"

namespace lgx::sim {

// Terminal mode ("#M" + id + " T O" / " T C"), the text-mode switch "mode /t" and "#RESET" + id.
class ModeCommands : public CommandHandler {
public:
    std::optional<QStringList> handle(const QString& line, LoggerDevice& device) override;

    static QString terminalOpenReply() { return QStringLiteral("TERMINAL MODE OPEN"); }
    // Leaving terminal mode puts the logger back in function mode; the program tests for "UNC".
    static QString terminalCloseReply() { return QStringLiteral("FUNCTION MODE"); }
    static QString textModeReply() { return QStringLiteral("TEXT MODE FULL"); }
    static QString resetReply() { return QStringLiteral("SYSTEM RESET"); }
};

} // namespace lgx::sim
