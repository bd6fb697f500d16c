/*
 * Turns the setup panel's texts into Setup records and back, and decides whether an add or a TCP
 * port is refused. SetUpApply builds a record from the panel and the node's tree position.
 * panelFromSetup writes the COM port as COM plus its number, which comPortOf reads back. The two
 * add builders share newNodeBase; addRefusal and portRefusal return no value to allow and a text
 * to refuse.
 */
#include "config/SetupRules.h"

#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "kvx/KVXGroups.h"

namespace lgx::config {

using common::CodePage;
using common::ProgramFolder;
using common::StrToIntDef;

namespace {

constexpr int kDefaultInterval = 60;
constexpr int kDefaultDelay = 5;

// Fields both add operations fill the same way.
Setup newNodeBase(const SetupPanel& panel) {
    Setup s;
    s.DeviceSet.DeviceName = kNewDeviceName;
    s.SaveFileSet.FileName1 = kNewDeviceName;
    s.SaveFileSet.FileName2 = kNewDeviceName + QStringLiteral("_backup");
    s.ModemSet.ModemNo = panel.ModemNo;
    s.PortSet.Baudrate = QStringLiteral("115200");
    s.PortSet.Parity = QStringLiteral("None");
    s.PortSet.StopBits = QStringLiteral("1");
    s.ScheduleSet.SensorNoCheck = panel.SensorNoCheck;
    s.ScheduleSet.DeleteDATAAfter = panel.DeleteData;
    s.ScheduleSet.AppendData = panel.AppendData;
    s.SaveFileSet.SavePath = ProgramFolder::file(QStringLiteral("Data"));
    return s;
}

} // namespace

int communicationOf(const QString& modemType) {
    // Order matters: any type containing Direct gives 0, one containing MTX-415-TCP gives 3, only
    // the exact text MTX-415 gives 2, and all else gives 0, so MTX-415 LTE gives 0.
    if (modemType.contains(QLatin1String("Direct"))) return 0;
    if (modemType.contains(QLatin1String("MTX-415-TCP"))) return 3;
    if (modemType == QLatin1String("MTX-415")) return 2;
    return 0;
}

int comPortOf(const QString& portText) {
    // COM anywhere, in any case, makes the text read from its fourth character: com12 gives 12,
    // while 7 is read whole; StrToIntDef gets 0 as its default.
    if (portText.toUpper().contains(QLatin1String("COM"))) return StrToIntDef(portText.mid(3), 0);
    return StrToIntDef(portText, 0);
}

QString linkName(int communication) {
    static const char* const names[] = {"Serial", "CDMA", "LTE", "TCP"};
    return communication >= 0 && communication < 4 ? QLatin1String(names[communication])
                                                   : QString();
}

Setup SetUpApply(const SetupPanel& panel, const QString& name, const DeviceNode& node) {
    Setup s;
    auto& d = s.DeviceSet;
    // The position comes from the node at apply time; a top-level node stores -1 as its parent
    // index.
    d.TreeLevel = node.depth();
    d.TreeIndex = node.siblingIndex();
    d.TreeParentsIndex = node.parent ? node.parent->siblingIndex() : -1;
    // The name is cut to its record capacity here, so KVXSetPath below is built from the stored
    // name.
    d.DeviceName = CodePage::fit(name, 100);
    d.LogID = CodePage::fit(panel.LogID, 2);
    d.Communication = communicationOf(panel.ModemType);
    s.PortSet.COMPORT = comPortOf(panel.PortNo);
    s.PortSet.Baudrate = panel.Baudrate;
    s.ModemSet.ModemNo = panel.ModemNo;
    s.ModemSet.ModemType = panel.ModemType;
    // The panel's TCP port goes into CallCMD. Fields the panel lacks (Parity, StopBits, Command,
    // DiscntCMD, IP, Port and the KVX result paths) start empty in this fresh record.
    s.ModemSet.CallCMD = panel.TCPPortNo;
    auto& c = s.ScheduleSet;
    c.SchDown = panel.SchDown;
    c.SensorNoCheck = panel.SensorNoCheck;
    c.DeleteDATAAfter = panel.DeleteData;
    c.AppendData = panel.AppendData;
    c.KVXCal = panel.KVXCal;
    c.intervalMin = StrToIntDef(panel.Interval, kDefaultInterval);
    c.DelayMin = StrToIntDef(panel.Delay, kDefaultDelay);
    s.SaveFileSet.SavePath = panel.SaveFolder;
    s.SaveFileSet.FileName1 = panel.SaveFile1;
    s.SaveFileSet.FileName2 = panel.SaveFile2;
    s.KVXSetPath = kvx::groupFilePath(d.DeviceName); // the file the group panel reads and writes
    return s;
}

SetupPanel panelForRename(SetupPanel panel, const QString& name) {
    // Renaming to Pump gives save files Pump and Pump_backup.
    panel.SaveFile1 = name;
    panel.SaveFile2 = name + QStringLiteral("_backup");
    return panel;
}

SetupPanel panelFromSetup(const Setup& setup) {
    SetupPanel p;
    p.LogID = setup.DeviceSet.LogID;
    p.PortNo = QStringLiteral("COM") + QString::number(setup.PortSet.COMPORT);
    p.Baudrate = setup.PortSet.Baudrate;
    p.ModemNo = setup.ModemSet.ModemNo;
    p.ModemType = setup.ModemSet.ModemType;
    p.TCPPortNo = setup.ModemSet.CallCMD;
    const auto& c = setup.ScheduleSet;
    p.SchDown = c.SchDown;
    p.SensorNoCheck = c.SensorNoCheck;
    p.DeleteData = c.DeleteDATAAfter;
    p.AppendData = c.AppendData;
    p.KVXCal = c.KVXCal;
    p.Interval = QString::number(c.intervalMin);
    p.Delay = QString::number(c.DelayMin);
    p.SaveFolder = setup.SaveFileSet.SavePath;
    p.SaveFile1 = setup.SaveFileSet.FileName1;
    p.SaveFile2 = setup.SaveFileSet.FileName2;
    return p;
}

QString deviceInfoText(const Setup& setup) {
    const int link = setup.DeviceSet.Communication;
    QString text = QStringLiteral("LogID: ") + setup.DeviceSet.LogID +
                   QStringLiteral("  PortNo: ") + setup.ModemSet.CallCMD +
                   QStringLiteral("  Communication: ") + linkName(link);
    // Only links above 0 show a modem number; the port shown is CallCMD.
    if (link > 0) text += QStringLiteral("  ModemNo: ") + setup.ModemSet.ModemNo;
    return text;
}

Setup newNodeForAdd(const SetupPanel& panel, const QString& firstLogId,
                    const QString& firstModemType) {
    Setup s = newNodeBase(panel);
    // All three tree fields are -1 here, while newNodeForAddBelow derives them from the parent.
    s.DeviceSet.TreeLevel = s.DeviceSet.TreeIndex = s.DeviceSet.TreeParentsIndex = -1;
    s.DeviceSet.LogID = firstLogId;
    s.ModemSet.ModemType = firstModemType;
    s.ModemSet.CallCMD = QStringLiteral("20001");
    s.ScheduleSet.intervalMin = kDefaultInterval;
    s.ScheduleSet.DelayMin = kDefaultDelay;
    return s;
}

Setup newNodeForAddBelow(const SetupPanel& panel, const DeviceNode& parent) {
    Setup s = newNodeBase(panel);
    const int position = parent.siblingIndex();
    // A parent at depth 0 and sibling index 2 gives level 1, TreeIndex 3 and TreeParentsIndex 2.
    s.DeviceSet.TreeLevel = parent.depth() + 1;
    s.DeviceSet.TreeIndex = position + 1;
    s.DeviceSet.TreeParentsIndex = position;
    s.ModemSet.ModemType = panel.ModemType;
    s.ModemSet.CallCMD = panel.TCPPortNo;
    s.ScheduleSet.intervalMin = StrToIntDef(panel.Interval, kDefaultInterval);
    s.ScheduleSet.DelayMin = StrToIntDef(panel.Delay, kDefaultDelay);
    s.ScheduleSet.KVXCal = panel.KVXCal;
    return s;
}

std::optional<QString> addRefusal(const DeviceTree& tree, const DeviceNode* selected, bool below) {
    if (tree.count() >= kNodeCount) return kTooManyNodes;
    const int level = selected ? selected->depth() : -1;
    // A below add goes one level deeper, so a selection at kMaxLevel refuses it, while a plain add
    // refuses only beyond kMaxLevel; no selection is level -1 and passes both.
    if (below ? level >= DeviceTree::kMaxLevel : level > DeviceTree::kMaxLevel)
        return kNoDeeperLevel;
    // An add below without a selection is refused with an empty text, after the count and level
    // checks.
    if (below && !selected) return QString();
    return std::nullopt;
}

std::optional<QString> portRefusal(const QString& portText, int defaultPort) {
    // Read as the client slot reads it; a decimal too long for an integer still counts as a port.
    bool wide = false;
    const qlonglong decimal = portText.trimmed().toLongLong(&wide, 10);
    const qlonglong port = wide ? decimal : StrToIntDef(portText, 0);
    // With defaultPort 20000, 20254 is accepted and 20255 is refused with a message naming 20001
    // to 20254; 99999999999 parses as qlonglong and is refused too.
    if (port - defaultPort <= kSlotCount - 1) return std::nullopt;
    return QStringLiteral("TCP 포트 번호는 %1 ~ %2 범위여야 합니다.")
        .arg(defaultPort + 1)
        .arg(defaultPort + kSlotCount - 1);
}

} // namespace lgx::config
