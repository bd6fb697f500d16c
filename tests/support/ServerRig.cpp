/*
 * Picks a base port by binding probes, maps each logger node to its port through the modem call
 * command text, and opens the server on those ports. dialIn relies on the server's per-slot
 * connect counter to know the connection was taken.
 */
#include "support/ServerRig.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <vector>

namespace lgx::test {

ServerRig::ServerRig(int portCount, double timeScale) : home(timeScale) {
    state.clients.Default_Port = freeBasePort(portCount);
}

void ServerRig::addLogger(int node, int slot, const QString& logId) {
    config::Setup& setup = state.nodes.DeviceInfo[node];
    setup.DeviceSet.DeviceName = QStringLiteral("Logger%1").arg(node);
    setup.DeviceSet.LogID = logId;
    setup.ModemSet.CallCMD = QString::number(port(slot));
}

QStringList ServerRig::loggerPorts() const {
    QStringList ports;
    for (const config::Setup& setup : state.nodes.DeviceInfo) {
        if (setup.used()) ports << setup.ModemSet.CallCMD;
    }
    return ports;
}

bool ServerRig::dialIn(FakeModem& modem, int slot) {
    const int before = state.clients.Client_Connect_Cnt[slot];
    // The counter must reach exactly one more than before within 3 s.
    return modem.dial(port(slot)) &&
           QTest::qWaitFor([&] { return state.clients.Client_Connect_Cnt[slot] == before + 1; },
                           3000);
}

int ServerRig::freeBasePort(int count) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Below the system's ephemeral range (32768 and up here), where outgoing connections of
        // every suite on the machine would otherwise take ports out of a range of 254.
        const int base = 10000 + int(QRandomGenerator::global()->bounded(20000 - count - 1));
        // Probes stay bound together until the attempt ends, so each port in the range is tested
        // while the others are still held.
        std::vector<std::unique_ptr<QTcpServer>> probes;
        bool free = true;
        for (int slot = 1; slot <= count && free; ++slot) {
            probes.push_back(std::make_unique<QTcpServer>());
            free = probes.back()->listen(QHostAddress::AnyIPv4, quint16(base + slot));
        }
        if (free) return base;
    }
    qFatal("no free range of %d ports", count);
}

} // namespace lgx::test
