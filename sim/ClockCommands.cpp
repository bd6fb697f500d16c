/*
 * Answers a simulated logger's clock commands: "#T" plus a two-character id, followed by R to read
 * the time or by W and five two-digit fields to set it. Replies are a fixed label plus the time as
 * yy MM dd hh mm ss. withYear08 rewrites a reply's year field.
 */
#include "sim/ClockCommands.h"

#include "sim/LoggerDevice.h"

#include <QRegularExpression>

namespace lgx::sim {

namespace {
const QString kStamp = QStringLiteral("yy MM dd hh mm ss");
const QString kRead = QStringLiteral("Time Read ");
const QString kSet = QStringLiteral("Time Set ");
} // namespace

std::optional<QStringList> ClockCommands::handle(const QString& line, LoggerDevice& device) {
    // "#T01 R;" gives id "01" and args "R": trailing spaces and one optional semicolon are
    // trimmed.
    static const QRegularExpression form(QStringLiteral("^#T(\\S{2})\\s+(.*?)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(line);
    // nullopt marks a line that is not a clock command. A command for another id gets an empty
    // reply list instead.
    if (!m.hasMatch()) return std::nullopt;
    if (m.captured(1) != device.id()) return QStringList{};
    const QString args = m.captured(2);
    if (args.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        return QStringList{readReply(device.clock().now())};
    if (args.startsWith(QLatin1Char('W'), Qt::CaseInsensitive)) {
        if (const std::optional<QDateTime> time = parseSetTime(args.mid(1))) {
            device.clock().set(*time);
            return QStringList{setReply(device.clock().now())};
        }
    }
    // A W with unusable fields, and any other argument, gets the unknown-command reply.
    return QStringList{LoggerDevice::unknownReply()};
}

std::optional<QDateTime> ClockCommands::parseSetTime(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 5) return std::nullopt;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        // Each field must be numeric and exactly two characters, so "8" and "2023" are refused.
        if (!ok || parts[i].size() != 2) return std::nullopt;
    }
    const QDate date(2000 + v[0], v[1], v[2]);
    // Only hours and minutes are set, so the seconds become zero.
    const QTime clock(v[3], v[4]);
    // Out-of-range values such as month 13 or hour 25 give invalid date or time objects and are
    // refused.
    if (!date.isValid() || !clock.isValid()) return std::nullopt;
    return QDateTime(date, clock);
}

QString ClockCommands::readReply(const QDateTime& time) {
    return kRead + time.toString(kStamp);
}

QString ClockCommands::setReply(const QDateTime& time) {
    return kSet + time.toString(kStamp);
}

// Overwrites the two year characters right after the label. A reply with neither label comes back
// unchanged.
QString ClockCommands::withYear08(const QString& reply) {
    QString out = reply;
    if (out.startsWith(kRead))
        out.replace(kRead.size(), 2, QStringLiteral("08"));
    else if (out.startsWith(kSet))
        out.replace(kSet.size(), 2, QStringLiteral("08"));
    return out;
}

} // namespace lgx::sim
