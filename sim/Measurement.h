#pragma once
#include "sim/LoggerFileSystem.h"

#include <QDateTime>

namespace lgx::sim {

// A logger that keeps measuring: every `intervalSeconds` of its own clock one data line is appended
// to each part of its data files ("CR" + id + "0/1.TXT") and of its recent-data files ("SL" + id +
// "0/1.TXT", made again after the program deleted them). Measurements are made when the logger is
// next asked something (`catchUp`), so a test that moves the clock gets the lines of that time.
class Measurement {
public:
    // `interval` 0 switches measuring off. `last` is the time of the newest line on the card.
    void start(int intervalSeconds, const QDateTime& last, int channels, int firstIndex);
    bool active() const { return m_interval > 0; }
    int intervalSeconds() const { return m_interval; }

    // Makes every measurement due up to `now`; returns how many. A clock set back measures nothing
    // until it passes the last measurement again; a jump far ahead keeps only the newest
    // `kMaxCatchUp` measurements.
    int catchUp(LoggerFileSystem& files, const QString& id, const QDateTime& now);

    qint64 measured() const { return m_measured; } // measurements made since start
    QDateTime last() const { return m_last; }

    static constexpr int kMaxCatchUp = 20'000;

private:
    void append(LoggerFileSystem& files, const QString& id, const QDateTime& at);

    int m_interval = 0;
    int m_channels = 8;
    int m_index = 0;
    qint64 m_measured = 0;
    QDateTime m_last;
};

} // namespace lgx::sim
