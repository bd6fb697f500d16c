// One logger's 9.9 MB recent-data file through a whole scheduled run (real time, LinkLoggerFiles
// over the logger server, PC save and delete included) against a bare loopback transfer of the
// same bytes in the same run. Prints the wall time of each phase, the transfer inside the read
// (from "fread" out until the receive path counted every byte), and two baselines: a bare socket
// pair, and the simulated logger sending the same file to a bare socket that only splits lines.
// The simulated logger runs in a thread of its own, so the program's thread does only its work.
// Usage: bench_schedulethroughput [runs, default 3]
#include "BareSimLink.h"
#include "download/LinkLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/ScheduleRun.h"
#include "download/ServerScheduleHost.h"
#include "logger/FileCommands.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace lgx;

namespace {
constexpr int kLineChars = 48;
constexpr qint64 kBytes = 9'900'000;
constexpr int kLines = int(kBytes / (kLineChars + 2));
constexpr int kSlot = 3;

QStringList fileLines() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << (QStringLiteral("23-06-08,14:30:00,") + QString::number(i).rightJustified(8, '0'))
                     .leftJustified(kLineChars, QLatin1Char(','));
    return lines;
}

void waitUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Reads lines from `receiver` until `total` bytes came; returns the seconds from `start`.
double receiveLines(QTcpSocket* receiver, qint64 total, const QElapsedTimer& start) {
    qint64 counted = 0;
    const auto conn = QObject::connect(receiver, &QTcpSocket::readyRead, [&] {
        while (receiver->canReadLine())
            counted += receiver->readLine().size();
    });
    waitUntil([&] { return counted >= total; });
    const double s = start.nsecsElapsed() / 1e9;
    QObject::disconnect(conn);
    return s;
}

// The same bytes written at once by one socket and split into lines by the other.
double bareSeconds(const QByteArray& bytes) {
    bench::LoopbackPair pair;
    QTcpSocket& sender = pair.sender;
    QTcpSocket* receiver = pair.receiver;
    QElapsedTimer clock;
    clock.start();
    sender.write(bytes);
    return receiveLines(receiver, bytes.size(), clock);
}

void installFile(test::SimulatedLogger& sim, const QStringList& lines) {
    sim.session.device().files().makeFolder(QStringLiteral("\\SL01"));
    sim.session.device().files().writeFile(download::LoggerFileNames::recentFile("01", 0), lines);
}

// The simulated logger answering "fread" to a bare socket that only splits lines.
double simToBareSeconds(const QStringList& lines, qint64 total) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    test::SimThread sims;
    sims.add(QStringLiteral("01"), server.serverPort(),
             [&](test::SimulatedLogger& sim) { installFile(sim, lines); });
    if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 3000))
        qFatal("no connection");
    QTcpSocket* receiver = server.nextPendingConnection();
    QElapsedTimer clock;
    clock.start();
    receiver->write("fread " + download::LoggerFileNames::recentFile("01", 0).toLatin1() + "\r\n");
    return receiveLines(receiver, total, clock);
}

struct RunFigures {
    double phase[12] = {};
    double whole = 0;
    double transfer = 0; // "fread" out until every byte was counted
    bool saved = false;
};

RunFigures scheduledRun(const QStringList& lines, qint64 total) {
    QTemporaryDir dir;
    test::ServerRig rig(8, 1.0);
    test::FakeDialogs dialogs;
    rig.addLogger(1, kSlot, QStringLiteral("01"));
    config::Setup& s = rig.state.nodes.DeviceInfo[1];
    s.ScheduleSet.SchDown = true;
    s.ScheduleSet.intervalMin = 30;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.SavePath = dir.filePath(QStringLiteral("pc"));
    s.SaveFileSet.FileName1 = QStringLiteral("DATA");
    test::SimThread sims;
    if (!rig.start()) qFatal("the server did not start");
    sims.add(QStringLiteral("01"), rig.port(kSlot),
             [&](test::SimulatedLogger& sim) { installFile(sim, lines); });
    if (!QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_flg[kSlot]; }, 3000))
        qFatal("the simulated logger did not connect");
    logger::FileCommands commands(rig.state);
    download::LinkLoggerFiles files(rig.state, commands);
    download::ServerScheduleHost host(
        rig.state, rig.server, [] { return QStringLiteral("127.0.0.1"); },
        [&] { return rig.loggerPorts(); });
    download::ScheduleRun run(files);

    // A phase lasts until the next one starts (the run makes RepeatCnt + 1 passes; a later pass
    // finds the logger served). The byte count is sampled every millisecond during the read.
    RunFigures f;
    QElapsedTimer clock;
    int lastPhase = 0;
    qint64 lastStart = 0, readStart = -1, counted = -1;
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (counted < 0 && rig.state.clients.FileSize[kSlot] >= total - 4)
            counted = clock.nsecsElapsed();
    });
    QObject::connect(&run, &download::ScheduleRun::phaseStarted, [&](int, int phase) {
        f.phase[lastPhase] += (clock.nsecsElapsed() - lastStart) / 1e9;
        lastPhase = phase;
        lastStart = clock.nsecsElapsed();
        if (phase == 6 && readStart < 0) {
            readStart = lastStart;
            sampler.start();
        }
        if (phase == 7) sampler.stop();
    });
    const auto nodes = host.nodes();
    const auto due =
        download::ScheduleRules::dueAt(nodes, QDateTime(QDate(2023, 6, 8), QTime(10, 5)));
    clock.start();
    f.saved = run.ScheduleExcute(due, nodes).saved.contains(1);
    f.whole = clock.nsecsElapsed() / 1e9;
    f.phase[lastPhase] += (clock.nsecsElapsed() - lastStart) / 1e9;
    f.transfer = counted < 0 ? -1 : (counted - readStart) / 1e9;
    return f;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QStringList lines = fileLines();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    const double mb = bytes.size() / 1e6;
    static const char* const kPhaseNames[] = {"route",  "clock",   "terminal off", "terminal on",
                                              "dir",    "FSIZE 0", "read 0",       "FSIZE 1",
                                              "read 1", "PC save", "delete",       "terminal off"};
    std::printf("file: %.1f MB in %d lines\n", mb, kLines);
    bool allSaved = true;
    for (int r = 1; r <= runs; ++r) {
        const double bare = bareSeconds(bytes);
        const double simBare = simToBareSeconds(lines, bytes.size());
        const RunFigures f = scheduledRun(lines, bytes.size());
        allSaved = allSaved && f.saved;
        std::printf("run %d\n", r);
        for (int phase = 0; phase < 12; ++phase)
            std::printf("  phase %2d %-12s %7.3f s\n", phase, kPhaseNames[phase], f.phase[phase]);
        std::printf("  bare loopback (baseline):  %7.1f MB/s (%.3f s)\n", mb / bare, bare);
        std::printf("  simulator to bare socket:  %7.1f MB/s (%.3f s), ratio to bare %.2f\n",
                    mb / simBare, simBare, bare / simBare);
        std::printf("  transfer inside the read:  %7.1f MB/s (%.3f s), ratio to bare %.2f\n",
                    mb / f.transfer, f.transfer, bare / f.transfer);
        std::printf("  read phase:                %7.1f MB/s (%.3f s), ratio to bare %.2f\n",
                    mb / f.phase[6], f.phase[6], bare / f.phase[6]);
        std::printf("  whole scheduled run:       %7.1f MB/s (%.3f s), ratio to bare %.2f "
                    "(target >= 0.5) %s\n",
                    mb / f.whole, f.whole, bare / f.whole, f.saved ? "saved" : "NOT SAVED");
    }
    return allSaved ? 0 : 1;
}
