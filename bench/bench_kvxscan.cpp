// Scan and read of a full chain (255 sensors x 7 registers) against the simulated converter with
// no added latency, against the same number of bare socket round trips measured in the same run.
// Usage: bench_kvxscan [sensors] [time-scale]   (defaults 255 and 1: the program's real waits)
//
// The scan ends the logger's terminal mode twice, and each of those waits a fixed 300 ms after its
// reply: 600 ms that no reply can shorten. The register reads that follow are the transaction
// routine's own figure, compared with bare round trips of the very same lines to a second
// simulated converter (both sides pay the simulator's work) and, for reference, to a peer that
// answers every line with a constant.
#include "BareSimLink.h"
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
// Sends each line over `socket` and waits for one reply line in a nested event loop.
double roundTrips(QTcpSocket& socket, const QList<QByteArray>& lines) {
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray& line : lines) {
        socket.write(line + "\r\n");
        socket.flush();
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            if (socket.canReadLine()) {
                socket.readLine();
                loop.quit();
            }
        });
        loop.exec();
    }
    return clock.nsecsElapsed() / 1e9;
}

// The same lines to a peer that answers each with a constant line.
double echoRoundTrips(const QList<QByteArray>& lines) {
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
    return roundTrips(client, lines);
}

// The same lines to a second simulated converter with the same chain.
double simRoundTrips(const QList<QByteArray>& lines, int sensors) {
    test::SimulatedLogger logger(QStringLiteral("00"));
    logger.session.script().setTimeScale(0);
    logger.session.device().addHandler(std::make_unique<sim::KvxConverterCommands>(sensors));
    bench::BareSimLink link(logger);
    return roundTrips(link.socket(), lines);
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

    QList<QByteArray> reads; // the register reads as the converter received them
    QObject::connect(&logger.modem, &sim::ModemLink::lineReceived, [&](const QString& line) {
        if (line.startsWith(QLatin1String("#kvx_read"))) reads << line.toLatin1();
    });
    QElapsedTimer clock;
    qint64 firstReadNs = -1;
    QObject::connect(
        &rig.state, &app::RunState::statusChanged, [&](int panel, const QString& text) {
            if (panel == 3 && firstReadNs < 0 && text.startsWith(QLatin1String("#kvx_read")))
                firstReadNs = clock.nsecsElapsed();
        });
    kvx::Converter converter(rig.state);
    clock.start();
    const bool ok = kvx::KVXSensorScan(converter, 1);
    const qint64 endNs = clock.nsecsElapsed();
    const double kvxSeconds = endNs / 1e9;
    const double readSeconds = (endNs - firstReadNs) / 1e9;
    const int rows = converter.table().filledRows();
    const int trips = int(reads.size());
    if (trips != rows * 7) qFatal("%d register reads for %d rows", trips, rows);
    const double bareSim = simRoundTrips(reads, sensors);
    const double bareEcho = echoRoundTrips(reads);

    std::printf("scan + read of %d sensors x 7 registers (time scale %.3g): %s\n", rows, scale,
                ok ? "complete" : "FAILED");
    std::printf("  whole button:   %.3f s (scan with two fixed 300 ms terminal-mode pauses)\n",
                kvxSeconds);
    std::printf("  register reads: %.3f s for %d (%.4f ms per transaction)\n", readSeconds, trips,
                1000 * readSeconds / trips);
    std::printf("  bare round trips, same lines to a simulated converter: %.3f s (%.4f ms each)\n",
                bareSim, 1000 * bareSim / trips);
    std::printf("  bare round trips, same lines to a constant echo:       %.3f s (%.4f ms each)\n",
                bareEcho, 1000 * bareEcho / trips);
    std::printf("  ratio bare(sim) / register reads: %.3f (target >= 0.5)\n",
                bareSim / readSeconds);
    std::printf("  ratio bare(echo) / register reads: %.3f; bare(echo) / whole button: %.4f\n",
                bareEcho / readSeconds, bareEcho / kvxSeconds);
    return ok ? 0 : 1;
}
