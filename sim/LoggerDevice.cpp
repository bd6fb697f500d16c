#include "sim/LoggerDevice.h"

#include "sim/ClockCommands.h"
#include "sim/FileCommands.h"
#include "sim/ModeCommands.h"
#include "sim/ProgramLineCommands.h"

namespace lgx::sim {

LoggerDevice::LoggerDevice(const QString& id) : m_id(id) {
    m_own.push_back(std::make_unique<ClockCommands>());
    m_own.push_back(std::make_unique<ModeCommands>());
    m_own.push_back(std::make_unique<FileCommands>());
    m_own.push_back(std::make_unique<ProgramLineCommands>()); // last: it takes any "#" line
}

LoggerDevice::~LoggerDevice() = default;

void LoggerDevice::addHandler(std::unique_ptr<CommandHandler> handler) {
    m_added.push_back(std::move(handler));
}

QStringList LoggerDevice::answer(const QString& line) {
    // What the logger measured since it was last asked is on its card before it answers.
    // (The clock is read only when measuring: a local-time reading costs a time-zone lookup.)
    if (m_measurement.active()) m_measurement.catchUp(m_files, m_id, m_clock.now());
    for (const auto* handlers : {&m_added, &m_own}) {
        for (const auto& handler : *handlers) {
            if (std::optional<QStringList> reply = handler->handle(line, *this)) return *reply;
        }
    }
    return {unknownReply()};
}

void LoggerDevice::reset() {
    m_terminal = false;
    m_files.changeFolder(QStringLiteral("\\"));
}

} // namespace lgx::sim
