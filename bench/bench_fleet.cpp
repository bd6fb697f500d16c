// 254 modems dial in at once, one to each of 254 ports: time until the server has bookkept every
// connection, and peak memory; compared with bare QTcpServers accepting the same in this run.
#include "app/RunState.h"
#include "link/LoggerServer.h"
#include "support/ProgramFolderFixture.h"
#include "support/ServerRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace lgx;

namespace {
// Modem `slot` dials port base + slot, so the ports used are base + 1 to base + 254.
constexpr int kModems = 254;

// The modems live in their own thread and all dial at once when it starts.
class Fleet {
public:
    Fleet(int base) {
        // These lambdas have no context object, so they run in the emitting thread. The sockets
        // are therefore created, and later cleared, inside the worker thread, which gives them
        // that thread's affinity.
        QObject::connect(&m_thread, &QThread::started, [this, base] {
            for (int slot = 1; slot <= kModems; ++slot) {
                m_sockets.push_back(std::make_unique<QTcpSocket>());
                m_sockets.back()->connectToHost(QHostAddress::LocalHost, quint16(base + slot));
            }
        });
        QObject::connect(&m_thread, &QThread::finished, [this] { m_sockets.clear(); });
    }
    // Quitting and waiting emits `finished`, so the sockets are destroyed in their own thread
    // before `m_thread` and `m_sockets` go away.
    ~Fleet() {
        m_thread.quit();
        m_thread.wait();
    }
    void dial() { m_thread.start(); }

private:
    QThread m_thread;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

// Events are polled in waits of at most 50 ms until `done` holds, with a fatal error after 30 s.
// The fleet is destroyed on return, which closes its sockets.
template <typename Done> double secondsUntil(int base, Done done) {
    Fleet fleet(base);
    QElapsedTimer clock;
    clock.start();
    fleet.dial();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (clock.elapsed() > 30000) qFatal("fleet did not connect in 30 s");
    }
    return clock.nsecsElapsed() / 1e9;
}

double bareServers(int base) {
    std::vector<std::unique_ptr<QTcpServer>> servers;
    int accepted = 0;
    for (int slot = 1; slot <= kModems; ++slot) {
        servers.push_back(std::make_unique<QTcpServer>());
        QTcpServer* server = servers.back().get();
        server->listen(QHostAddress::AnyIPv4, quint16(base + slot));
        // Every pending connection is drained at each signal. Each socket is parented to its
        // server, so it is freed along with that server.
        QObject::connect(server, &QTcpServer::newConnection, [server, &accepted] {
            while (QTcpSocket* s = server->nextPendingConnection()) {
                s->setParent(server);
                ++accepted;
            }
        });
    }
    return secondsUntil(base, [&] { return accepted >= kModems; });
}

double loggerServer(int base) {
    app::RunState state;
    state.clients.Default_Port = base;
    QStringList ports;
    for (int slot = 1; slot <= kModems; ++slot)
        ports << QString::number(base + slot);
    link::LoggerServer server(state);
    if (!server.ServerOpen(ports, QStringLiteral("127.0.0.1"))) qFatal("server did not start");
    int connected = 0;
    // A slot is counted only when its connect flag is set after the change, so disconnections add
    // nothing.
    QObject::connect(&server, &link::LoggerServer::connectionChanged, [&](int slot) {
        connected += state.clients.Client_Connect_flg[slot] ? 1 : 0;
    });
    const double seconds = secondsUntil(base, [&] { return connected >= kModems; });
    // The ports are closed before returning, so the next round can listen on them again.
    server.ServerClose(ports);
    return seconds;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is the peak over the whole process, covering both rounds and both kinds of server,
    // converted from kilobytes to MiB.
    return usage.ru_maxrss / 1024.0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::ProgramFolderFixture home(1.0); // the event log goes to a temporary folder
    const int base = test::ServerRig::freeBasePort(kModems);
    double bare = 1e9, ours = 1e9;
    // Alternating the two kinds across rounds and keeping each one's minimum reduces the effect of
    // timing noise.
    for (int round = 0; round < 2; ++round) { // best of two, alternating
        bare = std::min(bare, bareServers(base));
        ours = std::min(ours, loggerServer(base));
    }
    std::printf("bench_fleet: %d modems dialling %d ports at once\n", kModems, kModems);
    std::printf("  bare QTcpServers accepting : %7.3f s\n", bare);
    std::printf("  logger server bookkeeping  : %7.3f s (target < 3 s)\n", ours);
    std::printf("  ratio server/bare          : %7.2f\n", ours / bare);
    std::printf("  peak RSS                   : %7.1f MiB (target < 200 MB)\n", peakRssMiB());
    return 0;
}
