// A fleet cycle over real loopback TCP: 254 simulated loggers (lgx_sim, in a thread of their own),
// one port each, all due in the same minute, served by one scheduled run through the logger
// server, LinkLoggerFiles and the PC save. Prints the wall time of the whole run and the peak
// memory (getrusage ru_maxrss), against a baseline from the same process: one logger's scheduled
// run of the same data, times the fleet size. The command waits are scaled (default x0.1, about
// a minute); one logger's run is also timed unscaled, for the fleet's wall time at real waits.
// Usage: bench_schedulefleet [time scale, default 0.1] [loggers, default 254] [recent lines, 60]
#include "download/LinkLoggerFiles.h"
#include "download/ScheduleRun.h"
#include "download/ServerScheduleHost.h"
#include "logger/FileCommands.h"
#include "sim/CardLayout.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/resource.h>

using namespace lgx;

namespace {

struct Options {
    double scale = 0.1;
    int loggers = 254;
    int recentLines = 60;
};

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Logger ids are two decimal digits ("01".."99"): past 99 they repeat on other ports. (A hex id
// such as "E0" would put "E00" into the logger's lines, which the receive path drops as noise.)
QString idOf(int slot) {
    return QStringLiteral("%1").arg((slot - 1) % 99 + 1, 2, 10, QLatin1Char('0'));
}

struct Figures {
    double seconds = 0;
    int saved = 0;
    qint64 linesSaved = 0;
    double rssBefore = 0, rssAfter = 0;
};

// `count` loggers on slots 1..count, each due every minute with `recentLines` new lines.
Figures fleetRun(int count, double scale, int recentLines) {
    QTemporaryDir dir;
    test::ServerRig rig(count, scale);
    test::FakeDialogs dialogs;
    for (int slot = 1; slot <= count; ++slot) {
        rig.addLogger(slot, slot, idOf(slot));
        config::Setup& s = rig.state.nodes.DeviceInfo[slot];
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 1;
        s.SaveFileSet.SavePath = dir.filePath(QString::number(slot)); // ids repeat, slots do not
        s.SaveFileSet.FileName1 = QStringLiteral("DATA");
        s.SaveFileSet.FileName2 = QStringLiteral("BACKUP");
    }
    if (!rig.start()) qFatal("the server did not start");
    test::SimThread sims;
    for (int slot = 1; slot <= count; ++slot)
        sims.add(idOf(slot), rig.port(slot), [&](test::SimulatedLogger& sim) {
            sim::CardLayout card;
            card.dataLines = recentLines + 20;
            card.recentLines = recentLines;
            card.channels = 8;
            card.intervalSeconds = 60;
            card.lastTime = test::SimulatedLogger::defaultClock();
            card.install(sim.session.device().files(), sim.session.device().id());
        });
    const auto allConnected = [&] {
        for (int slot = 1; slot <= count; ++slot)
            if (!rig.state.clients.Client_Connect_flg[slot]) return false;
        return true;
    };
    if (!QTest::qWaitFor(allConnected, 30000)) qFatal("the fleet did not connect in 30 s");

    logger::FileCommands commands(rig.state);
    download::LinkLoggerFiles files(rig.state, commands);
    download::ServerScheduleHost host(
        rig.state, rig.server, [] { return QStringLiteral("127.0.0.1"); },
        [&] { return rig.loggerPorts(); });
    download::ScheduleRun run(files);
    Figures f;
    QObject::connect(&run, &download::ScheduleRun::visitFinished,
                     [&](const download::Visit& v) { f.linesSaved += v.linesSaved; });
    QObject::connect(&run, &download::ScheduleRun::failure,
                     [](const QString& text) { std::printf("  failure: %s\n", qPrintable(text)); });
    QObject::connect(&run, &download::ScheduleRun::visitFinished, [](const download::Visit& v) {
        if (v.outcome != download::Visit::Outcome::Saved)
            std::printf("  not saved: %s, %s\n", qPrintable(v.logger), qPrintable(v.reason));
    });
    const auto nodes = host.nodes();
    const auto due =
        download::ScheduleRules::dueAt(nodes, QDateTime(QDate(2023, 6, 8), QTime(14, 31)));
    if (due.LogIndexList.size() != count) qFatal("not every logger is due");
    f.rssBefore = peakRssMiB();
    QElapsedTimer clock;
    clock.start();
    f.saved = int(run.ScheduleExcute(due, nodes).saved.size());
    f.seconds = clock.nsecsElapsed() / 1e9;
    f.rssAfter = peakRssMiB();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    if (argc > 1) o.scale = std::atof(argv[1]);
    if (argc > 2) o.loggers = std::clamp(std::atoi(argv[2]), 1, 254);
    if (argc > 3) o.recentLines = std::max(1, std::atoi(argv[3]));

    const Figures real = fleetRun(1, 1.0, o.recentLines);
    const Figures one = fleetRun(1, o.scale, o.recentLines);
    const Figures fleet = fleetRun(o.loggers, o.scale, o.recentLines);
    const double baseline = one.seconds * o.loggers;
    const double ratio = fleet.seconds / baseline;

    std::printf("fleet cycle: %d loggers, one port each, all due at 14:31, %d recent lines of 8 "
                "channels each; waits x%.2f\n",
                o.loggers, o.recentLines, o.scale);
    std::printf("  one logger's run:      %7.3f s (saved %d, %lld lines)\n", one.seconds, one.saved,
                one.linesSaved);
    std::printf("  baseline x %d:        %8.3f s\n", o.loggers, baseline);
    std::printf("  whole fleet run:       %7.3f s (saved %d of %d, %lld lines), ratio to "
                "baseline %.2f\n",
                fleet.seconds, fleet.saved, o.loggers, fleet.linesSaved, ratio);
    std::printf("  at real waits: one logger %.3f s, fleet about %.0f s (one x %d x ratio)\n",
                real.seconds, real.seconds * o.loggers * ratio, o.loggers);
    std::printf("  peak memory (max RSS): %.1f MiB; %.1f MiB with the fleet connected before "
                "the run, one logger's whole bench %.1f MiB\n",
                fleet.rssAfter, fleet.rssBefore, one.rssAfter);
    return fleet.saved == o.loggers ? 0 : 1;
}
