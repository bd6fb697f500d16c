#pragma once
#include "logger/FileCommands.h"
#include "sim/CardLayout.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QStringList>
#include <QTest>

namespace lgx::test {

// A running server with one logger node whose simulated logger (id `logId`) has dialled in over
// loopback; program and simulator waits both scaled by `timeScale` (x0.05 leaves a loaded machine
// 10 ms for a reply before a 200 ms step's resend). `sent` lists the lines the logger received, in
// order.
struct SimScene {
    static constexpr int kNode = 1;
    static constexpr int kSlot = 5;

    explicit SimScene(const QString& logId = QStringLiteral("00"), double timeScale = 0.05)
        : rig(16, timeScale), sim(logId) {
        sim.session.script().setTimeScale(timeScale);
        sim::CardLayout{}.install(card(), logId);
        rig.addLogger(kNode, kSlot, logId);
        QObject::connect(&sim.modem, &sim::ModemLink::lineReceived,
                         [this](const QString& line) { sent << line; });
        started = rig.start() && dial();
    }
    bool dial() {
        const int before = rig.state.clients.Client_Connect_Cnt[kSlot];
        return sim.dial(rig.port(kSlot)) &&
               QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_Cnt[kSlot] == before + 1; },
                               3000);
    }
    sim::LoggerFileSystem& card() { return sim.session.device().files(); }
    void behave(const QString& prefix, const sim::Behaviour& behaviour) {
        sim.session.script().setFor(prefix, behaviour);
    }
    QStringList sentStarting(const QString& prefix) const {
        QStringList lines;
        for (const QString& line : sent) {
            if (line.startsWith(prefix)) lines << line;
        }
        return lines;
    }
    app::RunState& state() { return rig.state; }

    ServerRig rig;
    SimulatedLogger sim;
    FakeDialogs dialogs;
    logger::FileCommands files{rig.state};
    QStringList sent;
    bool started = false;
};

// Lines of the given lengths ("x" repeated, numbered at the start so no two are alike).
inline QStringList linesOfLengths(const QList<int>& lengths) {
    QStringList lines;
    for (qsizetype i = 0; i < lengths.size(); ++i)
        lines << (QString::number(i).rightJustified(4, QLatin1Char('0')) + QLatin1Char(','))
                     .leftJustified(lengths.at(i), QLatin1Char('x'), true);
    return lines;
}
inline QList<int> repeated(int length, int count, QList<int> tail = {}) {
    QList<int> lengths(count, length);
    return lengths + tail;
}

} // namespace lgx::test
