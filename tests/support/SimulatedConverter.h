#pragma once
#include "kvx/Converter.h"
#include "sim/KvxConverterCommands.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QTest>

namespace lgx::test {

// An NXL-CAN logger with a KVX converter and `sensors` sensors (IDs 01..n) dialled in to a running
// server over loopback, waits scaled x0.01, scripted dialogs, and the converter operations'
// state. `received` lists every line the logger heard, in order.
struct SimulatedConverter {
    explicit SimulatedConverter(int sensors = 3, const QString& logId = QStringLiteral("00"),
                                int nodeIndex = 1, int clientSlot = 5, bool startNow = true)
        : node(nodeIndex), slot(clientSlot), logger(logId) {
        auto handler = std::make_unique<sim::KvxConverterCommands>(sensors);
        commands = handler.get();
        logger.session.device().addHandler(std::move(handler));
        QObject::connect(&logger.modem, &sim::ModemLink::lineReceived,
                         [this](const QString& line) { received << line; });
        rig.addLogger(node, slot, logId);
        if (startNow) start();
    }
    // Starts the server (more loggers may be added to the rig before) and dials in.
    bool start() {
        started = rig.start() && dialIn(logger, slot);
        return started;
    }
    bool dialIn(SimulatedLogger& who, int whichSlot) {
        return who.dial(rig.port(whichSlot)) &&
               QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_flg[whichSlot]; });
    }

    sim::KvxConverter& converter() { return commands->converter(); }
    sim::BehaviourScript& script() { return logger.session.script(); }
    void behave(const QString& prefix, void (*set)(sim::Behaviour&)) {
        sim::Behaviour b;
        set(b);
        script().setFor(prefix, b);
    }
    // The lines heard since the last call, terminal-mode lines left out and a resend right after
    // its first sending counted once (on a busy machine a scaled-down resend can beat the reply).
    // `received` keeps every line as it came.
    QStringList take() {
        QStringList lines;
        for (const QString& line : received) {
            if (!line.startsWith(QLatin1String("#M")) && (lines.isEmpty() || lines.last() != line))
                lines << line;
        }
        received.clear();
        return lines;
    }

    int node;
    int slot;
    ServerRig rig;
    FakeDialogs dialogs;
    SimulatedLogger logger;
    sim::KvxConverterCommands* commands = nullptr;
    kvx::Converter kvx{rig.state};
    QStringList received;
    bool started = false;
};

} // namespace lgx::test
