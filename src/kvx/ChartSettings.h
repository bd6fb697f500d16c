#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

namespace lgx::kvx {

inline constexpr int kChartDeviceCount = 256; // records in the file; indexes 0..254 are used
inline constexpr int kChartUsedDevices = 255;
inline constexpr int kChartGroupCount = 16;
inline constexpr int kChartOffsetCount = 256; // offsets stored per group; 0..254 are used
inline constexpr int kChartMaxSensors = 255;
inline constexpr int kChartSetSize = 2112;
inline constexpr int kGroupInfoSize = 34336;
inline constexpr qint64 kChartSettingFileSize = qint64(kGroupInfoSize) * kChartDeviceCount;

// One group's chart settings.
struct ChartSet {
    bool Use_flg = false;
    qint32 XStartNo = 0;
    qint32 YStartNo = 0;
    qint32 Qtn = 0;
    qint32 Length = 0;
    std::array<float, kChartOffsetCount> XOffset{};
    std::array<float, kChartOffsetCount> YOffset{};
    QString OffsetTime;         // "yy-mm-dd,hh:mm:ss"
    double ViewStartTime = 0.0; // days since 1899-12-30
    double ViewEndTime = 0.0;
    bool operator==(const ChartSet&) const = default;
};

// One device's chart settings: the data file and chart type are shared by its 16 groups.
struct GroupInfo {
    QString DeviceName; // kept as read, never set by the chart window
    qint32 DeviceIndex = 0;
    QString FilePath;
    QString SensorType; // "KVX-H" and "KVX-Tunnel" draw; other texts draw nothing
    std::array<lgx::kvx::ChartSet, kChartGroupCount> ChartSet{};
    bool operator==(const GroupInfo&) const = default;
};

using ChartSettingTable = std::array<GroupInfo, kChartDeviceCount>;

bool validDevice(int d);
bool validGroup(int g);

// Date-times as day numbers: days since 30 December 1899, the time of day as the fraction (a
// negative number keeps its fraction as a positive time of day, as the files' writer did).
double toDayNumber(const QDateTime& t);
QDateTime fromDayNumber(double days);

} // namespace lgx::kvx
