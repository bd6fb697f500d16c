/*
 * Answers every line beginning with '#'. A line starting "#R" plus three digits returns "R", those
 * digits, a comma and a reading, and every other '#' line returns "OK". Lines without '#' go on as
 * nullopt.
 */
#include "sim/ProgramLineCommands.h"

#include "sim/DataLines.h"
#include "sim/LoggerDevice.h"

#include <QRegularExpression>

namespace lgx::sim {

std::optional<QStringList> ProgramLineCommands::handle(const QString& line, LoggerDevice& device) {
    if (!line.startsWith(QLatin1Char('#'))) return std::nullopt;
    static const QRegularExpression measure(QStringLiteral("^#R(\\d{3})\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = measure.match(line); m.hasMatch()) {
        // Only the last digit picks the channel, so "#R123" reads channel 3, using the current
        // minute of the logger's clock.
        const int channel = m.captured(1).right(1).toInt();
        const int minute = device.clock().now().time().minute();
        return QStringList{QStringLiteral("R") + m.captured(1) + QLatin1Char(',') +
                           DataLines::value(channel, minute, 0)};
    }
    return QStringList{QStringLiteral("OK")};
}

} // namespace lgx::sim
