#pragma once
#include "app/RunState.h"
#include "link/LoggerServer.h"
#include "support/FakeModem.h"
#include "support/ProgramFolderFixture.h"

#include <QStringList>

namespace lgx::test {

// A logger server on loopback for one test: a temporary program folder (waits scaled x0.01), a
// run state whose base port has `portCount` free ports above it, and helpers to add logger nodes
// and dial modems in. Free ports let suites run in parallel.
class ServerRig {
public:
    explicit ServerRig(int portCount = 16, double timeScale = 0.01);

    // Node `node` becomes a logger on port base + slot with logger id `logId`.
    void addLogger(int node, int slot, const QString& logId = QStringLiteral("00"));
    // Port texts of the logger nodes, in node order.
    QStringList loggerPorts() const;
    quint16 port(int slot) const { return quint16(state.clients.Default_Port + slot); }
    bool start() { return server.ServerOpen(loggerPorts(), QStringLiteral("127.0.0.1")); }
    // Dials `modem` in to the slot's port and waits until the server counted the connect.
    bool dialIn(FakeModem& modem, int slot);

    // A base port in 10000..29999 with `count` free ports above it (each probed by binding it).
    static int freeBasePort(int count);

    ProgramFolderFixture home;
    app::RunState state;
    link::LoggerServer server{state};
};

} // namespace lgx::test
