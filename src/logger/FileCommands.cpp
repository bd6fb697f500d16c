#include "logger/FileCommands.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "link/Transaction.h"
#include "link/Transport.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace lgx::logger {

using app::RunState;
using link::CommandSpec;

namespace {
// ---- run-state touch points, kept together so a rename of the run state's parts stays local
QString& lastLine(RunState& s, int slot) {
    return s.clients.ClientBuff[slot];
}
qint64& counted(RunState& s, int slot) {
    return s.clients.FileSize[slot];
}
qint64& announced(RunState& s, int slot) {
    return s.clients.FileSizeChk[slot];
}
link::Transport* connectionOf(RunState& s, int slot) {
    return RunState::slotInRange(slot) ? s.clients.ClientAContext[slot].data() : nullptr;
}

// Columns: connection check, step ms, resend after, give up after, reply token, progress label,
// step text. The step texts are the loggers' tool's own, also where they differ from the step.
CommandSpec withTest(CommandSpec spec, std::function<bool(const QString&)> test) {
    spec.replyTest = std::move(test);
    return spec;
}
const CommandSpec kMode =
    CommandSpec::row(false, 100, 10, 20, QStringLiteral("FULL"), QStringLiteral("mode /t - "),
                     QStringLiteral("[100msec]"));
const CommandSpec kDir = withTest(
    CommandSpec::row(true, 200, 5, 10, {}, QStringLiteral("Dir - "), QStringLiteral("[200msec]")),
    [](const QString& line) {
        return line.contains(QLatin1Char('\\')) || line.contains(QLatin1Char('.')) ||
               line.contains(QLatin1Char(']'));
    });
const CommandSpec kSize =
    withTest(CommandSpec::row(true, 200, 10, 20, {}, QStringLiteral("fsize - "),
                              QStringLiteral("[100msec]")),
             [](const QString& line) { return line.size() >= 2; });
// An append is never resent: a late "OK" would have the logger append the line twice.
const CommandSpec kAppend = withTest(
    CommandSpec::row(false, 100, -1, 50, {}, QStringLiteral("Time set - "),
                     QStringLiteral("[100msec]")),
    [](const QString& line) {
        const QString upper = line.toUpper();
        return upper.contains(QLatin1String("OK")) || upper.contains(QLatin1String("ERROR"));
    });
constexpr int kFixedPauseMs = 500;
constexpr int kReadStepMs = 100;

int percentOf(qint64 part, qint64 whole) {
    if (whole <= 0) return 0;
    return int(std::clamp<qint64>(std::llround(double(part) * 100.0 / double(whole)), 0, 100));
}

void say(const QString& text) {
    common::Dialogs::current().message(text);
}

// Steps without a new byte after which an unterminated tail is taken as the file's last line.
constexpr int kOpenTailIdleSteps = 2;

// A logger file whose last line has no CR LF sends that line without an end: it would wait in the
// connection's framer (and join the next reply) while the read gives up short of its size. Once
// nothing more arrives and the tail makes up the missing bytes, it is the last line.
void takeOpenTail(link::Transport* connection, qint64 missing) {
    if (!connection) return;
    const qsizetype tail = connection->pendingBytes();
    if (tail > 0 && missing - tail < 5) connection->flushPending();
}
} // namespace

qint64 boundedFileSize(qint64 size) {
    return std::clamp<qint64>(size, 0, kMaxFileSize);
}

qint64 StringCount(const QString& reply) {
    // At most seven characters remain after the cut, so the number fits; a negative one is no size.
    const int size = common::StrToIntDef(reply.mid(3), -1);
    return size < 0 ? -1 : boundedFileSize(size);
}

std::pair<QString, QString> fileNamesOf(const QString& id, int selector) {
    const QString folder = QStringLiteral("SL") + id;
    switch (selector) {
    case 0:
        return {QStringLiteral("PROG.TXT"), {}};
    case 1: {
        const QString stem = QLatin1Char('\\') + folder + QLatin1Char('\\') + folder;
        return {stem + QLatin1String("0.TXT"), stem + QLatin1String("1.TXT")};
    }
    case 2: {
        const QString stem = folder + QLatin1String("\\CR") + id;
        return {stem + QLatin1String("0.TXT"), stem + QLatin1String("1.TXT")};
    }
    case 3:
        return {QStringLiteral("Sensor.TXT"), {}};
    default:
        return {};
    }
}

FileCommands::FileCommands(RunState& state, QObject* parent) : QObject(parent), m_state(state) {}

CommandSpec FileCommands::modeCommand() {
    return kMode.withLine(QStringLiteral("mode /t"));
}
CommandSpec FileCommands::dirCommand() {
    return kDir.withLine(QStringLiteral("dir"));
}
CommandSpec FileCommands::sizeCommand(const QString& name) {
    return kSize.withLine(QStringLiteral("FSIZE ") + name);
}
CommandSpec FileCommands::appendCommand(const QString& name, const QString& line) {
    return kAppend.withLine(QStringLiteral("Fputs ") + name + QLatin1String(" /a ") + line);
}

void FileCommands::setPgbProgram(int percent) {
    m_program = std::clamp(percent, 0, 100);
    emit pgbProgramChanged(m_program);
}

void FileCommands::setPgbDown(int percent) {
    m_down = std::clamp(percent, 0, 100);
    emit pgbDownChanged(m_down);
}

void FileCommands::pause(int ms) {
    m_state.delay(ms);
}

bool FileCommands::TCP_Mode_T(int nodeIndex, bool /*messages*/) {
    const int slot = m_state.clientSlot(nodeIndex);
    if (!RunState::slotInRange(slot)) return false;
    lastLine(m_state, slot).clear();
    link::runTransaction(m_state, slot, modeCommand());
    return modeCommand().replyHolds(lastLine(m_state, slot));
}

bool FileCommands::TCP_DIR(int nodeIndex, bool /*messages*/) {
    const int slot = m_state.clientSlot(nodeIndex);
    if (!m_state.slotConnected(slot)) {
        if (RunState::slotInRange(slot)) lastLine(m_state, slot).clear();
        return false;
    }
    lastLine(m_state, slot).clear();
    const CommandSpec dir = dirCommand();
    link::runTransaction(m_state, slot, dir);
    pause(dir.stepMs); // a listing's last lines may still be on their way
    const bool listed = dir.replyHolds(lastLine(m_state, slot));
    lastLine(m_state, slot).clear();
    return listed;
}

bool FileCommands::TCP_ROOT(int nodeIndex, bool /*messages*/) {
    const int slot = m_state.clientSlot(nodeIndex);
    if (m_state.slotConnected(slot)) {
        const QString line = QStringLiteral("CD \\");
        lastLine(m_state, slot).clear();
        link::sendLine(m_state, slot, line);
        m_state.setStatus(3, line);
        pause(kFixedPauseMs);
        lastLine(m_state, slot).clear();
    }
    return true;
}

bool FileCommands::TCP_FCreate(int nodeIndex, bool /*messages*/, const QString& name) {
    const int slot = m_state.clientSlot(nodeIndex);
    if (!RunState::slotInRange(slot)) return true;
    const QString line = QStringLiteral("FCreate ") + name;
    lastLine(m_state, slot).clear();
    link::sendLine(m_state, slot, line);
    m_state.setStatus(3, line);
    pause(kFixedPauseMs);
    return true;
}

bool FileCommands::TCP_FSIZE(int nodeIndex, bool /*messages*/, const QString& name) {
    const int slot = m_state.clientSlot(nodeIndex);
    m_state.exchange.FsizeIndex =
        1; // the receive path cuts the reply to the ten characters before its last
    bool sized = false;
    if (m_state.slotConnected(slot)) {
        announced(m_state, slot) = -1;
        lastLine(m_state, slot).clear();
        link::runTransaction(m_state, slot, sizeCommand(name));
        const QString reply = lastLine(m_state, slot);
        if (reply.size() >= 2) announced(m_state, slot) = StringCount(reply);
        sized = announced(m_state, slot) >= 0;
    }
    if (RunState::slotInRange(slot)) lastLine(m_state, slot).clear();
    m_state.exchange.FsizeIndex = -1;
    return sized;
}

// ---- reads

struct FileCommands::ReadRule {
    int bytesPerStep;   // one more 100 ms step allowed per this many expected bytes
    int leaveWithin;    // the loop ends once the count is within this many bytes minus one
    bool bulk;          // the bulk variant: judges after one more pause, moves only pgbDown
    QString doneText;   // with messages
    QString failedText; // with messages (bulk only)
};

namespace {
enum class ReadEnd { Counted, GaveUp, ZeroSize };
}

bool FileCommands::TCP_FREAD(int nodeIndex, bool messages, const QString& name) {
    static const ReadRule rule{50, 5, false, QStringLiteral("다운로드 완료"), {}};
    const bool read = readFile(nodeIndex, name, rule).value_or(false);
    // A file completed by its byte count but short of a dropped line is not "complete".
    if (read && messages) say(m_dropped > 0 ? droppedText(name) : rule.doneText);
    return read;
}

bool FileCommands::TCP_ALLDownFREAD(int nodeIndex, bool messages, const QString& name) {
    static const ReadRule rule{25, 20, true, QStringLiteral("Download 완료"),
                               QStringLiteral("Download 에러")};
    const std::optional<bool> read = readFile(nodeIndex, name, rule);
    if (read && messages) say(*read ? rule.doneText : rule.failedText);
    return read.value_or(false);
}

std::optional<bool> FileCommands::readFile(int nodeIndex, const QString& name,
                                           const ReadRule& rule) {
    const int slot = m_state.clientSlot(nodeIndex);
    m_dropped = 0;
    m_state.exchange.Result = false;
    // No live connection, or no size to count against (a failed size command leaves -1).
    if (!m_state.slotConnected(slot) || announced(m_state, slot) < 0) return std::nullopt;
    counted(m_state, slot) = 0;
    lastLine(m_state, slot).clear();
    const QString line = QStringLiteral("fread ") + name;
    if (!link::sendLine(m_state, slot, line)) return std::nullopt;
    m_state.setStatus(3, line);
    m_state.exchange.Result = readLoop(slot, name, rule);
    reportDropped(slot, name);
    return m_state.exchange.Result;
}

bool FileCommands::readLoop(int slot, const QString& name, const ReadRule& rule) {
    const int noiseBefore = m_state.clients.NoiseLines[slot];
    const auto dropped = [&] { return m_state.clients.NoiseLines[slot] - noiseBefore; };
    const qint64 size = boundedFileSize(announced(m_state, slot));
    const auto missing = [&] { return size - counted(m_state, slot); };
    // The line that completes the count ends the running step at once; the step still counts.
    const app::WaitStep::WakeTest complete = [&] {
        return size > 0 && missing() < rule.leaveWithin;
    };
    m_state.exchange.Time_Out = 0;
    qint64 seen = 0;
    int idleSteps = 0;
    ReadEnd end = ReadEnd::Counted;
    for (;;) {
        const bool overTime =
            qint64(m_state.exchange.Time_Out) * rule.bytesPerStep > size + 20LL * rule.bytesPerStep;
        if (overTime || idleSteps > kReadIdleSteps || m_state.wait.delay_stop_flg ||
            !m_state.slotConnected(slot) || !connectionOf(m_state, slot)) {
            m_state.setStatus(4, QStringLiteral("Logger no answer [fread]"));
            end = ReadEnd::GaveUp;
            break;
        }
        m_state.wait.delay(kReadStepMs, complete);
        if (size == 0) {
            end = ReadEnd::ZeroSize;
            break;
        }
        const int percent = percentOf(counted(m_state, slot), size);
        if (!rule.bulk) setPgbProgram(percent);
        setPgbDown(percent);
        ++m_state.exchange.Time_Out;
        m_state.setStatus(3, QStringLiteral("Fread ") + name + QLatin1String(" - ") +
                                 QString::number(m_state.exchange.Time_Out / 10) +
                                 QLatin1String("[sec]"));
        idleSteps = counted(m_state, slot) == seen ? idleSteps + 1 : 0;
        if (idleSteps >= kOpenTailIdleSteps) takeOpenTail(connectionOf(m_state, slot), missing());
        seen = counted(m_state, slot);
        if (missing() < rule.leaveWithin) break;
    }
    m_dropped = dropped();
    if (!rule.bulk) return end == ReadEnd::Counted && missing() < 5;
    pause(kReadStepMs); // the last lines may still be on their way
    takeOpenTail(connectionOf(m_state, slot), missing());
    m_dropped = dropped();
    return missing() < 5;
}

QString FileCommands::droppedText(const QString& name) const {
    return QStringLiteral("fread %1: E62/E00 줄 %2개 빠짐").arg(name).arg(m_dropped);
}

void FileCommands::reportDropped(int slot, const QString& name) {
    if (m_dropped <= 0) return;
    m_state.logEvent(droppedText(name) + QStringLiteral(" - ") + common::TimeSource::logStamp());
    emit linesDropped(slot, name, m_dropped);
}

// ---- names and deletes

bool FileCommands::FileNamesearch(int nodeIndex, int selector) {
    m_state.exchange.FileNamesearch.clear();
    m_state.exchange.FileNamesearch1.clear();
    const auto [first, second] = fileNamesOf(link::nodeLogId(m_state, nodeIndex), selector);
    m_state.exchange.FileNamesearch = first;
    m_state.exchange.FileNamesearch1 = second;
    return !first.isEmpty();
}

void FileCommands::deleteLine(int slot, const QString& name) {
    const QString line = QStringLiteral("DEL ") + name;
    link::sendLine(m_state, slot, line);
    m_state.setStatus(3, line);
}

bool FileCommands::TCP_DELTEFILE(int nodeIndex, bool messages, int selector) {
    const bool chosen = FileNamesearch(nodeIndex, selector);
    if (chosen) TCP_ROOT(nodeIndex, messages);
    pause(kFixedPauseMs);
    const int slot = m_state.clientSlot(nodeIndex);
    if (!m_state.slotConnected(slot)) return chosen;
    counted(m_state, slot) = 0;
    lastLine(m_state, slot).clear();
    if (selector == 0 || selector == 3) {
        deleteLine(slot, m_state.exchange.FileNamesearch);
    } else if (selector == 1 || selector == 2) {
        deleteLine(slot, m_state.exchange.FileNamesearch);
        pause(kFixedPauseMs);
        if (!m_state.exchange.FileNamesearch1.isEmpty() && m_state.slotConnected(slot)) {
            deleteLine(slot, m_state.exchange.FileNamesearch1);
            pause(kFixedPauseMs);
        }
    }
    lastLine(m_state, slot).clear();
    if (!chosen) {
        m_state.setStatus(3, QStringLiteral("DEL ") + QStringLiteral(" ERROR "));
        m_state.setStatus(4, QStringLiteral("PROGRAM_COMMAND_DELTEFILE  ERROR "));
    }
    return chosen;
}

bool FileCommands::TCP_DelEachFILE(int nodeIndex, bool messages, const QString& name) {
    TCP_ROOT(nodeIndex, messages);
    const int slot = m_state.clientSlot(nodeIndex);
    if (!RunState::slotInRange(slot)) return true;
    counted(m_state, slot) = 0;
    lastLine(m_state, slot).clear();
    deleteLine(slot, name);
    pause(kFixedPauseMs);
    return true;
}

// ---- appends

bool FileCommands::TCP_WRITE(int nodeIndex, bool messages, const QStringList& lines,
                             const QString& name) {
    bool written = true;
    setPgbProgram(0);
    const int slot = m_state.clientSlot(nodeIndex);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool answered = RunState::slotInRange(slot) &&
                              link::runTransaction(m_state, slot, appendCommand(name, lines.at(i)));
        if (!answered) written = false;
        if (answered && lastLine(m_state, slot).toUpper().contains(QLatin1String("ERROR")))
            written = false;
        setPgbProgram(percentOf(i, lines.size()));
    }
    if (written) {
        pause(kFixedPauseMs);
        const QString done = QStringLiteral("PROG.TXT 전송 완료");
        if (messages) say(done);
        m_state.setStatus(3, done);
    } else {
        if (messages) say(QStringLiteral("Input Error"));
        m_state.setStatus(4, QStringLiteral("PROG 쓰기 ERROR "));
    }
    setPgbProgram(100);
    return written;
}

} // namespace lgx::logger
