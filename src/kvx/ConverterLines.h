#pragma once
#include <QString>
#include <optional>

// Command lines to the KVX converter behind an NXL-CAN logger and the reading of its replies.
namespace lgx::kvx {

// How the logger id becomes the hex ID in converter lines. Both rules give "0".."9", "A".."F" for
// "00".."15"; Table keeps any other id text, Number reads it as decimal (99 when not a number) and
// writes it in upper-case hexadecimal ("16" -> "10", "ab" -> "63").
enum class HexRule { Table, Number };
QString loggerHexId(const QString& logId, HexRule rule);

inline const QString kConverterDevice = QStringLiteral("00");
// Register numbers of the converter.
constexpr int kRegSerialSpeed = 242;
constexpr int kRegSendInterval = 243;
constexpr int kRegCanSpeed = 244;
constexpr int kRegAutoMeasure = 245;
constexpr int kRegAutoInterval = 246;
constexpr int kRegAccessMode = 254;
constexpr int kRegPassword = 255;
constexpr int groupModeRegister(int group) {
    return 207 + group;
}
constexpr int groupTypeRegister(int group) {
    return 223 + group;
}

// A sensor's device address: two upper-case hexadecimal digits, "01".."FF".
QString sensorAddress(int id);
// 1..2 hexadecimal digits (either letter case) naming a sensor 1..255; nullopt otherwise (the
// converter itself, "00", is no sensor).
std::optional<int> parseSensorId(const QString& text);

QString readLine(const QString& hexId, const QString& device, int reg);
QString modeReadLine(const QString& hexId); // "#kvx_Read" + id + "00 254"
QString writeLine(const QString& hexId, const QString& device, int reg, const QString& value);
QString leaveWriteLine(const QString& hexId); // register 254 written without a value
QString passwordLine(const QString& hexId, const QString& password);
QString powerLine(const QString& logId, bool on);
QString powerStateLine(const QString& logId);
QString configSaveLine(const QString& id);
QString scanLine(const QString& logId);
QString saveAllLine(const QString& hexId);
QString angleLine(const QString& hexId, const QString& sensor);

// Replies. The equipment may echo a command line back before its reply: an echo starts with "#"
// and is never taken for the reply.
bool isEcho(const QString& line);
// A reply of register `reg`: "[" + reg + "]" in a line that is not an echo.
bool isRegisterReply(const QString& line, int reg);
bool isRefusal(const QString& line); // "Comerr"
// The value: the characters from the second position after the first "]" to the end, trimmed.
QString replyValue(const QString& line);
// The access mode character of a register-254 reply; nullopt when there is none.
std::optional<QChar> modeChar(const QString& line);
// A number as the converter writes it: optional sign, digits, optional decimals.
std::optional<double> replyNumber(const QString& value);

// The text with the write-mode password (and any value written to or read from register 255)
// replaced by asterisks: apply it wherever sent or received lines are displayed.
QString maskSecrets(const QString& text);

} // namespace lgx::kvx
