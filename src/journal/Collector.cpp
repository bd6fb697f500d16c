/*
 * Runs unattended collection on one program folder by wiring the shared RunState, server,
 * schedule, KVX calculation and journal together in the constructor. start has to succeed before
 * startSchedule or runOnce is useful: it takes the folder lock, loads the settings, opens the
 * journal and binds the server. Each finished visit is recorded in the journal and, when it
 * failed, also written as an event-log line, and non-empty texts of status panel 4 are re-emitted
 * as logLine. requestEnd sets m_ending, which the wait loop of runOnce and the runningChanged
 * handler read so that finished is emitted once the schedule has stopped.
 */
#include "journal/Collector.h"

#include "journal/VisitTexts.h"

#include "common/ProgramFolder.h"
#include "common/TimeSource.h"
#include "download/ScheduleRules.h"
#include "link/ConnectionDisplay.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <algorithm>

namespace lgx::journal {

namespace {
// Sets the folder override before returning the path, so the FolderLock built from this value and
// any later ProgramFolder lookups (Setting.dat, the journal's default path) refer to the same
// folder.
QString homeOf(const QString& home) {
    if (!home.isEmpty()) common::ProgramFolder::setOverride(home);
    return common::ProgramFolder::path();
}
} // namespace

// Members are built in declaration order, so the lock and the folder override come after host, kvx
// and journal but before m_options; the lambdas read m_options only when they are called later,
// never during construction.
Collector::Collector(const Options& options, QObject* parent)
    : QObject(parent), host(
                           state, server, [this] { return m_options.address; },
                           [this] { return link::loggerPortTexts(tree, state); }),
      kvx([this](const QString& line) { state.logEvent(line); }),
      journal([this](const QString& line) { state.logEvent(line); }), lock(homeOf(options.home)),
      m_options(options) {
    // The base port against which nothingScheduled reports the usable range (base+1 to base+254).
    state.clients.Default_Port = options.basePort;
    // Recalculates KVX every 5 seconds while running; the schedule switches it through
    // kvxTimerChanged, and runOnce starts it for the length of its run.
    tmrKVXCal.setInterval(5000);
    connect(&tmrKVXCal, &QTimer::timeout, this,
            [this] { kvx.tick(state.nodes.DeviceInfo, m_options.keepKvxRawFile); });
    connect(&schedule, &download::Schedule::kvxTimerChanged, this,
            [this](bool on) { on ? tmrKVXCal.start() : tmrKVXCal.stop(); });
    connect(&schedule, &download::Schedule::failure, this,
            [this](const QString& text) { state.AppException(text); });
    connect(&schedule.run(), &download::ScheduleRun::visitFinished, &journal,
            &CollectionJournal::record);
    // Only NoAnswer, LinkLost and SaveFailed visits get an event-log line; skipped, saved and
    // empty visits are only journalled.
    connect(&schedule.run(), &download::ScheduleRun::visitFinished, this,
            [this](const download::Visit& visit) {
                if (VisitTexts::failed(visit)) state.logEvent(VisitTexts::failureLine(visit));
            });
    connect(&state, &app::RunState::statusChanged, this, [this](int panel, const QString& text) {
        if (panel == 4 && !text.isEmpty()) emit logLine(text);
    });
    // A stop after requestEnd ends the process here rather than in requestEnd, so the running
    // logger turn is finished first.
    connect(&schedule, &download::Schedule::runningChanged, this, [this](bool running) {
        if (!running && m_ending) emit finished();
    });
}

Collector::~Collector() {
    state.endAllWaits();
    tmrKVXCal.stop();
}

// The lock is taken first so that a second collector on the same folder leaves before loading
// settings or binding ports. A journal that cannot be opened only logs a line and does not fail
// the start. `error` must point to a string.
bool Collector::start(QString* error) {
    if (!lock.acquire()) {
        *error = lock.refusal();
        return false;
    }
    const config::LoadReport load = config::SettingInsertTreeView(tree, state.nodes.DeviceInfo);
    if (!load.exists) {
        *error = QStringLiteral("no Setting.dat in ") + common::ProgramFolder::path();
        return false;
    }
    if (!journal.open())
        state.logEvent(QStringLiteral("수집 기록을 열 수 없습니다: ") + journal.defaultPath());
    if (!server.ServerOpen(link::loggerPortTexts(tree, state), m_options.address)) {
        *error = QStringLiteral("the server did not start (see LogFile.Log)");
        return false;
    }
    return true;
}

void Collector::startSchedule() {
    if (!schedule.isOn()) schedule.btnScheduleStartClick();
}

// Tree positions in ascending order whose setting is used, has SchDown set and whose client slot
// ScheduleRules accepts; a logger on an unusable slot is left out.
QList<int> Collector::scheduledNodes() const {
    QList<int> nodes;
    for (int k = 0; k < config::kNodeCount; ++k) {
        const config::Setup& s = state.nodes.DeviceInfo[k];
        if (s.used() && s.ScheduleSet.SchDown &&
            download::ScheduleRules::slotUsable(state.clientSlot(k)))
            nodes << k;
    }
    return nodes;
}

bool Collector::allScheduledConnected() const {
    const QList<int> nodes = scheduledNodes();
    return std::all_of(nodes.begin(), nodes.end(),
                       [this](int k) { return state.slotConnected(state.clientSlot(k)); });
}

// Polls every 100 ms until every scheduled logger has connected, the scaled deadline passes or an
// end is asked, then visits whatever is connected. Each slot enters PortNoList once: loggers 2 and
// 5 on slot 3 and logger 7 on slot 4 give LogIndexList [2, 5, 7] and PortNoList [3, 4]. True only
// when the run was not stopped and the saved count equals the due count, e.g. 2 of 3 saved gives
// false.
bool Collector::runOnce(int waitMs) {
    const QDeadlineTimer deadline(common::TimeSource::scaled(waitMs));
    while (!allScheduledConnected() && !deadline.hasExpired() && !m_ending)
        state.delay(100);
    const std::vector<download::ScheduleNode> nodes = host.nodes();
    download::DueList due;
    for (int k : scheduledNodes()) {
        due.LogIndexList << k;
        const int slot = state.clientSlot(k);
        if (!due.PortNoList.contains(slot)) due.PortNoList << slot;
    }
    due.RepeatCnt = download::ScheduleRules::RepeatCnt(nodes, due.PortNoList);
    // The counters and the problem text are set before the early return, so an empty table still
    // yields "saved 0 of 0 loggers" together with a reason.
    m_onceSaved = 0;
    m_onceDue = int(due.LogIndexList.size());
    m_onceProblem = due.LogIndexList.isEmpty() ? nothingScheduled() : QString();
    if (due.LogIndexList.isEmpty() || m_ending) return false;
    state.Start_flg();
    tmrKVXCal.start();
    // Tells requestEnd that a visit run is under way, so it stops that run instead of emitting
    // finished at once.
    m_inOnce = true;
    const download::ScheduleRun::Result result = schedule.run().ScheduleExcute(due, nodes);
    m_inOnce = false;
    tmrKVXCal.stop();
    // The KVX results of what was just saved, as the timer would make them a moment later.
    kvx.tick(state.nodes.DeviceInfo, m_options.keepKvxRawFile);
    // Writes any rows kept in memory after failed writes before the result is reported.
    journal.catchUp();
    m_onceSaved = int(result.saved.size());
    return !result.stopped && result.saved.size() == due.LogIndexList.size();
}

QString Collector::onceSummary() const {
    return QStringLiteral("saved %1 of %2 loggers").arg(m_onceSaved).arg(m_onceDue);
}

// Names every used SchDown logger with its CallCMD as the port; with base port 20000 the message
// reads "no scheduled logger has a port in 20001..20254 (base port 20000): ...".
QString Collector::nothingScheduled() const {
    QStringList outside;
    for (const config::Setup& s : state.nodes.DeviceInfo) {
        if (s.used() && s.ScheduleSet.SchDown)
            outside << s.DeviceSet.DeviceName + QStringLiteral(" (port ") + s.ModemSet.CallCMD +
                           QLatin1Char(')');
    }
    if (outside.isEmpty())
        return QStringLiteral("no logger in Setting.dat is scheduled for download");
    const int base = state.clients.Default_Port;
    return QStringLiteral("no scheduled logger has a port in %1..%2 (base port %3): ")
               .arg(base + 1)
               .arg(base + 254)
               .arg(base) +
           outside.join(QStringLiteral(", "));
}

// The end flag is set first, so a runOnce still waiting for loggers to connect leaves its loop and
// visits nothing.
void Collector::requestEnd() {
    m_ending = true;
    state.logEvent(QStringLiteral("수집 종료 요청 - ") + common::TimeSource::logStamp());
    if (schedule.isRunning() || m_inOnce) {
        // Every remaining command fails at once; a complete read is still saved, a delete on the
        // logger is not sent, so at worst the next run brings a line twice.
        state.Stop_flg();
        schedule.stopAll();
        return;
    }
    // No run is going on, so nothing will report runningChanged(false) later; finished is emitted
    // here directly.
    schedule.stopAll();
    emit finished();
}

} // namespace lgx::journal
