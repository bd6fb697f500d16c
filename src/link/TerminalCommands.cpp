/*
 * Builds the item lists of the terminal tab's combo boxes and turns chosen items plus a logger ID
 * into command strings for a logger. Each command starts with '#', a letter and the logger ID.
 * Several take their command word from the text of a box item, up to its first ':' or space.
 */
#include "link/TerminalCommands.h"

#include "common/Text.h"
#include "common/TimeSource.h"

namespace lgx::link {

using common::StrToIntDef;

// Channel numbers 1 to 10 as text; channelCode codes "10" differently from the rest.
QStringList TerminalCommands::cbbChNo() {
    QStringList items;
    for (int ch = 1; ch <= 10; ++ch)
        items << QString::number(ch);
    return items;
}

QStringList TerminalCommands::cbbMulti() {
    return {QStringLiteral("D"), QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")};
}

QStringList TerminalCommands::cbbSensorType() {
    return {QStringLiteral("MV : Diffential Voltage(-2~2Vdc)"),
            QStringLiteral("5V : Single Voltage(0~5Vdc)"),
            QStringLiteral("HV : Single voltage(0~10Vdc)"),
            QStringLiteral("VW : Vibrating wire Sensor"),
            QStringLiteral("TH : Thermistor 3K Temperature sensor"),
            QStringLiteral("ST : Full bridge(Ex: 5Vdc)"),
            QStringLiteral("SU : Full bridge(Ex: 2Vdc)"),
            QStringLiteral("RX : Resistor"),
            QStringLiteral("RT : RTD(PT-100)"),
            QStringLiteral("IT : Internal Temperature of Logger"),
            QStringLiteral("IV : Supply Voltage to Logger")};
}

QStringList TerminalCommands::cbbWaitTime() {
    return {QStringLiteral("0S;"),  QStringLiteral("1S;"),  QStringLiteral("2S;"),
            QStringLiteral("3S;"),  QStringLiteral("5S;"),  QStringLiteral("10;"),
            QStringLiteral("15S;"), QStringLiteral("30S;"), QStringLiteral("60S;")};
}

QStringList TerminalCommands::cbbVWMode() {
    // The first item is empty, so no VW mode can be chosen.
    return {QString(),           QStringLiteral("A"), QStringLiteral("B"),
            QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};
}

QStringList TerminalCommands::cbbRUVOcommand() {
    return {QStringLiteral("TR:   Time read"), QStringLiteral("TW:  Timer write"),
            QStringLiteral("MO:  Terminal open"), QStringLiteral("MC:  Terminal close"),
            QStringLiteral("RESET:")};
}

QStringList TerminalCommands::cbbSendKVXID() {
    QStringList items;
    // IDs 01 to FF as two upper-case hex digits: 10 gives "0A", 255 gives "FF".
    for (int id = 1; id <= 0xFF; ++id)
        items << QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
    return items;
}

QStringList TerminalCommands::cbbSDCardCmd() {
    return {QStringLiteral("kvx_pa:\tPitch Angle"),
            QStringLiteral("kvx_pd:\tPitch displacement"),
            QStringLiteral("kvx_pld:Pitch displacement(End Fix)"),
            QStringLiteral("kvx_ra:\tRoll Angle"),
            QStringLiteral("kvx_rd:\tRoll displacement"),
            QStringLiteral("kvx_rld:Roll displacement(End Fix)"),
            QStringLiteral("kvx_te:\tTemp(1/100 ℃)"),
            QStringLiteral("kvx_pv:\tInput Volt(1/100 V)")};
}

QStringList TerminalCommands::cbbBaudrate() {
    return {QStringLiteral("9600"), QStringLiteral("115200"), QString()};
}

// For example, logId "03" with action 'O' gives "#M03 T O".
QString TerminalCommands::terminalMode(const QString& logId, char action) {
    return QStringLiteral("#M") + logId + QStringLiteral(" T ") + QLatin1Char(action);
}

QString TerminalCommands::commandWord(const QString& item) {
    // Stops at the first ':' or space: "TR:   Time read" gives "TR", "kvx_pld:Pitch
    // displacement(End Fix)" gives "kvx_pld", and "RESET:" gives "RESET". An item with neither
    // character is returned whole.
    qsizetype end = 0;
    while (end < item.size() && item[end] != QLatin1Char(':') && item[end] != QLatin1Char(' '))
        ++end;
    return item.left(end);
}

QString TerminalCommands::channelCode(const QString& logId, const QString& channel) {
    // Channels other than "10" are appended to the ID. Channel 10 becomes the next ID's number,
    // padded to at least two digits, followed by "0": logId "03" gives "040" and "9" gives "100".
    // When StrToIntDef returns its -1 default, next is 0 and the result is "000".
    if (channel != QLatin1String("10")) return logId + channel;
    const int next = StrToIntDef(logId, -1) + 1;
    const QString digits = QStringLiteral("%1").arg(qAbs(next), 2, 10, QLatin1Char('0'));
    return (next < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char('0');
}

QString TerminalCommands::channelRequest(const QString& logId, const QString& channel,
                                         const QString& multi, const QString& sensorType,
                                         const QString& waitTime, const QString& vwMode) {
    const QChar blank(QLatin1Char(' '));
    // Fields are joined by single spaces, and only the two-letter code of the sensor type item is
    // sent. For example, "03", "2", "D", "VW : ...", "5S;", "A" gives "#R032 D VW 5S; A". An empty
    // VW mode still leaves the trailing space.
    return QStringLiteral("#R") + channelCode(logId, channel) + blank + multi + blank +
           sensorType.left(2) + blank + waitTime + blank + vwMode;
}

QString TerminalCommands::vwModeFor(const QString& sensorType, const QString& vwMode) {
    // Only a sensor type containing "VW" (the vibrating-wire item) keeps the mode; every other
    // type sends it empty.
    return sensorType.contains(QLatin1String("VW")) ? vwMode : QString();
}

QString TerminalCommands::loggerCommand(const QString& item, const QString& logId) {
    const QString word = commandWord(item);
    // Dispatches on the item's command word. TR, MO and MC end with ';'. TW appends the current
    // time in the "yy MM dd hh mm" format, and RESET appends only the ID. Any other word gives an
    // empty string.
    if (word == QLatin1String("TR")) return QStringLiteral("#T") + logId + QStringLiteral(" R;");
    if (word == QLatin1String("TW"))
        return QStringLiteral("#T") + logId + QStringLiteral(" W ") +
               common::TimeSource::nowText(QStringLiteral("yy MM dd hh mm"));
    if (word == QLatin1String("MO")) return QStringLiteral("#M") + logId + QStringLiteral(" T O;");
    if (word == QLatin1String("MC")) return QStringLiteral("#M") + logId + QStringLiteral(" T C;");
    if (word == QLatin1String("RESET")) return QStringLiteral("#RESET") + logId;
    return QString();
}

QString TerminalCommands::loggerHexDigit(const QString& logId) {
    const int id = StrToIntDef(logId, -1);
    // IDs 0 to 15 become one hex digit, so "12" gives "C". Any other ID, including text that is
    // not a number, passes unchanged.
    if (id < 0 || id > 15) return logId;
    return QString(QLatin1Char("0123456789ABCDEF"[id]));
}

QString TerminalCommands::kvxSensorRequest(const QString& logId, const QString& sensorId,
                                           const QString& commandItem) {
    // For example, logId "10", sensorId "05" and item "kvx_pa:\tPitch Angle" give "#CA05 kvx_pa
    // 0S;".
    return QStringLiteral("#C") + loggerHexDigit(logId) + sensorId + QLatin1Char(' ') +
           commandWord(commandItem) + QStringLiteral(" 0S;");
}

} // namespace lgx::link
