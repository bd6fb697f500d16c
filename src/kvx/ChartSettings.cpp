/*
 * Checks device and group indexes, and converts date-times to and from day numbers.
 */
#include "kvx/ChartSettings.h"

#include <cmath>

namespace lgx::kvx {
namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

bool validDevice(int d) {
    return d >= 0 && d < kChartUsedDevices;
}

bool validGroup(int g) {
    return g >= 0 && g < kChartGroupCount;
}

double toDayNumber(const QDateTime& t) {
    const qint64 days = kDayZero.daysTo(t.date());
    const double fraction = t.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before day zero the fraction is subtracted: 29 December 1899 at 06:00 gives -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayNumber(double days) {
    if (!std::isfinite(days)) return QDateTime(kDayZero, QTime(0, 0));
    const double whole = std::trunc(days);
    // The fraction is read as a positive time of day, so -1.25 reads back as 29 December 1899 at
    // 06:00.
    qint64 ms = qint64(std::llround(std::fabs(days - whole) * kMsPerDay));
    qint64 day = qint64(whole);
    if (ms >= qint64(kMsPerDay)) { // rounding reached midnight
        ms = 0;
        day += days >= 0 ? 1 : -1;
    }
    return QDateTime(kDayZero.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace lgx::kvx
