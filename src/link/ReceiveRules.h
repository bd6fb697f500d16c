#pragma once
#include <QString>

namespace lgx::app {
class RunState;
}

namespace lgx::link {

// The rules every received line goes through, as functions of a line in and shared state out:
// no socket, no timer. The TCP path calls processLine for each line of a connection, in order;
// the serial path shares the year repair.
class ReceiveRules {
public:
    // A year written "08" stands for the PC's year: "Time Read" replies carry it at characters
    // 11-12, "Time Set" replies at 10-11, every other line at its start (positions from 1).
    static QString repairYear(QString line, const QString& nowYear);

    // One line of the connection on `localPort`, already without its line end: counts its bytes
    // into FileSize, drops E62/E00 lines, repairs the year, applies the size-command cut, stores
    // the result in ClientBuff and copies it to the target RxTypeIndex selects. A port whose
    // slot lies outside 0..254 touches nothing.
    static void processLine(app::RunState& state, int localPort, QString line);

    // With a size command running, a reply's number sits in the ten characters before its last.
    static QString sizeCut(const QString& line);

    // Modem noise: a line containing "E62" or "E00" is dropped (its bytes still count).
    static bool isNoise(QStringView line);
};

} // namespace lgx::link
