/*
 * A test logger whose clock always reads the given time, whose script delays run at a hundredth,
 * whose modem never redials, and whose dial waits up to three seconds for the link.
 */
#include "support/SimulatedLogger.h"

#include <QTest>

namespace lgx::test {

SimulatedLogger::SimulatedLogger(const QString& id, const QDateTime& clock) : session(id) {
    session.device().clock().setHostClock([clock] { return clock; });
    session.script().setTimeScale(0.01);
    modem.setRedial(false, 0);
}

bool SimulatedLogger::dial(quint16 port) {
    modem.dial(QStringLiteral("127.0.0.1"), port);
    return QTest::qWaitFor([this] { return modem.isConnected(); }, 3000);
}

} // namespace lgx::test
