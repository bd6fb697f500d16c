// Scan and read of a full chain (255 sensors x 7 registers) against the simulated converter with
// no added latency, against the same number of bare socket round trips measured in the same run.
// Usage: bench_kvxscan [sensors] [time-scale]   (defaults 255 and 1: the program's real waits)
#include "kvx/Converter.h"
#include "kvx/SensorScan.h"
#include "sim/KvxConverterCommands.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

using namespace lgx;

namespace {
// `count` request/reply pairs over a loopback socket, each waited for by a nested event loop.
double bareRoundTrips(int count) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] {
            while (peer->canReadLine()) {
                peer->readLine();
                peer->write("[1] 1\r\n");
            }
        });
    });
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    client.waitForConnected(3000);
    while (!peer)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        client.write("#kvx_read001 1\r\n");
        QEventLoop loop;
        QObject::connect(&client, &QTcpSocket::readyRead, &loop, [&] {
            if (client.canReadLine()) {
                client.readLine();
                loop.quit();
            }
        });
        loop.exec();
    }
    return clock.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int sensors = argc > 1 ? QByteArray(argv[1]).toInt() : 255;
    const double scale = argc > 2 ? QByteArray(argv[2]).toDouble() : 1.0;
    test::ServerRig rig(8, scale);
    rig.addLogger(1, 3);
    test::SimulatedLogger logger(QStringLiteral("00"));
    logger.session.script().setTimeScale(0); // no added latency
    logger.session.device().addHandler(std::make_unique<sim::KvxConverterCommands>(sensors));
    test::FakeDialogs dialogs;
    if (!rig.start() || !logger.dial(rig.port(3))) qFatal("no connection");
    while (!rig.state.clients.Client_Connect_flg[3])
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    kvx::Converter converter(rig.state);
    QElapsedTimer clock;
    clock.start();
    const bool ok = kvx::KVXSensorScan(converter, 1);
    const double kvxSeconds = clock.nsecsElapsed() / 1e9;
    const int rows = converter.table().filledRows();
    const int trips = 1 + rows * 7;
    const double bare = bareRoundTrips(trips);

    std::printf("scan + read of %d sensors x 7 registers (time scale %.3g): %s\n", rows, scale,
                ok ? "complete" : "FAILED");
    std::printf("  converter operations: %.3f s (%.2f ms per transaction)\n", kvxSeconds,
                1000 * kvxSeconds / trips);
    std::printf("  bare round trips:     %.3f s for %d (%.3f ms each)\n", bare, trips,
                1000 * bare / trips);
    std::printf("  ratio bare / converter: %.4f (target >= 0.5)\n", bare / kvxSeconds);
    return ok ? 0 : 1;
}
