#pragma once
#include "config/Setup.h"
#include "kvx/KVXAutoRun.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <span>

namespace lgx::kvx {

// tmrKVXCal: every 5 s while the schedule runs, one AutoCalculation tick over the node table.
// The timer is off while a tick works, so ticks never overlap; an error of a logger is logged by
// the tick and the timer goes on.
class KvxCalTimer : public QObject {
    Q_OBJECT
public:
    using Devices = std::function<std::span<const config::Setup>()>;
    // `keepRawFile`: the state of "변환 후 파일 남겨두기" at each tick.
    KvxCalTimer(Devices devices, std::function<bool()> keepRawFile, AutoCalculation::Log log,
                QObject* parent = nullptr);

    static constexpr int kIntervalMs = 5000;

    bool isOn() const { return m_on; }
    AutoCalculation& calculation() { return m_calc; }

public slots:
    void start(); // the schedule started
    void stop();  // the schedule, the server or the window stopped
    // Forget the cached group tables (a group file was stored by the panel).
    void groupsStored() { m_calc.forgetGroups(); }

signals:
    void ticked();

private:
    void tick();

    QTimer m_timer;
    Devices m_devices;
    std::function<bool()> m_keep;
    AutoCalculation m_calc;
    bool m_on = false;
};

} // namespace lgx::kvx
