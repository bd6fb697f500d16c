#pragma once
#include <QString>
#include <optional>

namespace lgx::kvx {

class Converter;

// Switches the NXL-CAN power of node `nIndex` on ("#Power00 on", then "#Power00" until "On"),
// then makes the logger save its parameters ("#configsave00"). True when both were confirmed;
// `Result` follows each step. With the flag every outcome is shown, a failed save included.
bool NXLCANPowerOn(Converter& kvx, int nIndex, bool ShowMessageFlag);
bool TCP_NXLCANPowerOFF(Converter& kvx, int nIndex, bool ShowMessageFlag);
// The "전원켜기" / "전원끄기" buttons: the common checks, then the operation with messages.
bool NXLCANPowerButton(Converter& kvx, int nIndex, bool on);

// The value a "Send" button of the converter box writes to register 242, 243, 244 or 246 from
// its field text, or nullopt with `problem` set when the text cannot be sent: 242 must be one of
// the serial rates (sent in hundreds: "115200" -> "1152"); 243 and 246 whole numbers 0..65535;
// 244 a whole number 1..65535.
std::optional<QString> busRegisterValue(int reg, const QString& fieldText, QString* problem);
// A "Send" button of register 242, 243, 244 or 246: checks the text, takes the converter into
// write mode when its logger is not, writes the register. Shows "OK", "Write mode error" or, when
// the converter does not answer, "KVX-Converter [read] Failed."; true when it accepted the value.
bool KVXBusRegisterSend(Converter& kvx, int nIndex, int reg, const QString& fieldText);
// Register 245 (automatic measurement) := "1" when AutoOn, else "0".
bool TCP_AutoMeasureKVXConverter(Converter& kvx, int nIndex, bool AutoOn, bool ShowmessageFlg);
// Its "Send" button: on when the box text is "ON".
bool KVXAutoMeasureSend(Converter& kvx, int nIndex, const QString& boxText);

} // namespace lgx::kvx
