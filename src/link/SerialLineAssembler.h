#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lgx::app {
class RunState;
}

namespace lgx::link {

// Turns the bytes a serial port delivers into terminal lines. CR ends a line, LF is ignored; the
// line being built lives in RunState::BuffTemp, the last complete one in RunState::Buff, and
// every non-empty line goes to the `mmoRxTemp` pane. Years written "08" are repaired as in the TCP
// receive path. No socket, no timer: tests feed it bytes directly.
class SerialLineAssembler {
public:
    // A line that reaches this many characters without a CR is cut there and handed on.
    static constexpr int kDefaultLineCap = 64 * 1024;

    explicit SerialLineAssembler(app::RunState& state, int lineCap = kDefaultLineCap);

    // Feeds bytes in the ANSI code page; returns the lines completed by them (empty ones too).
    QStringList feed(const QByteArray& bytes);
    // Forgets a half-received double-byte character (a port was reopened).
    void reset() { m_pendingLead.clear(); }
    int lineCap() const { return m_lineCap; }

private:
    void appendCharacter(QChar c, QStringList& lines);
    QString completeLine();

    app::RunState& m_state;
    int m_lineCap;
    QByteArray m_pendingLead; // lead byte of a double-byte character split across two reads
};

} // namespace lgx::link
