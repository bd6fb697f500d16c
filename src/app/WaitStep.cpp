/*
 * Runs waits as nested event loops. Each delay records its loop and wake test in m_waits for as
 * long as the loop runs, so lineArrived and the stop calls can quit every running wait. The stop
 * flags persist once set: until Start_flg clears them, each delay returns at once.
 */
#include "app/WaitStep.h"

#include "common/TimeSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace lgx::app {

WaitStep::~WaitStep() {
    endAllWaits();
}

void WaitStep::delay(int TickTime, const WakeTest& wake) {
    // The wake test is checked before waiting, so a condition that already holds returns without
    // starting a loop.
    if (!delay_stop_flg && !(wake && wake())) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The stored pointers refer to locals of this call and are removed before it returns.
        m_waits.push_back({&loop, wake ? &wake : nullptr});
        // TickTime passes through the time source's scaling before the timer starts.
        timer.start(common::TimeSource::scaled(TickTime));
        loop.exec();
        m_waits.erase(std::remove_if(m_waits.begin(), m_waits.end(),
                                     [&](const Running& r) { return r.loop == &loop; }),
                      m_waits.end());
    }
    // Lines already received are handed on before the caller looks at them.
    QCoreApplication::processEvents();
}

void WaitStep::lineArrived() {
    for (const Running& r : m_waits)
        if (r.wake && (*r.wake)()) r.loop->quit();
}

void WaitStep::Start_flg() {
    delay_stop_flg = false;
    Stop_Flag = false;
}

void WaitStep::Stop_flg() {
    // endAllWaits sets both flags before listeners hear of the stop.
    endAllWaits();
    emit stopRequested();
}

void WaitStep::stopWaits() {
    delay_stop_flg = true;
    quitAll();
}

void WaitStep::endAllWaits() {
    delay_stop_flg = true;
    Stop_Flag = true;
    quitAll();
}

void WaitStep::quitAll() {
    for (const Running& r : m_waits)
        r.loop->quit();
}

} // namespace lgx::app
