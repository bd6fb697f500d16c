#pragma once
#include <QObject>
#include <functional>
#include <vector>

class QEventLoop;

namespace lgx::app {

// The wait step and the stop flags. `delay` runs a nested event loop that a single-shot timer, a
// stop request or its own wake test ends: it never spins and never sleeps the thread. Waits nest
// (a click can start a command inside another's wait); every running one is known, so a stop or a
// received line reaches each at once.
class WaitStep : public QObject {
    Q_OBJECT
public:
    using WakeTest = std::function<bool()>;

    explicit WaitStep(QObject* parent = nullptr) : QObject(parent) {}
    ~WaitStep() override;

    bool delay_stop_flg = false;
    bool Stop_Flag = false;

    // Waits `TickTime` ms (through the time source) while processing events; returns at once when
    // delay_stop_flg is set, and early when `wake` holds after a received line (see lineArrived).
    void delay(int TickTime, const WakeTest& wake = {});
    // A received line (or byte) changed what waits look at: every wait whose wake test now holds
    // ends its step. The receive paths call this after each stored line.
    void lineArrived();

    void Start_flg();
    // Sets both flags, ends every running wait and tells the listeners (the window puts the arrow
    // cursor back).
    void Stop_flg();
    // delay_stop_flg only, with every running wait ended at once (the server button).
    void stopWaits();
    // Ends every running wait (window closing): the flags stay set until the next Start_flg.
    void endAllWaits();
    int runningWaits() const { return int(m_waits.size()); }

signals:
    void stopRequested();

private:
    struct Running {
        QEventLoop* loop;
        const WakeTest* wake;
    };
    void quitAll();
    std::vector<Running> m_waits;
};

} // namespace lgx::app
