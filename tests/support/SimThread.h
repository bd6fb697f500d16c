#pragma once
#include "support/SimulatedLogger.h"

#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace lgx::test {

// Simulated loggers served by a thread of their own, as field loggers are by their own hardware:
// the program's thread then does only the program's work, which benches measure. The loggers are
// made, touched and destroyed only in that thread, through `run`.
class SimThread {
public:
    SimThread();
    ~SimThread();
    SimThread(const SimThread&) = delete;
    SimThread& operator=(const SimThread&) = delete;

    // Runs `work` in the simulator thread and returns when it is done.
    void run(const std::function<void()>& work);
    // A logger made in the simulator thread, `setup` run on it there before its modem dials
    // 127.0.0.1:`port` (without waiting for the connection). Touch it later only through `run`.
    SimulatedLogger& add(const QString& id, quint16 port,
                         const std::function<void(SimulatedLogger&)>& setup = {});
    // Connected modems, counted in the simulator thread.
    int connectedCount();

private:
    QThread m_thread;
    QObject* m_context = nullptr; // lives in m_thread
    std::vector<std::unique_ptr<SimulatedLogger>> m_loggers;
};

} // namespace lgx::test
