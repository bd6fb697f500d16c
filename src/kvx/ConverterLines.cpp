/*
 * Builds the text lines sent to the converter through the logger and parses the lines that come
 * back. Each builder joins a command word, the hex ID, a device address and a register with no
 * checks. The parsers look at the first "]" of a reply, and isEcho keeps echoed commands from
 * counting as replies. maskSecrets reads the current password from ConverterSettings, so it hides
 * whichever value is loaded at the time of the call.
 */
#include "kvx/ConverterLines.h"

#include "common/Text.h"
#include "kvx/ConverterSettings.h"

#include <QRegularExpression>
#include <charconv>

namespace lgx::kvx {

QString loggerHexId(const QString& logId, HexRule rule) {
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    // Two digits "00".."15" become one hex digit: "12" gives 12 and "C". "16".."99" fall through
    // to the rule.
    if (logId.size() == 2 && logId[0].isDigit() && logId[1].isDigit()) {
        const int n = logId.toInt();
        if (n <= 15) return QString(digits[n]);
    }
    // Table returns "16" as it is; Number reads 16 and writes "10".
    if (rule == HexRule::Table) return logId;
    return QString::number(common::StrToIntDef(logId, 99), 16).toUpper();
}

QString sensorAddress(int id) {
    // Zero-padded to width 2 and upper-cased: 10 gives "0a", then "0A".
    return QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<int> parseSensorId(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    if (!hex.match(text).hasMatch()) return std::nullopt;
    // The expression has already made sure of hex digits; the range check drops "0" and "00".
    const int id = text.toInt(nullptr, 16);
    if (id < 1 || id > 255) return std::nullopt;
    return id;
}

QString readLine(const QString& hexId, const QString& device, int reg) {
    // The hex ID and the device are joined without a separator: "A", "00" and 242 give
    // "#kvx_readA00 242".
    return QStringLiteral("#kvx_read") + hexId + device + QLatin1Char(' ') + QString::number(reg);
}

QString modeReadLine(const QString& hexId) {
    // The capital "R" is the only difference from readLine with register 254.
    return QStringLiteral("#kvx_Read") + hexId + kConverterDevice + QStringLiteral(" 254");
}

QString writeLine(const QString& hexId, const QString& device, int reg, const QString& value) {
    return QStringLiteral("#kvx_write") + hexId + device + QLatin1Char(' ') + QString::number(reg) +
           QLatin1Char(' ') + value;
}

QString leaveWriteLine(const QString& hexId) {
    // The same text as writeLine for register 254, with no value after it.
    return QStringLiteral("#kvx_write") + hexId + kConverterDevice + QStringLiteral(" 254");
}

QString passwordLine(const QString& hexId, const QString& password) {
    return writeLine(hexId, kConverterDevice, kRegPassword, password);
}

QString powerLine(const QString& logId, bool on) {
    return powerStateLine(logId) + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
}

QString powerStateLine(const QString& logId) {
    return QStringLiteral("#Power") + logId;
}

QString configSaveLine(const QString& id) {
    return QStringLiteral("#configsave") + id;
}

QString scanLine(const QString& logId) {
    return QStringLiteral("#scan") + logId;
}

QString saveAllLine(const QString& hexId) {
    return QStringLiteral("#kvx_saveall") + hexId;
}

QString angleLine(const QString& hexId, const QString& sensor) {
    return QStringLiteral("#C") + hexId + sensor + QStringLiteral(" KVX_PA 0S;");
}

bool isEcho(const QString& line) {
    // The first character after leading blanks; no trimmed copy (asked for every received line).
    for (const QChar c : line) {
        if (!c.isSpace()) return c == QLatin1Char('#');
    }
    return false;
}

bool isRegisterReply(const QString& line, int reg) {
    if (isEcho(line)) return false;
    // "[" + reg + "]" built on the stack: this test runs for every line while a read waits.
    char digits[16];
    // to_chars writes the digits without a terminator; 16 chars hold any int. token has room for
    // those 16 plus the two brackets.
    const auto end = std::to_chars(digits, digits + sizeof digits, reg).ptr;
    char16_t token[18];
    qsizetype n = 0;
    token[n++] = u'[';
    for (const char* p = digits; p != end; ++p)
        token[n++] = char16_t(*p);
    token[n++] = u']';
    // Brackets on both sides keep "[25]" from matching inside "[255]".
    return line.contains(QStringView(token, n));
}

bool isRefusal(const QString& line) {
    return line.contains(QLatin1String("Comerr"));
}

QString replyValue(const QString& line) {
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0) return {};
    // Skips the "]" and the one character after it: "[242] 96" gives "96"; a line without "]"
    // gives an empty value.
    return line.mid(close + 2).trimmed();
}

std::optional<QChar> modeChar(const QString& line) {
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    // "[254]" or "[254] " with nothing after the blank gives nullopt; "[254] W" gives 'W'.
    if (close < 0 || close + 2 >= line.size()) return std::nullopt;
    return line.at(close + 2);
}

std::optional<double> replyNumber(const QString& value) {
    // Anchored, so "1.", ".5", "1e3" and padded text are rejected: the value is expected trimmed,
    // as replyValue gives it.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    if (!number.match(value).hasMatch()) return std::nullopt;
    return value.toDouble();
}

QString maskSecrets(const QString& text) {
    // Group 1 is the register-255 write prefix or "[255]"; group 2 is the next non-blank token,
    // unless it starts with "Comerr".
    static const QRegularExpression reg255(
        QStringLiteral("(#kvx_write\\S*\\s+255\\s+|\\[255\\]\\s?)(?!Comerr)(\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    const QString password = ConverterSettings::password();
    // Every occurrence becomes as many asterisks, so lengths and positions stay the same for the
    // expression pass.
    if (!password.isEmpty()) masked.replace(password, QString(password.size(), QLatin1Char('*')));
    // Both forms the expression masks carry "255": most lines (every pane line of a file read)
    // need no expression run.
    if (!masked.contains(QLatin1String("255"))) return masked;
    QRegularExpressionMatchIterator it = reg255.globalMatch(masked);
    QString out;
    qsizetype from = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text up to the captured value and replaces just the value: "#kvx_writeA00 255
        // 1234" becomes "#kvx_writeA00 255 ****".
        out += masked.mid(from, m.capturedStart(2) - from);
        out += QString(m.capturedLength(2), QLatin1Char('*'));
        from = m.capturedEnd(2);
    }
    return out + masked.mid(from);
}

} // namespace lgx::kvx
