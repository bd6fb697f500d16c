#include "kvx/KvxCalTimer.h"

#include "common/TimeSource.h"

namespace lgx::kvx {

KvxCalTimer::KvxCalTimer(Devices devices, std::function<bool()> keepRawFile,
                         AutoCalculation::Log log, QObject* parent)
    : QObject(parent), m_devices(std::move(devices)), m_keep(std::move(keepRawFile)),
      m_calc(std::move(log)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &KvxCalTimer::tick);
}

void KvxCalTimer::start() {
    m_on = true;
    if (!m_timer.isActive()) m_timer.start(common::TimeSource::scaled(kIntervalMs));
}

void KvxCalTimer::stop() {
    m_on = false;
    m_timer.stop();
}

void KvxCalTimer::tick() {
    // Single shot: the timer stays off while the tick works and is armed again afterwards, so a
    // long tick never overlaps the next one and a stop during the tick is kept.
    m_calc.tick(m_devices(), m_keep && m_keep());
    emit ticked();
    if (m_on) m_timer.start(common::TimeSource::scaled(kIntervalMs));
}

} // namespace lgx::kvx
