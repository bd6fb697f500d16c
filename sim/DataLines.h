#pragma once
#include <QDateTime>
#include <QStringList>

namespace lgx::sim {

// Measurement lines as a logger writes them: "yy-mm-dd,hh:mm:ss" then one fixed-width value per
// channel ("+0012.345"), so a line is 17 + 10 * channels characters long.
struct DataLineShape {
    QDateTime first;
    int count = 0;
    int channels = 8;
    int intervalSeconds = 600;
    int seed = 0; // varies the values between files
};

class DataLines {
public:
    static QStringList generate(const DataLineShape& shape);
    static QString line(const QDateTime& time, int channels, int index, int seed);
    static QString value(int channel, int index, int seed); // "+0012.345"
    static int lineLength(int channels) { return 17 + 10 * channels; }
};

} // namespace lgx::sim
