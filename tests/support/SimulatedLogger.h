#pragma once
#include "sim/LoggerSession.h"
#include "sim/ModemLink.h"

#include <QDateTime>

namespace lgx::test {

// A simulated logger whose modem dials the program over loopback: its clock stands still at a
// known time, its delays are scaled like the program's waits, and it does not redial on its own.
struct SimulatedLogger {
    explicit SimulatedLogger(const QString& id, const QDateTime& clock = defaultClock());

    // Dials 127.0.0.1:port and waits until the modem is connected.
    bool dial(quint16 port);
    // The line drops, as when the modem loses its carrier.
    void drop() { modem.dropConnection(); }

    static QDateTime defaultClock() { return {QDate(2023, 6, 8), QTime(14, 30)}; }

    sim::LoggerSession session;
    sim::ModemLink modem{session};
};

} // namespace lgx::test
