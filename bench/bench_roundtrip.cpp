// Clock reads in a row against the simulated logger on loopback through the transaction routine,
// against a bare socket ping-pong of the same lines with the same simulated logger in the same run.
// Before a reply ended its wait, every read lasted at least one 100 ms wait step.
#include "link/Transaction.h"
#include "logger/ClockCommands.h"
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
constexpr int kReads = 2000;

double throughTransactions() {
    test::ServerRig rig(4, 1.0); // real 100 ms wait steps
    rig.addLogger(0, 1);
    test::SimulatedLogger logger(QStringLiteral("00"));
    if (!rig.start() || !logger.dial(rig.port(1))) qFatal("no connection");
    while (!rig.state.slotConnected(1))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const link::CommandSpec read = logger::timeReadCommand(QStringLiteral("00"));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kReads; ++i) {
        if (!link::runTransaction(rig.state, 1, read)) qFatal("read %d failed", i);
    }
    return kReads / (clock.nsecsElapsed() / 1e9);
}

double bareSockets() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) qFatal("cannot listen");
    test::SimulatedLogger logger(QStringLiteral("00"));
    logger.modem.dial(QStringLiteral("127.0.0.1"), server.serverPort());
    if (!server.waitForNewConnection(3000)) qFatal("no connection");
    QTcpSocket* socket = server.nextPendingConnection();
    const QByteArray line = "#T00 R\r\n";
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kReads; ++i) {
        socket->write(line);
        socket->flush();
        while (!socket->canReadLine())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!socket->readLine().contains("Read")) qFatal("unexpected reply");
    }
    return kReads / (clock.nsecsElapsed() / 1e9);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double bare = bareSockets();
    const double routine = throughTransactions();
    std::printf("%d clock reads, simulated logger on loopback\n", kReads);
    std::printf("  transaction routine: %8.0f round trips/s\n", routine);
    std::printf("  bare socket ping-pong: %6.0f round trips/s (baseline)\n", bare);
    std::printf("  ratio: %.2f (target >= 0.5)\n", routine / bare);
    return 0;
}
