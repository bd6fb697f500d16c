/*
 * Fills a simulated logger card with fixed program and sensor files and one folder of data. For
 * each of two seeds it generates a data file, and a recent file that holds the last lines of that
 * same data, all ending at the newest minute.
 */
#include "sim/CardLayout.h"

#include "sim/DataLines.h"

namespace lgx::sim {

// With id "01" and n 0 this gives "\SL01\CR010.TXT".
QString CardLayout::dataFile(const QString& id, int n) {
    return QStringLiteral("\\SL%1\\CR%1%2.TXT").arg(id).arg(n);
}

QString CardLayout::recentFile(const QString& id, int n) {
    return QStringLiteral("\\SL%1\\SL%1%2.TXT").arg(id).arg(n);
}

QStringList CardLayout::program(const QString& id) {
    return {QStringLiteral(";LGX710 measurement program, logger ") + id,
            QStringLiteral("#R%101 D MV 3S;").arg(id), QStringLiteral("#R%102 D VW 3S;").arg(id),
            QStringLiteral("#R%103 D TH 3S;").arg(id), QStringLiteral("END")};
}

QDateTime CardLayout::newest(const QDateTime& now) const {
    QDateTime last = lastTime.isValid() ? lastTime : now;
    // Seconds are dropped, so 14:37:52 becomes 14:37:00.
    last.setTime(QTime(last.time().hour(), last.time().minute(), 0));
    return last;
}

void CardLayout::install(LoggerFileSystem& files, const QString& id) const {
    const QDateTime last = newest(QDateTime::currentDateTime());
    // The first line is set back so that dataLines lines, spaced intervalSeconds apart, end at the
    // newest time. For example, 100 lines at 600 s start 59400 s earlier. qMax keeps zero lines
    // from moving the start forward.
    DataLineShape shape{last.addSecs(-qint64(intervalSeconds) * qMax(0, dataLines - 1)), dataLines,
                        channels, intervalSeconds, 0};

    files.writeFile(QStringLiteral("\\PROG.TXT"), program(id));
    files.writeFile(QStringLiteral("\\Sensor.TXT"),
                    {QStringLiteral("CH,TYPE,NAME"), QStringLiteral("01,MV,Pressure cell"),
                     QStringLiteral("02,VW,Strain gauge"), QStringLiteral("03,TH,Thermistor")});
    files.makeFolder(QLatin1Char('\\') + folder(id));
    for (int n = 0; n < 2; ++n) {
        shape.seed = n;
        const QStringList data = DataLines::generate(shape);
        files.writeFile(dataFile(id, n), data);
        // If recentLines exceeds the data, qMax(0, …) makes the recent file hold all of it.
        files.writeFile(recentFile(id, n), data.mid(qMax(0, data.size() - recentLines)));
    }
}

} // namespace lgx::sim
