/*
 * Drives simulated logger sessions by calling their receive directly, with one shared clock `now`
 * that every session reads as its host time. Each ask moves that clock forward by commandMs and
 * may, by chance, cut the link before or after the logger runs the command, or make the logger
 * ignore a run of commands. struck counts each kind of fault, and the last fault per node is kept
 * as text. The command helpers, fsize, fread and deleteFile all go through ask, and SessionHost
 * reports each node's link flag as its connected state.
 */
#include "support/SessionLoggers.h"

#include "link/ReceiveRules.h"

#include <QRegularExpression>

namespace lgx::test {

sim::CardLayout SessionLoggers::minuteCard(int dataLines, int recentLines, int channels,
                                           const QDateTime& now) {
    sim::CardLayout card;
    card.dataLines = dataLines;
    card.recentLines = recentLines;
    card.channels = channels;
    card.intervalSeconds = 60;
    card.lastTime = card.newest(now);
    return card;
}

config::Setup SessionLoggers::scheduledSetup(const QString& id, bool twoParts, int interval,
                                             int delay, const QString& saveFolder) {
    config::Setup s;
    s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
    s.DeviceSet.LogID = id;
    s.ScheduleSet = {true, twoParts, false, false, false, interval, delay, false};
    s.SaveFileSet.SavePath = saveFolder;
    s.SaveFileSet.FileName1 = QStringLiteral("DATA");
    s.SaveFileSet.FileName2 = QStringLiteral("BACKUP");
    return s;
}

sim::LoggerSession& SessionLoggers::add(int node, const QString& id, const sim::CardLayout& card,
                                        bool measuring) {
    auto session = std::make_unique<sim::LoggerSession>(id);
    // Captures this, not a copy of now, so advancing now later moves every session's clock.
    session->device().clock().setHostClock([this] { return now; });
    card.install(session->device().files(), id);
    if (measuring)
        session->device().measurement().start(card.intervalSeconds, card.newest(now), card.channels,
                                              card.dataLines);
    sim::LoggerSession& out = *session;
    loggers[node] = std::move(session);
    link[node] = true;
    return out;
}

void SessionLoggers::catchUp() {
    for (auto& [node, session] : loggers) {
        auto& card = session->device().files();
        // Relative names resolve from the current folder, so the card is put back at the root in
        // case a command left it elsewhere.
        card.changeFolder(QStringLiteral("\\"));
        session->device().measurement().catchUp(card, session->device().id(), now);
    }
}

void SessionLoggers::noteFault(int node, const QString& what, const QString& line) {
    // Only the command word is kept, the text before the first space, e.g. fread.
    m_lastFault[node] = what + QStringLiteral(" at ") + line.section(QLatin1Char(' '), 0, 0);
}

QStringList SessionLoggers::ask(int node, const QString& line) {
    if (!link[node]) return {};
    now = now.addMSecs(commandMs);     // a command takes its time: loggers measure during a run
    if (strikes(faults.dropPercent)) { // the line drops as the command goes out
        link[node] = false;
        ++struck.drops;
        noteFault(node, QStringLiteral("link cut"), line);
        return {};
    }
    int& silent = m_silentFor[node];
    // A silence ends early once its minutes have passed, provided a minute limit is set.
    if (silent > 0 && faults.silentMaxMinutes > 0 && now >= m_silentUntil[node]) silent = 0;
    if (silent == 0 && strikes(faults.silentPercent)) {
        // bounded gives 0 to silentMaxCommands-1, so a silence lasts from 1 to silentMaxCommands
        // commands.
        silent = 1 + int(random.bounded(faults.silentMaxCommands));
        m_silentUntil[node] = now.addSecs(60 * faults.silentMaxMinutes);
        ++struck.silences;
    }
    if (silent > 0) { // heard, neither run nor answered
        --silent;
        noteFault(node, QStringLiteral("silent logger"), line);
        return {};
    }
    const QStringList reply = loggers.at(node)->receive(line).lines;
    if (strikes(faults.lateDropPercent)) { // the logger ran it; the answer is lost with the line
        link[node] = false;
        ++struck.lateDrops;
        noteFault(node, QStringLiteral("link cut after the logger ran"), line);
        return {};
    }
    return reply;
}

bool SessionLoggers::setClock(int node) {
    return !ask(node, QStringLiteral("#T") + id(node) + QStringLiteral(" W ") +
                          now.toString(QStringLiteral("yy MM dd hh mm")))
                .isEmpty();
}

bool SessionLoggers::terminalOff(int node) {
    return !ask(node, QStringLiteral("#M") + id(node) + QStringLiteral(" T C")).isEmpty();
}

bool SessionLoggers::terminalOn(int node) {
    return !ask(node, QStringLiteral("#M") + id(node) + QStringLiteral(" T O")).isEmpty();
}

bool SessionLoggers::dir(int node) {
    return !ask(node, QStringLiteral("dir")).isEmpty();
}

std::optional<qint64> SessionLoggers::fsize(int node, const QString& name) {
    static const QRegularExpression size(QStringLiteral("\\[(\\d+)\\]$"));
    // The size is the bracketed number ending the first reply line, e.g. a line ending in [1234]
    // gives 1234; no reply or no brackets gives nullopt.
    const auto m = size.match(ask(node, QStringLiteral("FSIZE ") + name).value(0));
    return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
}

download::LoggerFiles::Read SessionLoggers::fread(int node, const QString& name, qint64, int) {
    Read read;
    const QString line = QStringLiteral("fread ") + name;
    read.lines = ask(node, line);
    // A read counts only if the link is still up and something came back.
    read.ok = link[node] && !read.lines.isEmpty();
    if (read.ok && strikes(faults.cutReadPercent)) { // cut mid-file: the count falls short
        read.lines.removeLast();
        read.ok = false;
        ++struck.cutReads;
        noteFault(node, QStringLiteral("read cut short"), line);
    }
    if (read.ok && strikes(faults.noisePercent)) {
        // Noise in a line: the receive path drops it but its bytes count, so the read is judged
        // complete by its count while a line is missing.
        const qsizetype at = random.bounded(int(read.lines.size()));
        QString noisy = read.lines[at];
        noisy.insert(noisy.size() / 2, QStringLiteral("E62"));
        if (link::ReceiveRules::isNoise(noisy)) read.lines.removeAt(at);
        ++struck.noisyLines;
        noteFault(node, QStringLiteral("E62 noise in a line"), line);
    }
    return read;
}

bool SessionLoggers::deleteFile(int node, const QString& name) {
    // The reply to DEL is ignored; through the comma operator, the result is whether the link
    // survived the command.
    return link[node] && (ask(node, QStringLiteral("DEL ") + name), link[node]);
}

void SessionHost::ServerClose() {
    running = false;
    // Closing marks every logger's link down, so later asks return nothing.
    for (auto& [node, up] : m_files.link)
        up = false;
}

std::vector<download::ScheduleNode> SessionHost::nodes() {
    for (download::ScheduleNode& n : tree)
        n.connected = m_files.link[n.index];
    return tree;
}

} // namespace lgx::test
