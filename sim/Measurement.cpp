/*
 * `start` sets the interval, the last measured time, the channels and the first index. `catchUp`,
 * run before each answer, adds one measurement per whole interval elapsed since the last one, each
 * stamped at its interval boundary. The card's content therefore does not depend on how often the
 * logger is asked. Each measurement writes two parts, and each part goes to both the data file and
 * the recent file.
 */
#include "sim/Measurement.h"

#include "sim/CardLayout.h"
#include "sim/DataLines.h"

namespace lgx::sim {

void Measurement::start(int intervalSeconds, const QDateTime& last, int channels, int firstIndex) {
    m_interval = qMax(0, intervalSeconds);
    m_last = last;
    m_channels = channels;
    m_index = firstIndex;
    m_measured = 0;
}

int Measurement::catchUp(LoggerFileSystem& files, const QString& id, const QDateTime& now) {
    // Example: last at 12:00:00, interval 60, now 12:02:30 gives due 2. Lines are stamped 12:01
    // and 12:02, `m_last` becomes 12:02:00 and the extra 30 s count toward the next.
    if (!active() || !m_last.isValid() || now < m_last.addSecs(m_interval)) return 0;
    qint64 due = m_last.secsTo(now) / m_interval;
    if (due > kMaxCatchUp) { // the clock jumped: skip what no logger would still hold in memory
        // `m_last` moves forward so that the measurements kept are the most recent ones.
        m_last = m_last.addSecs((due - kMaxCatchUp) * m_interval);
        due = kMaxCatchUp;
    }
    for (qint64 i = 0; i < due; ++i) {
        m_last = m_last.addSecs(m_interval);
        append(files, id, m_last);
    }
    return int(due);
}

void Measurement::append(LoggerFileSystem& files, const QString& id, const QDateTime& at) {
    for (int part = 0; part < 2; ++part) {
        const QString line = DataLines::line(at, m_channels, m_index, part);
        for (const QString& path :
             {CardLayout::dataFile(id, part), CardLayout::recentFile(id, part)}) {
            // The logger starts a deleted file again with its next line.
            if (!files.appendLine(path, line)) files.writeFile(path, {line});
        }
    }
    // Both parts of one measurement share the same index.
    ++m_index;
    ++m_measured;
}

} // namespace lgx::sim
