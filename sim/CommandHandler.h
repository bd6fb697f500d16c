#pragma once
#include <QStringList>
#include <optional>

namespace lgx::sim {

class LoggerDevice;

// One family of commands the equipment understands. The device offers each received line to its
// handlers in turn; the first that owns the line answers it. A KVX converter behind an NXL-CAN
// logger
// ("#Power", "#scan", "#kvx_read", "#kvx_write" ...) is added as one more handler
// (LoggerDevice::addHandler), without touching the logger's own families.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    // The reply lines (possibly none) when the line belongs to this family; nullopt passes it on.
    virtual std::optional<QStringList> handle(const QString& line, LoggerDevice& device) = 0;
};

} // namespace lgx::sim
