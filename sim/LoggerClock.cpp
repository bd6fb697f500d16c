/*
 * Only an offset from the host clock is stored, so logger time keeps running. Setting 12:34:56.789
 * makes `now()` read 12:34:00.000 at that instant.
 */
#include "sim/LoggerClock.h"

namespace lgx::sim {

QDateTime LoggerClock::now() const {
    return hostNow().addMSecs(m_offsetMs);
}

void LoggerClock::set(const QDateTime& time) {
    QDateTime minute = time;
    minute.setTime(QTime(time.time().hour(), time.time().minute(), 0));
    m_offsetMs = hostNow().msecsTo(minute);
}

void LoggerClock::setHostClock(HostClock clock) {
    m_host = std::move(clock);
}

QDateTime LoggerClock::hostNow() const {
    return m_host ? m_host() : QDateTime::currentDateTime();
}

} // namespace lgx::sim
