#pragma once
#include "kvx/KVXGroups.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace lgx::kvx {

// What the group panel grbKVXSetting holds for the highlighted group, as a value the panel hands
// to these rules. References are held as numbers, not as grid texts, so a reference keeps the
// precision it was read with unless the operator edits its cell (referenceFromText then).
struct GroupPanelValues {
    bool Use = false;
    QString TypeText = QStringLiteral("KVX-H"); // cbbKVXSensorType
    int Unit = 3;        // checked unit button: 1 Deg, 2 mm array, 3 mm point
    bool EndFix = false; // ckbEndFix
    QString InitTime, XStart = QStringLiteral("1"), YStart = QStringLiteral("0"),
                      Quantity = QStringLiteral("0"), Length = QStringLiteral("500");
    std::array<float, kSensorCount> XRef{}, YRef{};
};

inline const QString kQuantityZero = QStringLiteral("센서수량이 0입니다.");
inline const QString kNoRawData = QStringLiteral("RawData가 없습니다.");
inline const QString kQuantityOutOfRange = QStringLiteral("센서 수량은 0에서 255 사이여야 합니다.");
inline const QString kLengthNotPositive = QStringLiteral("L(mm)은 0보다 커야 합니다.");

// The six type texts by SensorType value.
QString sensorTypeText(int type);
// SensorType of a type text: the first of the six names it contains; `previous` when none.
int sensorTypeOf(const QString& text, int previous);
bool isTwoAxisText(const QString& typeText); // contains "-D"

// GroupListSelect: the panel values of a group (the type text stays "KVX-H" for an unknown type,
// the unit stays 3 for unit 0).
GroupPanelValues panelFromGroup(const KVXGroupInfo& group);
// Apply refuses a quantity outside 0..255 and a joint length of 0 or less (unreadable text = 0).
std::optional<QString> applyRefusal(const GroupPanelValues& panel);
// Apply on the highlighted group (the panel passed applyRefusal): flag, mode, type, unit, time,
// channels, quantity, length, then references for sensors below the quantity (others 0).
void applyGroup(const GroupPanelValues& panel, KVXGroupInfo& group);

// A reference value as the grid shows it: "0.00#".
QString formatReference(float value);
// An edited grid cell: a decimal number with a period; unreadable text = 0.
float referenceFromText(const QString& text);

// The entries of cbbKVXInitTime: field 0 + "," + field 1 of every raw line.
QStringList initTimeEntries(const QStringList& rawLines);

struct TakenReferences {
    std::optional<QString> message; // kQuantityZero or kNoRawData: nothing taken
    bool found = false;             // a raw line carries the chosen time
    QStringList xTexts, yTexts;     // the fields as written in the raw line (grid texts)
    std::array<float, kSensorCount> x{}, y{};
};
// Takes the reference readings from the first raw line whose date and time are `initTime`:
// sensor k's X from field XStart + k + 1, and Y from field YStart + k + 1 for a "-D" type. A line
// too short stops the taking at the first missing field (what was taken stays).
TakenReferences takeReferences(const QStringList& rawLines, const QString& initTime,
                               const GroupPanelValues& panel);

} // namespace lgx::kvx
