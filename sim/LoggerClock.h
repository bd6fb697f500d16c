#pragma once
#include <QDateTime>
#include <functional>

namespace lgx::sim {

// The logger's own clock: the host clock plus an offset that a set command changes. The host clock
// can be injected so tests read a known time.
class LoggerClock {
public:
    using HostClock = std::function<QDateTime()>;

    QDateTime now() const;
    // The set command carries no seconds: the logger starts the minute at :00.
    void set(const QDateTime& time);
    void setHostClock(HostClock clock); // empty function: the real local time

private:
    QDateTime hostNow() const;

    HostClock m_host;
    qint64 m_offsetMs = 0;
};

} // namespace lgx::sim
