/*
 * Drives the manual download and the file browser of one logger. FileTree parses DIR listing lines
 * and browser path texts. ManualDownload opens terminal mode, sets RxTypeIndex so replies go to
 * the upper pane (route 21) or the lower pane (route 2), runs the file commands, and leaves the
 * lower route set afterwards. download reads both parts through readBoth, saves the two panes
 * through ManualSave, and records a Visit that it emits when done.
 */
#include "download/ManualDownload.h"

#include "app/RunState.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "download/DataFiles.h"
#include "download/LoggerFileNames.h"
#include "link/TerminalMode.h"
#include "link/Transaction.h"
#include "logger/FileCommands.h"

namespace lgx::download {

namespace {
constexpr int kRouteLower = 2;
constexpr int kRouteUpper = 21;
constexpr int kFolderPauseMs = 500;

} // namespace

// ---- FileTree

QStringList FileTree::entries(const QStringList& listing, bool insideFolder) {
    QStringList out;
    for (qsizetype i = 1; i < listing.size(); ++i) {
        const QString& line = listing.at(i);
        if (line.contains(QLatin1String("[.]")) ||
            (insideFolder && line.contains(QLatin1String("ROOT"))))
            out << QStringLiteral("[\\]");
        else if (line.contains(QLatin1String("[..]")) || line.isEmpty())
            continue;
        else
            out << line;
    }
    return out;
}

QString FileTree::folderName(const QString& text) {
    QString name = text;
    // "[SL01]" gives "SL01"; every bracket is removed, not only the outer pair.
    return name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

QString FileTree::pathOf(const QString& parentText, const QString& nodeText) {
    // A null parent means a top-level node. An empty but non-null parent still takes the second
    // form and gives "\\" plus the name.
    if (parentText.isNull()) return QLatin1Char('\\') + nodeText;
    return QLatin1Char('\\') + folderName(parentText) + QLatin1Char('\\') + nodeText;
}

QString FileTree::fileName(const QString& path) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    // Keeps the first dot and the three characters after it: "CR010.TXT (1234)" gives "CR010.TXT".
    // A path without a dot is returned whole.
    return dot < 0 ? path : path.left(dot + 4);
}

qint64 FileTree::sizeOf(const QString& path) {
    const qsizetype open = path.indexOf(QLatin1Char('('));
    // The size lies between the first '(' and the last character: "CR010.TXT (1234)" gives "1234".
    // Anything that is not a number gives 0.
    if (open < 0 || path.size() - open < 2) return 0;
    bool ok = false;
    const qint64 size = path.mid(open + 1, path.size() - open - 2).toLongLong(&ok);
    return ok ? logger::boundedFileSize(size) : 0;
}

// ---- ManualDownload

ManualDownload::ManualDownload(app::RunState& state, logger::FileCommands& files, QObject* parent)
    : QObject(parent), m_state(state), m_files(files) {}

bool ManualDownload::readBoth(int node, bool recent) {
    const config::Setup& setup = m_state.nodes.DeviceInfo[node];
    const QString id = setup.DeviceSet.LogID;
    const auto name = [&](int part) {
        return recent ? LoggerFileNames::recentFile(id, part) : LoggerFileNames::dataFile(id, part);
    };
    const int slot = m_state.clientSlot(node);
    // FSIZE fills the slot's FileSizeChk, which the following read uses as its expected size.
    bool ok = m_files.TCP_DIR(node, false) && m_files.TCP_FSIZE(node, false, name(0));
    if (ok) {
        m_state.exchange.RxTypeIndex = kRouteUpper;
        // The manual read passes true for the flag that the scheduled path always passes as false.
        ok = m_files.TCP_ALLDownFREAD(node, true, name(0));
    }
    // The second part is read only when SensorNoCheck is set; otherwise the first part's result
    // stands.
    if (!ok || !setup.ScheduleSet.SensorNoCheck) return ok;
    m_state.delay(kFolderPauseMs);
    // For the recent file the first file's size is cleared, so the size check below cannot go on
    // that earlier value.
    if (recent) m_state.clients.FileSizeChk[slot] = 0;
    ok = m_files.TCP_FSIZE(node, false, name(1));
    m_state.exchange.RxTypeIndex = kRouteLower;
    m_state.panes.mmoDown2.clear();
    // A zero size skips the read; ok then stays the FSIZE result.
    if (ok && m_state.clients.FileSizeChk[slot] > 0)
        ok = m_files.TCP_ALLDownFREAD(node, true, name(1));
    return ok;
}

ManualDownload::Outcome ManualDownload::download(int node, bool recent) {
    Outcome outcome;
    // Out of range: the default Outcome is returned, with no status text and no visitFinished.
    if (!app::NodeTable::inRange(node)) return outcome;
    const config::Setup& setup = m_state.nodes.DeviceInfo[node];
    const int slot = m_state.clientSlot(node);
    outcome.visit.start = common::TimeSource::now();
    m_state.exchange.ProgramCommand = -1;
    m_state.panes.mmoDown1.clear();
    m_state.panes.mmoDown2.clear();
    m_state.exchange.RxTypeIndex = kRouteLower;
    link::TCP_Terminal_Mode_Open(m_state, node, false);
    outcome.read = readBoth(node, recent);
    // Computed after readBoth, when FileSizeChk holds the second file's size.
    const bool secondRead = outcome.read && setup.ScheduleSet.SensorNoCheck &&
                            app::RunState::slotInRange(slot) &&
                            m_state.clients.FileSizeChk[slot] > 0;
    if (outcome.read) {
        const ManualSave save = ManualSave::run(DataFiles::fromWire(m_state.panes.mmoDown1.lines()),
                                                DataFiles::fromWire(m_state.panes.mmoDown2.lines()),
                                                secondRead, setup.SaveFileSet);
        outcome.saved = save.ok;
        outcome.statusTexts = save.statusTexts;
        outcome.error = save.error;
        for (const QString& text : save.statusTexts)
            m_state.setStatus(4, text);
        if (!save.ok) m_state.logEvent(save.error);
    } else {
        m_state.setStatus(3, failedText());
    }
    noteVisit(outcome, node, recent, secondRead);
    // The lower route is restored before closing terminal mode, so later replies do not land in
    // the upper pane.
    m_state.exchange.RxTypeIndex = kRouteLower;
    link::TCP_Terminal_Mode_Close(m_state, node, false);
    m_files.setPgbDown(0);
    outcome.visit.end = common::TimeSource::now();
    emit visitFinished(outcome.visit);
    return outcome;
}

void ManualDownload::noteVisit(Outcome& outcome, int node, bool recent, bool secondRead) {
    const config::Setup& setup = m_state.nodes.DeviceInfo[node];
    Visit& v = outcome.visit;
    v.node = node;
    v.logger = setup.DeviceSet.DeviceName;
    v.logId = setup.DeviceSet.LogID;
    // The port comes from CallCMD, or 0 when that text is not a number.
    v.port = common::StrToIntDef(setup.ModemSet.CallCMD, 0);
    v.manual = true;
    v.heard = outcome.read;
    if (outcome.read) {
        QStringList lines = m_state.panes.mmoDown1.lines();
        if (secondRead) lines += m_state.panes.mmoDown2.lines();
        v.linesRead = int(lines.size());
        for (const QString& line : lines)
            v.bytesRead += line.size() + 2;
    }
    if (outcome.saved) {
        v.outcome = Visit::Outcome::Saved;
        // No name, no file: a download that wrote nothing saved no line.
        v.linesSaved =
            outcome.statusTexts.isEmpty() ? 0 : int(m_state.panes.mmoDown1.lines().size());
        v.reason = QStringLiteral("manual download: files kept on the logger");
    } else if (outcome.read) {
        v.outcome = Visit::Outcome::SaveFailed;
        v.reason = outcome.error;
    } else {
        const bool connected = m_state.slotConnected(m_state.clientSlot(node));
        // A live slot that gave no file counts as NoAnswer; a dropped one as LinkLost.
        v.outcome = connected ? Visit::Outcome::NoAnswer : Visit::Outcome::LinkLost;
        const QString id = setup.DeviceSet.LogID;
        v.reason = QStringLiteral("not read: ") +
                   (recent ? LoggerFileNames::recentFile(id, 0) : LoggerFileNames::dataFile(id, 0));
    }
}

std::optional<QStringList> ManualDownload::listing(int node, bool insideFolder) {
    m_state.exchange.RxTypeIndex = kRouteLower; // the listing is read from the lower pane
    if (!m_files.TCP_DIR(node, false)) return std::nullopt;
    return FileTree::entries(m_state.panes.mmoDown2.lines(), insideFolder);
}

std::optional<QStringList> ManualDownload::listRoot(int node) {
    link::TCP_Terminal_Mode_Open(m_state, node, false);
    // The lower pane is cleared after ROOT so that the listing parsed holds only the DIR reply.
    m_files.TCP_ROOT(node, false);
    m_state.panes.mmoDown2.clear();
    return listing(node, false);
}

std::optional<QStringList> ManualDownload::openFolder(int node, const QString& folder) {
    const int slot = m_state.clientSlot(node);
    if (!app::RunState::slotInRange(slot)) return std::nullopt;
    link::TCP_Terminal_Mode_Open(m_state, node, false);
    m_files.TCP_ROOT(node, false);
    m_state.panes.mmoDown2.clear();
    m_state.clients.ClientBuff[slot].clear();
    const QString line = QStringLiteral("CD ") + folder;
    // The CD line is sent as raw text, shown in status panel 3, and given 500 ms before DIR runs.
    link::sendLine(m_state, slot, line);
    m_state.setStatus(3, line);
    m_state.delay(kFolderPauseMs);
    std::optional<QStringList> entries = listing(node, true);
    if (entries) m_state.clients.ClientBuff[slot].clear();
    return entries;
}

bool ManualDownload::readFile(int node, const QString& path) {
    const int slot = m_state.clientSlot(node);
    // Only ".TXT" entries can be read, and only on a slot in range.
    if (!path.contains(QLatin1String(".TXT")) || !app::RunState::slotInRange(slot)) return false;
    const QString name = FileTree::fileName(path);
    // The expected size is taken from the listing text that was clicked.
    m_state.clients.FileSizeChk[slot] = FileTree::sizeOf(path);
    m_state.exchange.RxTypeIndex = kRouteLower;
    // The upper route is set only when terminal mode opened; otherwise the reply stays on the
    // lower route.
    if (link::TCP_Terminal_Mode_Open(m_state, node, false))
        m_state.exchange.RxTypeIndex = kRouteUpper;
    return m_files.TCP_FREAD(node, false, name);
}

ManualDownload::Delete ManualDownload::deleteFile(int node, const QString& path) {
    // The terminal is closed and then reopened before the delete, and it is closed again on every
    // path that opened it.
    link::TCP_Terminal_Mode_Close(m_state, node, false);
    if (!link::TCP_Terminal_Mode_Open(m_state, node, false)) return Delete::NoTerminal;
    const QString name = FileTree::fileName(path);
    // A name containing '~' is refused without sending DEL.
    if (name.contains(QLatin1Char('~'))) {
        link::TCP_Terminal_Mode_Close(m_state, node, false);
        return Delete::Tilde;
    }
    // The delete command's result is not checked: Done means only that DEL was sent.
    m_files.TCP_DelEachFILE(node, false, name);
    link::TCP_Terminal_Mode_Close(m_state, node, false);
    return Delete::Done;
}

bool ManualDownload::deleteAll(int node) {
    link::TCP_Terminal_Mode_Close(m_state, node, false);
    if (!link::TCP_Terminal_Mode_Open(m_state, node, true)) return false;
    // The two delete commands run in order, and the second is sent only when the first succeeded.
    if (!m_files.TCP_DELTEFILE(node, true, 1)) return false;
    if (!m_files.TCP_DELTEFILE(node, true, 2)) return false;
    link::TCP_Terminal_Mode_Close(m_state, node, false);
    return true;
}

} // namespace lgx::download
