/*
 * Keeps a process-wide wait scale in an atomic and an optional injected clock. scaled multiplies a
 * wait by the scale and rounds it, now reads the injected clock when one is set and the system
 * clock otherwise, and logStamp and nowText format that reading.
 */
#include "common/TimeSource.h"

#include <atomic>
#include <cmath>

namespace lgx::common {
namespace {
std::atomic<double> g_scale{1.0};
std::function<QDateTime()> g_clock;
} // namespace

int TimeSource::scaled(int ms) {
    // For example, 1000 ms at scale 0.01 gives 10 ms; a negative product is clamped to 0.
    const double v = std::round(ms * g_scale.load());
    return v < 0 ? 0 : static_cast<int>(v);
}

double TimeSource::scale() {
    return g_scale.load();
}

void TimeSource::setScale(double factor) {
    g_scale.store(factor);
}

QDateTime TimeSource::now() {
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void TimeSource::setClock(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}

QString TimeSource::logStamp() {
    // Two-digit year, then month, day and a 24-hour time.
    return nowText(QStringLiteral("yy-MM-dd hh:mm:ss"));
}

QString TimeSource::nowText(const QString& format) {
    return now().toString(format);
}

} // namespace lgx::common
