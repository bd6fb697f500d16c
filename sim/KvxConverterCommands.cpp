/*
 * Answers lines meant for an NXL-CAN logger and its KVX converter. `handle` first tries the
 * logger's own commands (power, config save, scan), then the converter commands. Each step returns
 * nullopt when the line is not of its form, so the device moves on to its other handlers. Requests
 * to the converter resolve a hex ID plus a two-digit address, then go to `KvxConverter`. When the
 * converter returns nullopt because nobody on the bus answers, that becomes an empty reply.
 */
#include "sim/KvxConverterCommands.h"

#include "sim/LoggerDevice.h"

#include <QRegularExpression>

namespace lgx::sim {

namespace {
// An empty list is not nullopt: the line counts as handled, so no later handler answers "Bad
// command", yet nothing is sent back.
const QStringList kNobody{}; // heard, not answered

// With id "11" both "11" and "B" match, since `hexIds("11")` is {"B"}.
bool isOurs(const QString& idText, const QString& logId) {
    return idText == logId || KvxConverterCommands::hexIds(logId).contains(idText);
}

// "B1A" -> hex ID "B", address 0x1A when "B" is ours.
std::optional<int> addressFor(const QString& target, const QString& logId) {
    // The target needs at least one hex ID character plus two address digits.
    if (target.size() < 3) return std::nullopt;
    bool ok = false;
    // Trace of "B1A" with id "11": the last two characters "1A" give address 26, and the rest,
    // "B", must be one of the logger's hex IDs.
    const int address = target.right(2).toInt(&ok, 16);
    if (!ok || !KvxConverterCommands::hexIds(logId).contains(target.chopped(2)))
        return std::nullopt;
    return address;
}
} // namespace

// Traces: "05" gives {"5"}, "11" gives {"B"} and "16" gives {"16", "10"}. An id that is not a
// number gives itself plus the hex of 99. A one-character id such as "5" fails the size test and
// gives "5" twice, which `contains` tolerates.
QStringList KvxConverterCommands::hexIds(const QString& logId) {
    bool ok = false;
    const int n = logId.toInt(&ok);
    if (ok && n >= 0 && n <= 15 && logId.size() == 2) return {QString::number(n, 16).toUpper()};
    return {logId, QString::number(ok ? n : 99, 16).toUpper()};
}

std::optional<QStringList> KvxConverterCommands::handle(const QString& line, LoggerDevice& device) {
    if (std::optional<QStringList> reply = logger(line, device.id())) return reply;
    return converterLine(line, device.id());
}

std::optional<QStringList> KvxConverterCommands::logger(const QString& line, const QString& id) {
    static const QRegularExpression power(QStringLiteral("^#Power(\\S+?)(?:\\s+(on|off))?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression save(QStringLiteral("^#configsave(\\S+)\\s*$"));
    static const QRegularExpression scan(QStringLiteral("^#scan(\\S+)\\s*$"));
    if (const auto m = power.match(line); m.hasMatch()) {
        // Power only matches the id exactly as written, not its hex form, unlike config save.
        if (m.captured(1) != id) return kNobody;
        if (m.captured(2).isEmpty())
            return QStringList{m_converter.power ? QStringLiteral("Power On")
                                                 : QStringLiteral("Power Off")};
        m_converter.power = m.captured(2).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        // Switching off also leaves write mode, so after power returns the password is needed
        // again.
        if (!m_converter.power) m_converter.writeMode = false;
        return kNobody; // the switch itself is not answered
    }
    if (const auto m = save.match(line); m.hasMatch()) {
        if (!isOurs(m.captured(1), id)) return kNobody;
        ++m_configSaves;
        return QStringList{configSaveReply()};
    }
    if (const auto m = scan.match(line); m.hasMatch())
        return m.captured(1) == id ? m_converter.scanReply() : kNobody;
    return std::nullopt;
}

std::optional<QStringList> KvxConverterCommands::converterLine(const QString& line,
                                                               const QString& id) {
    // Only "read", "Read" or "write" match, and the register number is decimal. A write without a
    // value passes nullopt on to the converter.
    static const QRegularExpression reg(
        QStringLiteral("^#kvx_(read|Read|write)(\\S+)\\s+(\\d+)(?:\\s+(\\S+))?\\s*$"));
    static const QRegularExpression saveAll(QStringLiteral("^#kvx_saveall(\\S+)\\s*$"));
    static const QRegularExpression measure(QStringLiteral("^#C(\\S+)\\s+(kvx_\\w+)\\s+0S;?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const auto m = reg.match(line); m.hasMatch()) {
        const std::optional<int> address = addressFor(m.captured(2), id);
        if (!address) return kNobody;
        const int number = m.captured(3).toInt();
        const std::optional<QStringList> reply =
            m.captured(1) == QLatin1String("write")
                ? m_converter.write(*address, number,
                                    m.hasCaptured(4) ? std::optional(m.captured(4)) : std::nullopt)
                : m_converter.read(*address, number);
        // The converter's nullopt (an absent sensor, an unpowered bus) becomes a silent, handled
        // line.
        return reply.value_or(kNobody);
    }
    if (const auto m = saveAll.match(line); m.hasMatch()) {
        // Save-all takes only a hex ID with no address. For id "11" that is "#kvx_saveallB"; the
        // written form "11" is refused.
        if (!hexIds(id).contains(m.captured(1))) return kNobody;
        return m_converter.saveAll().value_or(kNobody);
    }
    // This matches lines such as "#CB1A kvx_... 0S;" in any letter case; the trailing semicolon is
    // optional.
    if (const auto m = measure.match(line); m.hasMatch()) {
        const std::optional<int> address = addressFor(m.captured(1), id);
        if (!address) return kNobody;
        return m_converter.measure(*address, m.captured(2)).value_or(kNobody);
    }
    // Returning nullopt lets the device's other handlers try the line.
    return std::nullopt;
}

} // namespace lgx::sim
