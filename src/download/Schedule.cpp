/*
 * Drives timed downloads with a once-a-second timer that is stopped while its own handler runs.
 * Each tick asks ScheduleRules which minute starts passed since the previous tick and judges them
 * in order. A judged minute may close or restart the server, and with due loggers hands the due
 * list to ScheduleRun. m_on, m_inTick and m_previous are shared by the button, the stop paths and
 * the tick, so a stop during a run keeps the timer off afterwards.
 */
#include "download/Schedule.h"

#include "common/TimeSource.h"

#include <exception>

namespace lgx::download {

Schedule::Schedule(ScheduleHost& host, LoggerFiles& files, QObject* parent)
    : QObject(parent), m_host(host), m_run(files) {
    // Once a second, through the time source as every wait: scaled-down tests tick faster, and
    // each tick still judges the clock reading.
    m_timer.setInterval(common::TimeSource::scaled(1000));
    connect(&m_timer, &QTimer::timeout, this, &Schedule::tmrScheduleMasterTimer);
    connect(&m_run, &ScheduleRun::failure, this, &Schedule::failure);
}

void Schedule::btnScheduleStartClick() {
    if (!m_host.serverRunning()) {
        emit message(serverStoppedText());
        return;
    }
    // The stop flags are cleared before switching in either direction.
    m_host.clearStopFlags();
    if (m_on)
        switchOff();
    else
        switchOn();
}

void Schedule::switchOn() {
    m_on = true;
    m_previous = common::TimeSource::now();
    emit indicatorChanged(true);
    emit setupEnabledChanged(false);
    // Inside a tick the timer is left off; the tick's end restarts it if m_on still holds, so no
    // second tick can fire within a running one.
    if (!m_inTick) m_timer.start();
    emit kvxTimerChanged(true);
}

void Schedule::switchOff() {
    m_on = false;
    m_timer.stop();
    emit kvxTimerChanged(false);
    emit indicatorChanged(false);
    emit setupEnabledChanged(true);
    m_host.requestWaitStop();
}

void Schedule::stopAll() {
    if (!m_on) return;
    m_on = false;
    m_timer.stop();
    emit indicatorChanged(false);
}

void Schedule::serverStopped() {
    switchOff();
}

void Schedule::tmrScheduleMasterTimer() {
    if (m_inTick) return; // a tick runs nested in a wait of the running one: never overlap
    m_inTick = true;
    // Stopped for the whole handler, since waits inside a run would otherwise let ticks pile up.
    m_timer.stop();
    const QDateTime now = common::TimeSource::now();
    const QList<QDateTime> minutes = ScheduleRules::minutesToJudge(m_previous, now);
    // Saved before judging, so the next tick never judges these minutes again.
    m_previous = now;
    for (const QDateTime& at : minutes)
        if (!judge(at)) break;
    m_inTick = false;
    if (m_on) m_timer.start();
}

bool Schedule::judge(const QDateTime& at) {
    // Example: 14:00:00 gives 0 (hourly close), 14:01:00 gives 100 (restart check).
    const int minuteSecond = at.time().minute() * 100 + at.time().second();
    if (minuteSecond == 0) m_host.ServerClose();
    if (minuteSecond == 100 && !m_host.serverRunning() &&
        m_host.restartServer() == ScheduleHost::Restart::NoAddress)
        return false;
    const std::vector<ScheduleNode> nodes = m_host.nodes();
    const DueList due = ScheduleRules::dueAt(nodes, at);
    if (due.LogIndexList.isEmpty()) return true;
    emit statusText(4, QString());
    // With loggers due but the server down, the server is only started; those loggers are not run
    // this minute, and later minutes are still judged.
    if (!m_host.serverRunning()) {
        m_host.startServer();
        return true;
    }
    runDue(due, nodes);
    // Due minutes that passed during the run are not run later.
    m_previous = common::TimeSource::now();
    return false;
}

void Schedule::runDue(const DueList& due, const std::vector<ScheduleNode>& nodes) {
    m_running = true;
    emit runningChanged(true);
    // A std::exception from the run becomes a failure message, and the running flag is still
    // cleared afterwards.
    try {
        m_run.ScheduleExcute(due, nodes);
    } catch (const std::exception& e) {
        emit failure(QStringLiteral("schedule run ended: ") + QString::fromLocal8Bit(e.what()));
    }
    m_running = false;
    emit runningChanged(false);
}

} // namespace lgx::download
