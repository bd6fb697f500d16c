#pragma once
#include <QString>
#include <QStringList>

namespace lgx::link {

// The terminal tab's nine send lines, kept in "TerminalSendMessage.TXT" in the program folder
// (ANSI code page, CR LF).
class TerminalStore {
public:
    static constexpr int kLineCount = 9;
    static QString fileName() { return QStringLiteral("TerminalSendMessage.TXT"); }

    // Writes the first nine texts (missing ones as empty lines), replacing the file atomically.
    static bool SaveTerminal(const QStringList& nine);
    // The stored lines, at most nine; fewer when the file is shorter, none when it is missing or
    // unreadable. Line ends may be CR LF, LF or CR.
    static QStringList OpenTerminal();
};

} // namespace lgx::link
