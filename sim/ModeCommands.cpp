/*
 * Recognises the text-mode switch, terminal open/close and reset lines addressed to a logger. A
 * terminal or reset line that matches but names a different id is taken with an empty reply list,
 * so no later handler sees it. A line matching none of the three patterns returns nullopt so
 * another handler can try it.
 */
#include "sim/ModeCommands.h"

#include "sim/LoggerDevice.h"

#include <QRegularExpression>

namespace lgx::sim {

std::optional<QStringList> ModeCommands::handle(const QString& line, LoggerDevice& device) {
    static const QRegularExpression terminal(
        QStringLiteral("^#M(\\S{2})\\s+T\\s+([OC])\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reset(QStringLiteral("^#RESET(\\S{2})\\s*;?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression textMode(QStringLiteral("^mode\\s+/t\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);

    // "mode /t" carries no id, so any logger answers it.
    if (textMode.match(line).hasMatch()) return QStringList{textModeReply()};
    if (const QRegularExpressionMatch m = terminal.match(line); m.hasMatch()) {
        // The pattern ignores case but this id comparison does not: "#Mab T O" sent to logger "AB"
        // gets no reply.
        if (m.captured(1) != device.id()) return QStringList{};
        // The pattern admits only O or C in either case, so anything but O means close.
        const bool open = m.captured(2).compare(QLatin1String("O"), Qt::CaseInsensitive) == 0;
        device.setTerminalMode(open);
        return QStringList{open ? terminalOpenReply() : terminalCloseReply()};
    }
    if (const QRegularExpressionMatch m = reset.match(line); m.hasMatch()) {
        if (m.captured(1) != device.id()) return QStringList{};
        device.reset();
        return QStringList{resetReply()};
    }
    return std::nullopt;
}

} // namespace lgx::sim
