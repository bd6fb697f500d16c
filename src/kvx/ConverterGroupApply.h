#pragma once
#include <QStringList>
#include <optional>

namespace lgx::kvx {

class Converter;

// The group panel's choices as the "적용" button hands them over (box texts as shown).
struct GroupApplyRequest {
    QString startText;                       // `cbbKVXStartID`, e.g. "0A (10)"
    QString endText;                         // `cbbKVXEndID`
    bool group = true;                       // `ckbKVXGroup`
    QString groupText = QStringLiteral("1"); // `cbbGroupNo`
    bool type = true;                        // `ckbKVXType`
    QString typeText = QStringLiteral("KVX-H");
    bool length = true; // `ckbKVXLength`
    QString lengthText = QStringLiteral("1000");
    bool option = true; // `ckbKVXOption`
    QString optionText = QStringLiteral("Normal");
    bool offset = false; // `ckbOffset`: initial values from registers 16 and 17
    bool tunnel = false; // `ckbTunnelAutoH`: tunnel orientation from the measured angle
};

// The checked request in numbers: nothing of it is sent before all of it holds.
struct GroupApplyPlan {
    QStringList nSensorIDList; // "0A", "0B", ... (at most 255)
    int group = 0;             // 1..16 when the group or option registers are written
    int nKVXType = 0;          // 1..3
    int nEndFix = 0;           // 1 Normal, 2 End Fix
    int nKVXLength = 0;        // mm, 1..65535
    int maxProgres = 0;
};

// Box items and the values they stand for.
QStringList sensorIdItems(); // "01 (1)" .. "FF (255)"
QStringList kvxTypeItems();  // "KVX-H", "KVX-V-S", "KVX-V-D", "KVX-Tunnel", "IPI-S", "IPI-D"
std::optional<int> kvxTypeCode(const QString& typeText);
// The sensor ID of a start or end box text: the characters before " (", 01..FF.
std::optional<int> panelSensorId(const QString& boxText);
// Register 2 of a tunnel sensor from its pitch angle: 3 (horizontal) when |a| <= 60 or
// |a| >= 120, else 4 (vertical).
int tunnelType(double angle);
// An initial value as register 4 or 5 takes it: at most three decimals, no trailing zeros.
QString formatInitValue(double value);

// Checks the request; nullopt with `problem` (the message to show) when something is not usable.
// An end ID below the start ID gives "센서수량이 0입니다.".
std::optional<GroupApplyPlan> planGroupApply(const GroupApplyRequest& request, QString* problem);

// The "적용" button: checks everything, takes write mode, then writes the group-type register,
// the sensors' types, the group-mode register, group numbers, joint lengths, initial values and
// tunnel orientation as checked. "그룹셋팅 완료" only when every write was accepted.
bool KVXGroupApply(Converter& kvx, int nIndex, const GroupApplyRequest& request);

} // namespace lgx::kvx
