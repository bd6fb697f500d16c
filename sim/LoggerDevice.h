#pragma once
#include "sim/CommandHandler.h"
#include "sim/LoggerClock.h"
#include "sim/LoggerFileSystem.h"
#include "sim/Measurement.h"

#include <memory>
#include <vector>

namespace lgx::sim {

// An LGX710 logger as its command lines see it: one line in, the reply lines out. No socket, no
// timer: links and behaviour scripts wrap it.
class LoggerDevice {
public:
    explicit LoggerDevice(const QString& id = QStringLiteral("00"));
    ~LoggerDevice();
    LoggerDevice(const LoggerDevice&) = delete;
    LoggerDevice& operator=(const LoggerDevice&) = delete;

    QString id() const { return m_id; }
    LoggerClock& clock() { return m_clock; }
    LoggerFileSystem& files() { return m_files; }
    // Off unless started: a logger that keeps adding data lines as its clock runs.
    Measurement& measurement() { return m_measurement; }

    bool terminalMode() const { return m_terminal; }
    void setTerminalMode(bool on) { m_terminal = on; }
    // A strict logger refuses file commands outside terminal mode; by default they always work.
    bool fileCommandsNeedTerminalMode() const { return m_strict; }
    void setFileCommandsNeedTerminalMode(bool strict) { m_strict = strict; }

    // Handlers added here are asked before the logger's own command families.
    void addHandler(std::unique_ptr<CommandHandler> handler);

    QStringList answer(const QString& line);

    // What "#RESET" does to the state: terminal mode off, back to the root folder.
    void reset();

    static QString unknownReply() { return QStringLiteral("Bad command"); }

private:
    QString m_id;
    LoggerClock m_clock;
    LoggerFileSystem m_files;
    Measurement m_measurement;
    bool m_terminal = false;
    bool m_strict = false;
    std::vector<std::unique_ptr<CommandHandler>> m_added;
    std::vector<std::unique_ptr<CommandHandler>> m_own;
};

} // namespace lgx::sim
