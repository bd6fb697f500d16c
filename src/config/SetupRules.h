#pragma once
#include "config/DeviceTree.h"
#include "config/Setup.h"

#include <QString>
#include <optional>

namespace lgx::config {

// The values of the setup panel's controls, as texts and check states.
struct SetupPanel {
    QString LogID, ModemType, ModemNo, TCPPortNo, PortNo,
        Baudrate; // PortNo: cbbPortno, e.g. "COM7"
    bool SchDown = false, SensorNoCheck = false, DeleteData = false, AppendData = false,
         KVXCal = false;
    QString Interval, Delay, SaveFolder, SaveFile1, SaveFile2;
};

inline const QString kNewDeviceName = QStringLiteral("NewDevice");
inline const QString kTooManyNodes = QStringLiteral("등록 최대치 초과 하였습니다.");
inline const QString kNoDeeperLevel = QStringLiteral("하위레벨을 더이상 추가할 수 없습니다.");

// The record Apply builds for `node` from the panel, with the name `name` (cut to 100 bytes).
Setup SetUpApply(const SetupPanel& panel, const QString& name, const DeviceNode& node);
// Renaming a logger to `name` also renames its data files: the panel as it is before the rename's
// Apply (edtSaveFile1 = name, edtSaveFile2 = name + "_backup").
SetupPanel panelForRename(SetupPanel panel, const QString& name);
// What the panel shows for a logger's record (cbbPortno "COM" + COMPORT, numbers as text...).
SetupPanel panelFromSetup(const Setup& setup);
// The lbeDeviceInfo line: "LogID: 01  PortNo: 20005  Communication: TCP  ModemNo: ...".
QString deviceInfoText(const Setup& setup);
// "Serial", "CDMA", "LTE", "TCP" for 0..3, empty for anything else.
QString linkName(int communication);
// 0 for a type containing "Direct", 3 containing "MTX-415-TCP", 2 for exactly "MTX-415", else 0.
int communicationOf(const QString& modemType);
// "com7" / "COM7" -> 7 (the text after its first three characters), "7" -> 7, not a number -> 0.
int comPortOf(const QString& portText);

// The record of a node made by "추가" / "하위추가".
Setup newNodeForAdd(const SetupPanel& panel, const QString& firstLogId,
                    const QString& firstModemType);
Setup newNodeForAddBelow(const SetupPanel& panel, const DeviceNode& parent);

// Why an add must not happen, checked in order: the tree is full (kTooManyNodes), the level is
// too deep (kNoDeeperLevel). An engaged but empty text means "add nothing, say nothing" (add
// below with no node selected). nullopt: the add may go ahead.
std::optional<QString> addRefusal(const DeviceTree& tree, const DeviceNode* selected, bool below);

// A port whose client slot (port - defaultPort) would be above 254 can never be served: it is
// refused with a message naming the allowed range. Empty or non-numeric texts and ports at or
// below the base port are accepted as typed (such a node never gets a slot).
std::optional<QString> portRefusal(const QString& portText, int defaultPort);

} // namespace lgx::config
