// CPU time spent while a transaction waits 5.1 s for a reply that never comes, against a wait
// that polls the event queue (as a tick-counter loop would) over one second in the same run.
#include "app/RunState.h"
#include "link/CommandSpec.h"
#include "link/LoggerServer.h"
#include "link/Transaction.h"
#include "support/FakeModem.h"
#include "support/ProgramFolderFixture.h"
#include "support/ServerRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

using namespace lgx;

namespace {
// CPU time used by the whole process (all its threads), in seconds, from the POSIX per-process
// clock. Only the difference between two calls is used.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Share {
    double wall = 0;
    double cpu = 0;
    // Share of one core over the interval. For example, 0.05 s of CPU over 5.1 s of wall time
    // gives about 0.98 %.
    double percent() const { return 100.0 * cpu / wall; }
};

// The wall clock and the CPU clock start together around one call of work, so both figures cover
// the same interval.
template <typename Work> Share measure(Work work) {
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    work();
    return {clock.nsecsElapsed() / 1e9, cpuSeconds() - cpu0};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::ServerRig rig(4, 1.0); // real 100 ms steps
    rig.addLogger(0, 1);
    test::FakeModem silent;
    // The transaction needs a client connected in slot 1. The fake modem dials in there but never
    // answers.
    if (!rig.start() || !rig.dialIn(silent, 1)) qFatal("no connection");

    const link::CommandSpec read =
        link::CommandSpec::row(true, 100, 20, 50, QStringLiteral("READ"), QStringLiteral("Try "),
                               QStringLiteral("[100msec]"))
            .withLine(QStringLiteral("#T00 R"));
    bool ok = true;
    // ok records the transaction's result, which is printed as true or false.
    const Share wait = measure([&] { ok = link::runTransaction(rig.state, 1, read); });

    // The baseline calls processEvents without waiting for events, so it keeps a core busy for one
    // second and serves as the high reference for the ratio.
    const Share polling = measure([] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents();
    });

    // received().size() counts the lines the fake modem got, which shows how many times the
    // command went out during the wait.
    std::printf("bench_wait: unanswered transaction (100 ms x 51 steps), result %s, %d sends\n",
                ok ? "true" : "false", int(silent.received().size()));
    std::printf("  transaction wait : %6.2f s wall, %7.4f s CPU = %6.3f %% of a core "
                "(target < 2 %%)\n",
                wait.wall, wait.cpu, wait.percent());
    std::printf("  polling wait     : %6.2f s wall, %7.4f s CPU = %6.3f %% of a core\n",
                polling.wall, polling.cpu, polling.percent());
    std::printf("  ratio transaction/polling CPU share: %.4f\n",
                wait.percent() / polling.percent());
    // The program always returns 0; the 2 % target is only printed, never checked.
    return 0;
}
