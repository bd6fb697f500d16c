/*
 * Runs simulated loggers on a thread of their own. Every action on them is handed to a context
 * object living in that thread and waited for, so creating, dialling, counting and destroying them
 * never races the test's thread.
 */
#include "support/SimThread.h"

namespace lgx::test {

SimThread::SimThread() {
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

SimThread::~SimThread() {
    // The loggers are destroyed in the simulator thread before its loop quits, because a blocking
    // run after quit would never return.
    run([this] { m_loggers.clear(); });
    m_thread.quit();
    m_thread.wait();
}

void SimThread::run(const std::function<void()>& work) {
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

SimulatedLogger& SimThread::add(const QString& id, quint16 port,
                                const std::function<void(SimulatedLogger&)>& setup) {
    SimulatedLogger* logger = nullptr;
    run([&] {
        m_loggers.push_back(std::make_unique<SimulatedLogger>(id));
        logger = m_loggers.back().get();
        if (setup) setup(*logger);
        logger->modem.dial(QStringLiteral("127.0.0.1"), port);
    });
    return *logger;
}

int SimThread::connectedCount() {
    int count = 0;
    run([&] {
        for (const auto& logger : m_loggers)
            count += logger->modem.isConnected() ? 1 : 0;
    });
    return count;
}

} // namespace lgx::test
