#pragma once
#include "sim/LoggerFileSystem.h"

#include <QDateTime>

namespace lgx::sim {

// What a logger's card holds after some weeks in the field: "\PROG.TXT", "\Sensor.TXT" and the
// folder "SL" + id with the data files "CR" + id + "0.TXT" / "1.TXT" (all data) and the recent-data
// files "SL" + id + "0.TXT" / "1.TXT" (the lines since the last scheduled download).
struct CardLayout {
    int dataLines = 100;
    int recentLines = 10;
    int channels = 8;
    int intervalSeconds = 600;
    QDateTime lastTime; // time of the newest line; invalid: the current minute

    void install(LoggerFileSystem& files, const QString& id) const;
    // The time of the newest line: `lastTime` (or `now`) at the start of its minute.
    QDateTime newest(const QDateTime& now) const;

    static QString folder(const QString& id) { return QStringLiteral("SL") + id; }
    static QString dataFile(const QString& id, int n);   // "\SL00\CR000.TXT"
    static QString recentFile(const QString& id, int n); // "\SL00\SL000.TXT"
    static QStringList program(const QString& id);
};

} // namespace lgx::sim
