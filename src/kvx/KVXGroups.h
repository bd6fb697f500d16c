#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace lgx::kvx {

inline constexpr int kGroupCount = 16;
inline constexpr int kSensorCount = 255;
inline constexpr int kSensorRecordSize = 52;
inline constexpr int kGroupRecordSize = 13312;
inline constexpr int kGroupFileSize = 212992;
static_assert(kGroupRecordSize * kGroupCount == kGroupFileSize);
static_assert(52 + kSensorCount * kSensorRecordSize == kGroupRecordSize);

// One sensor of a chain. Only P_Offset and R_Offset (the reference readings of the X and Y values,
// degrees) are used by the calculation; the other fields belong to the converter's sensor table and
// are carried through the group file unchanged.
struct KVXSensorInfo {
    qint32 ID = 0;
    QString HexID;   // 4
    QString GroupNo; // 2
    qint32 Option = 0;
    QString Mode; // 2
    qint32 Length = 0;
    float P1_Offset = 0, P2_Offset = 0, P_Offset = 0;
    float R1_Offset = 0, R2_Offset = 0, R_Offset = 0;
    bool Tortion_flg = false;
    bool operator==(const KVXSensorInfo&) const = default;
};

// Sensor types by SensorType value.
enum SensorKind { KvxH = 0, KvxVS = 1, KvxVD = 2, KvxTunnel = 3, IpiS = 4, IpiD = 5 };

// One sensor group (a chain) of a logger.
struct KVXGroupInfo {
    bool Use_flg = false;
    qint32 ResultUnit = 0; // 1 degrees, 2 mm summed along the chain, 3 mm per sensor
    qint32 Mode = 0;       // 1 normal, 2 end correction
    qint32 SensorType = 0; // SensorKind
    QString InitDateTime;  // 19: "yy-mm-dd,hh:mm:ss" of the reference line
    qint32 XStartCh = 0;   // sensor k's X value is field XStartCh + k + 1 of a data line
    qint32 YStartCh = 0;
    qint32 SensorQtn = 0;    // 0..255
    qint32 SensorLength = 0; // joint length L in mm
    std::array<KVXSensorInfo, kSensorCount> SensorInfo{};
    bool operator==(const KVXGroupInfo&) const = default;
};

// The 16 groups "Group1".."Group16" of one logger (about half a megabyte: keep it on the heap
// when it is held for long).
using KVXGroupList = std::array<KVXGroupInfo, kGroupCount>;

// The 212992-byte image of the group file: 16 records of 13312 bytes, little-endian, texts
// length-prefixed in the ANSI code page (cut to their capacity without splitting a character).
QByteArray encodeGroupList(const KVXGroupList& groups);
// Reads an image of at least kGroupFileSize bytes (extra bytes are ignored). Length bytes above a
// field's capacity are clamped.
void decodeGroupList(QByteArrayView image, KVXGroupList& groups);

// Every group unused with zero settings and references: what a logger without a group file has.
void resetGroupList(KVXGroupList& groups);

enum class GroupFileState {
    Loaded,     // the file was read whole
    Missing,    // no file: every group unused (valid, nothing to compute)
    Short,      // shorter than 212992 bytes: invalid, the table is left reset
    Unreadable, // exists but cannot be read: invalid, the table is left reset
};

// Loads the group file into `groups`. The table is reset first, so a missing or damaged file never
// leaves another logger's groups behind.
GroupFileState SettingKVXOpen(const QString& path, KVXGroupList& groups);
// Writes the whole table through a temporary file renamed into place.
bool SettingKVXSave(const QString& path, const KVXGroupList& groups);

// "sKVX_" + device name + ".dat" in the program folder. Path separators in the name ('/', '\')
// become '_', so no device name reaches outside the program folder.
QString groupFileName(const QString& deviceName);
QString groupFilePath(const QString& deviceName);

// Why an in-use group cannot be computed (quantity outside 0..255, L <= 0, a type or mode the
// calculation does not know, a negative start channel); nullopt when every group in use is sound.
std::optional<QString> groupsRefusal(const KVXGroupList& groups);
bool anyGroupInUse(const KVXGroupList& groups);

} // namespace lgx::kvx
