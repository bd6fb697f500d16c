/*
 * Carries out the PROG tab's actions against one logger. Each button first passes guard(), which
 * requires a connected slot above 0. PROGRAM_COMMAND then runs download, write or run and
 * afterwards always takes the logger out of terminal mode. Download reads PROG.TXT through
 * FileCommands into Memo_RX_PROG and records in m_droppedProgram whether the receive path dropped
 * lines; write refuses to send such a text, creates the file, checks the directory listing for it
 * and appends the lines. Run sends the "#" lines one at a time. Each waits for any reply within a
 * limit from runWaitLimit, and that limit carries over from line to line.
 */
#include "logger/ProgramCommands.h"

#include "app/RunState.h"
#include "common/CodePage.h"
#include "common/Dialogs.h"
#include "common/Text.h"
#include "link/TerminalMode.h"
#include "link/Transaction.h"
#include "logger/FileCommands.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <exception>

namespace lgx::logger {

using app::RunState;
using link::CommandSpec;

namespace {
Q_LOGGING_CATEGORY(lcProgram, "lgx.logger.program")

// ---- run-state touch points, kept together so a rename of the run state's parts stays local
QString& lastLine(RunState& s, int slot) {
    return s.clients.ClientBuff[slot];
}
common::LineList& programPane(RunState& s) {
    return s.panes.Memo_RX_PROG;
}
common::LineList& replyPane(RunState& s) {
    return s.panes.Memo_RX_Buff;
}

// Columns: connection check, step ms, resend after, give up after, reply token, progress label,
// step text.
const CommandSpec kReset =
    CommandSpec::row(false, 100, 20, 50, QStringLiteral("SET"), QStringLiteral("Time set - "),
                     QStringLiteral("[100msec]"));
constexpr int kRunStepMs = 50;
constexpr qint64 kDefaultRunWait = 60; // about 3 s
constexpr qint64 kVwRunWait = 300;     // a vibrating-wire reading takes about 15 s more

void say(const QString& text) {
    common::Dialogs::current().message(text);
}

// The number before a wait piece's "S;" or "S": whole decimal, 0 when it is not one.
qint64 waitNumber(const QString& digits) {
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok, 10);
    return ok ? n : 0;
}

// A negative count also ends here: "-5S" gives -100, which is held to 0, and runWaitLimit then
// turns the 0 into 60.
qint64 clampWait(qint64 steps) {
    return std::clamp<qint64>(steps, 0, kMaxRunWait);
}

bool endsRun(const QString& line) {
    // Capital letters only: "INTERVAL" ends a run, "int" does not.
    return line.contains(QLatin1String("END")) || line.contains(QLatin1String("INT"));
}
} // namespace

CommandSpec resetCommand(const QString& logId) {
    return kReset.withLine(QStringLiteral("#RESET") + logId);
}

qint64 runWaitLimit(const QString& line, qint64 carried) {
    // A piece that starts before character 9 or runs past character 18 is cut at the window's
    // edge, and only the part inside is read.
    const QString window = line.mid(8, 10); // characters 9 to 18
    qint64 limit = carried;
    // Each matching piece overrides the one before it, so the last "nS" or "nS;" in the window
    // wins. With no matching piece the previous line's limit stays. Example: for "#AAAAAAA 5S VW"
    // the window " 5S VW" gives 5 x 20 = 100, and "VW" then makes it 400.
    for (const QString& piece : window.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (piece.endsWith(QLatin1String("S;"), Qt::CaseInsensitive))
            limit = clampWait(waitNumber(piece.chopped(2)) * 20);
        else if (piece.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
            limit = clampWait(waitNumber(piece.chopped(1)) * 20);
    }
    if (limit == 0) limit = kDefaultRunWait;
    if (window.contains(QLatin1String("VW"), Qt::CaseInsensitive))
        limit = clampWait(limit + kVwRunWait);
    return limit;
}

ProgramController::ProgramController(RunState& state, FileCommands& files, QObject* parent)
    : QObject(parent), m_state(state), m_files(files) {}

// ---- buttons

bool ProgramController::guard(int selectedIndex) {
    const int slot = m_state.clientSlot(selectedIndex);
    // Slot 0 is refused as well as any slot outside the range.
    if (slot <= 0 || !RunState::slotInRange(slot)) return false;
    if (!m_state.clients.Client_Connect_flg[slot]) {
        say(QStringLiteral("모뎀이 접속되지 않았습니다."));
        return false;
    }
    m_state.Start_flg();
    return true;
}

bool ProgramController::pressDownload(int selectedIndex, int currentTab) {
    if (!guard(selectedIndex)) return false;
    m_state.exchange.RxTypeIndex = currentTab;
    // The pane is emptied before the read, so the downloaded text is not appended to the old one.
    programPane(m_state).clear();
    return PROGRAM_COMMAND(selectedIndex, Download);
}

bool ProgramController::pressWrite(int selectedIndex, int currentTab) {
    if (!guard(selectedIndex)) return false;
    m_state.exchange.RxTypeIndex = currentTab;
    return PROGRAM_COMMAND(selectedIndex, Write);
}

bool ProgramController::pressRun(int selectedIndex) {
    if (!guard(selectedIndex)) return false;
    return PROGRAM_COMMAND(selectedIndex, Run);
}

bool ProgramController::pressReset(int selectedIndex, int currentTab) {
    if (!guard(selectedIndex)) return false;
    m_state.exchange.RxTypeIndex = currentTab;
    try {
        return TCP_Reset(selectedIndex, true);
    } catch (const std::exception& e) {
        qCWarning(lcProgram) << "reset failed:" << e.what();
        return false;
    }
}

void ProgramController::pressStop() {
    m_state.Stop_flg();
    emit scheduleStopRequested();
}

void ProgramController::pressClear() {
    m_state.Start_flg();
    programPane(m_state).clear();
    replyPane(m_state).clear();
}

// ---- the dispatcher

bool ProgramController::PROGRAM_COMMAND(int selectedIndex, int tag) {
    // Progress goes back to 0 even when the index is rejected on the next line.
    m_files.setPgbProgram(0);
    if (selectedIndex < 0) return false;
    m_state.exchange.ProgramCommand = tag;
    bool done = false;
    try {
        // Any tag other than 1, 2 or 3 leaves done false, and the closing steps below still run.
        switch (tag) {
        case Download:
            done = download(selectedIndex);
            break;
        case Write:
            done = write(selectedIndex);
            break;
        case Run:
            // A copy: a button pressed during the run's waits may clear or replace the text.
            done = TCP_Run(selectedIndex, true, QStringList(programPane(m_state).lines()),
                           kProgramFile);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcProgram) << "program command" << tag << "failed:" << e.what();
        done = false;
    }
    // These two steps also run after a caught exception and after a run, which never opened
    // terminal mode itself.
    m_state.exchange.RxTypeIndex = 1;
    link::TCP_Terminal_Mode_Close(m_state, selectedIndex, false);
    return done;
}

bool ProgramController::download(int nodeIndex) {
    link::TCP_Terminal_Mode_Open(m_state, nodeIndex, true);
    // When no size comes back, the function leaves at once: progress stays at 0 and
    // m_droppedProgram keeps its earlier value.
    if (!m_files.TCP_FSIZE(nodeIndex, true, kProgramFile)) return false;
    m_files.setPgbProgram(10);
    m_state.exchange.RxTypeIndex = 11; // the program text goes to Memo_RX_PROG
    const bool read = m_files.TCP_FREAD(nodeIndex, true, kProgramFile);
    // The flag is taken from the read even when the read failed. A later write then refuses the
    // text until it is edited, cleared or reloaded.
    m_droppedProgram = m_files.lastReadDroppedLines() > 0;
    m_files.setPgbProgram(100);
    return read;
}

bool ProgramController::programSeen() {
    // The reply pane is not cleared before this check, so an earlier line in Memo_RX_Buff that
    // contains "PROG" also counts as seen.
    const QStringList& lines = replyPane(m_state).lines();
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QLatin1String("PROG"), Qt::CaseInsensitive);
    });
}

bool ProgramController::write(int nodeIndex) {
    if (m_droppedProgram) {
        // Sending it back would delete the dropped line on the logger.
        say(refusedWriteText());
        m_state.setStatus(4, refusedWriteText());
        return false;
    }
    link::TCP_Terminal_Mode_Open(m_state, nodeIndex, true);
    m_files.TCP_ROOT(nodeIndex, true);
    m_files.TCP_FCreate(nodeIndex, true, kProgramFile);
    // A failed listing ends the write before any line is appended.
    if (!m_files.TCP_DIR(nodeIndex, true)) return false;
    if (!programSeen()) {
        // Not seen after creating it: create once more and list again; nothing is written.
        m_files.TCP_FCreate(nodeIndex, true, kProgramFile);
        m_files.TCP_DIR(nodeIndex, true);
        programSeen();
        return false;
    }
    // The result of the mode switch is not checked; TCP_WRITE's per-line "OK" decides the outcome.
    m_files.TCP_Mode_T(nodeIndex, true);
    const QStringList program = programPane(m_state).lines(); // the text as the send started
    return m_files.TCP_WRITE(nodeIndex, true, program, kProgramFile);
}

// ---- PC program files

QString ProgramController::proposedFileName(int selectedIndex) const {
    // An index outside 0..kNodeCount-1 gives an empty name.
    if (selectedIndex < 0 || selectedIndex >= config::kNodeCount) return {};
    return m_state.nodes.DeviceInfo[selectedIndex].DeviceSet.DeviceName +
           QStringLiteral("_PROG.TXT");
}

bool ProgramController::saveProgram(const QString& path) const {
    QByteArray bytes;
    for (const QString& line : programPane(m_state).lines())
        bytes += common::CodePage::encode(line) + "\r\n";
    return common::writeFileAtomically(path, bytes);
}

bool ProgramController::loadProgram(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // For example, bytes "A\r\nB\r\n" split into "A\r", "B\r" and "". The trailing empty entry is
    // dropped and the CRs are stripped, which gives "A" and "B".
    QStringList lines = common::CodePage::decode(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    m_state.exchange.groupListClick_flg = false;
    programPane(m_state).setLines(lines);
    // A freshly loaded text counts as a reload, so it may be written even if the previous text had
    // dropped lines.
    m_droppedProgram = false;
    return true;
}

// ---- reset and run

bool ProgramController::TCP_Reset(int nodeIndex, bool messages) {
    const int slot = m_state.clientSlot(nodeIndex);
    bool acknowledged = false;
    if (RunState::slotInRange(slot)) {
        // The reply buffer starts out empty before the transaction, and it is emptied again after
        // a failed one so that no partial reply stays behind for the next command.
        lastLine(m_state, slot).clear();
        const CommandSpec reset = resetCommand(link::nodeLogId(m_state, nodeIndex));
        acknowledged = link::runTransaction(m_state, slot, reset);
        if (!acknowledged) lastLine(m_state, slot).clear();
    }
    // "RESET OK" only with the logger's "SET": a reset that was never confirmed is not reported
    // as done.
    if (messages) say(acknowledged ? QStringLiteral("RESET OK") : QStringLiteral("RESET Fail"));
    return acknowledged;
}

bool ProgramController::runLine(int slot, qint64 limit) {
    // The limit is counted in 50 ms steps from 0. With the default 60, the wait gives up after 61
    // steps, about 3 s.
    m_state.exchange.Time_Out = 0;
    for (;;) {
        if (m_state.exchange.Time_Out > limit || m_state.wait.delay_stop_flg) return false;
        m_state.delay(kRunStepMs);
        ++m_state.exchange.Time_Out;
        m_state.setStatus(2, QStringLiteral("Time set - ") +
                                 QString::number(m_state.exchange.Time_Out) +
                                 QLatin1String("[200msec]"));
        // The buffer was emptied just before the line went out, so any text in it now is taken as
        // the reply.
        if (!lastLine(m_state, slot).isEmpty()) return true;
        if (!m_state.slotConnected(slot)) return false;
    }
}

bool ProgramController::TCP_Run(int nodeIndex, bool messages, const QStringList& lines,
                                const QString& /*name*/) {
    m_files.setPgbProgram(0);
    const int slot = m_state.clientSlot(nodeIndex);
    bool result = false;
    bool linkLost = false;
    qint64 limit = 0;
    const qsizetype count = lines.size();
    // The loop also ends, with result false, once the slot falls out of range.
    for (qsizetype i = 0; i < count && RunState::slotInRange(slot); ++i) {
        const QString& line = lines.at(i);
        // The stop flag is checked before each line, so a stop takes effect only after the current
        // line's wait has ended.
        if (m_state.wait.Stop_Flag) {
            m_state.setStatus(3, QStringLiteral("PROG STOP"));
            m_state.setStatus(4, QStringLiteral("PROGRAM_COMMAND_RUN STOP "));
            m_state.Stop_flg();
            result = false;
            break;
        }
        lastLine(m_state, slot).clear();
        // An END or INT line ends the run before the "#" test, so even a "#…END" line is not sent.
        if (endsRun(line)) {
            result = true;
            break;
        }
        // Lines without a leading "#" are neither sent nor waited for; they only move the progress
        // bar.
        if (line.startsWith(QLatin1Char('#'))) {
            // A line that cannot go out ends the run: reaching END on a dead link is no success.
            if (!link::sendLine(m_state, slot, line)) {
                linkLost = true;
                break;
            }
            m_state.setStatus(3, line);
            limit = runWaitLimit(line, limit);
            // A line that got no reply does not stop the run. The next lines are still sent, and
            // success still depends only on reaching an END or INT line.
            if (!runLine(slot, limit)) result = false;
        }
        // The last two lines are usually the END line and an empty one.
        const double span = double(std::max<qsizetype>(1, count - 2));
        m_files.setPgbProgram(int(std::lround(double(i) / span * 100.0)));
    }
    m_files.setPgbProgram(100);
    if (result) {
        m_state.setStatus(4, QStringLiteral(" RUN Complete"));
        if (messages) say(QStringLiteral("PROG 명령어를 모두 전송하였습니다."));
    } else if (m_state.wait.Stop_Flag && !linkLost) {
        if (messages) say(QStringLiteral("PROG 명령어 전송이 중지되었습니다."));
    } else {
        m_state.setStatus(4, QStringLiteral("PROGRAM_COMMAND_RUN ERROR "));
    }
    return result;
}

} // namespace lgx::logger
