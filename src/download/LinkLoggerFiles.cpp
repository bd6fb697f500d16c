/*
 * Implements the scheduled run's logger commands on RunState and FileCommands. Each call forwards
 * to one terminal, clock or file command with the message-box flag off. fread points RxTypeIndex
 * at the slot's first or second schedule buffer, clears that buffer and the client buffer, and
 * sets the expected size. It then runs the whole-file read, waits kSettleMs, splits the buffer
 * into lines and routes replies nowhere again.
 */
#include "download/LinkLoggerFiles.h"

#include "app/RunState.h"
#include "link/TerminalMode.h"
#include "logger/ClockCommands.h"
#include "logger/FileCommands.h"

namespace lgx::download {

namespace {
constexpr int kRouteFirst = 91;
constexpr int kRouteSecond = 92;
} // namespace

LinkLoggerFiles::LinkLoggerFiles(app::RunState& state, logger::FileCommands& files)
    : m_state(state), m_files(files) {}

bool LinkLoggerFiles::connected(int node) {
    // clientSlot maps the tree position to the connection slot that is checked.
    return m_state.slotConnected(m_state.clientSlot(node));
}

bool LinkLoggerFiles::stopRequested() {
    return m_state.wait.delay_stop_flg || m_state.wait.Stop_Flag;
}

void LinkLoggerFiles::routeNowhere() {
    m_state.exchange.RxTypeIndex = -1;
}

bool LinkLoggerFiles::setClock(int node) {
    return logger::TCP_TimeSetting(m_state, node, false);
}

bool LinkLoggerFiles::terminalOff(int node) {
    return link::TCP_Terminal_Mode_Close(m_state, node, false);
}

bool LinkLoggerFiles::terminalOn(int node) {
    return link::TCP_Terminal_Mode_Open(m_state, node, false);
}

bool LinkLoggerFiles::dir(int node) {
    return m_files.TCP_DIR(node, false);
}

std::optional<qint64> LinkLoggerFiles::fsize(int node, const QString& name) {
    const int slot = m_state.clientSlot(node);
    // An out-of-range slot gives nullopt before any command is sent.
    if (!app::RunState::slotInRange(slot)) return std::nullopt;
    if (!m_files.TCP_FSIZE(node, false, name)) return std::nullopt;
    // The FSIZE reply is read back from the slot's FileSizeChk; a negative value counts as no
    // usable size.
    const qint64 size = m_state.clients.FileSizeChk[slot];
    if (size < 0) return std::nullopt;
    return size;
}

LoggerFiles::Read LinkLoggerFiles::fread(int node, const QString& name, qint64 expected, int part) {
    Read read;
    const int slot = m_state.clientSlot(node);
    if (!app::RunState::slotInRange(slot) || expected < 0) return read;
    // A reference into the shared state, so lines the receive path adds for this route land in the
    // buffer that is split below.
    QString& buffer = part == 0 ? m_state.clients.SchDown1[slot] : m_state.clients.SchDown2[slot];
    m_state.exchange.RxTypeIndex = part == 0 ? kRouteFirst : kRouteSecond;
    buffer.clear();
    m_state.clients.ClientBuff[slot].clear();
    // The read judges completeness against this expected byte count.
    m_state.clients.FileSizeChk[slot] = logger::boundedFileSize(expected);
    read.ok = m_files.TCP_ALLDownFREAD(node, false, name);
    // The pause lets lines still arriving after the byte count was reached join the buffer before
    // it is split.
    m_state.delay(kSettleMs);
    read.lines = splitBuffer(buffer);
    routeNowhere(); // later replies (the next size) must not join this file's lines
    return read;
}

bool LinkLoggerFiles::deleteFile(int node, const QString& name) {
    // Without a live connection no DEL is sent at all.
    if (!connected(node)) return false;
    return m_files.TCP_DelEachFILE(node, false, name);
}

QStringList LinkLoggerFiles::splitBuffer(const QString& buffer) {
    QStringList lines = buffer.split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b", "" and gives "a", "b"; an empty buffer gives an empty
    // list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace lgx::download
