#pragma once
#include <QString>

namespace lgx::config {

// Settings of one tree node. Field order and capacities are those of the record in "Setting.dat";
// text fields hold at most the capacity in bytes of the ANSI code page (cut when stored).
struct Setup {
    struct Device {
        int TreeLevel = 0;
        int TreeIndex = 0;
        int TreeParentsIndex = 0;
        QString DeviceName; // 100
        QString LogID;      // 2
        int Communication = 0;
        bool operator==(const Device&) const = default;
    } DeviceSet;
    struct PortInfo {
        int COMPORT = 0;
        QString Baudrate; // 10
        QString Parity;   // 5
        QString StopBits; // 3
        bool operator==(const PortInfo&) const = default;
    } PortSet;
    struct Modem {
        QString ModemNo;   // 50
        QString ModemType; // 50
        QString Command;   // 50
        QString CallCMD;   // 50: the logger's TCP port
        QString DiscntCMD; // 50
        bool operator==(const Modem&) const = default;
    } ModemSet;
    struct TCPIP {
        QString IP;   // 15
        QString Port; // 4
        bool operator==(const TCPIP&) const = default;
    } TCPIPSet;
    struct Schedule {
        bool SchDown = false;
        bool SensorNoCheck = false;
        bool CheckSum = false;
        bool DeleteDATAAfter = false;
        bool AppendData = false;
        int intervalMin = 0;
        int DelayMin = 0;
        bool KVXCal = false;
        bool operator==(const Schedule&) const = default;
    } ScheduleSet;
    struct SaveFile {
        QString SavePath;    // 250
        QString FileName1;   // 250
        QString FileName2;   // 250
        QString KVXSavePath; // 250
        QString KVXFileName; // 250
        bool operator==(const SaveFile&) const = default;
    } SaveFileSet;
    QString KVXSetPath; // 255

    bool used() const { return !DeviceSet.DeviceName.isEmpty(); }
    bool operator==(const Setup&) const = default;
};

inline constexpr int kNodeCount = 255;
inline constexpr int kSlotCount = 255;

} // namespace lgx::config
