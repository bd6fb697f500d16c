#pragma once
#include <QDateTime>
#include <functional>

namespace lgx::common {

// The one place every elapsed-time wait and every wall-clock reading goes through, so tests can run
// second-long waits scaled down (with identical step counts) and can be "at 10:05:00".
class TimeSource {
public:
    // Milliseconds a wait of `ms` really lasts: ms * scale, at least 0.
    static int scaled(int ms);
    static double scale();
    static void setScale(double factor);

    // The PC's local time (or the injected clock).
    static QDateTime now();
    static void setClock(std::function<QDateTime()> clock); // empty function: the real clock

    // Formats used throughout: "yy-mm-dd hh:mm:ss" in the log, "hh:mm:ss" on screen.
    static QString logStamp();
    static QString nowText(const QString& format);
};

} // namespace lgx::common
