// Reads a 9.9 MB file from a simulated logger with TCP_FREAD (real time, route to the mmoDown1
// pane model) and compares MB/s with a bare loopback transfer of the same bytes in the same run
// (one process, one event loop, like the program and the simulator). Also prints how long after
// the file's last line the read reported success.
//
// The simulated logger turns the file into bytes when the read command arrives, on the same
// thread: the ratio that counts is against a bare socket that sends the same command to a second
// simulated logger with the same file and reads its lines (both pay the simulator's work). The
// bare transfer of bytes prepared beforehand is printed for reference.
#include "BareSimLink.h"
#include "logger/FileCommands.h"
#include "sim/LoggerFileSystem.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace lgx;

namespace {
constexpr int kLineChars = 48; // 50 counted bytes with CR LF
constexpr qint64 kBytes = 9'900'000;
constexpr int kLines = int(kBytes / (kLineChars + 2));
constexpr int kNode = 1;
constexpr int kSlot = 3;
const QString kFile = QStringLiteral("\\SL00\\CR000.TXT");

QStringList fileLines() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << (QStringLiteral("23-06-08,14:30:00,") + QString::number(i).rightJustified(8, '0'))
                     .leftJustified(kLineChars, QLatin1Char(','));
    return lines;
}

QByteArray bytesOf(const QStringList& lines) {
    QByteArray all;
    all.reserve(kBytes);
    for (const QString& line : lines)
        all += line.toLatin1() + "\r\n";
    return all;
}

// The same bytes over a bare loopback connection, read line by line on the same thread.
double bareSeconds(const QByteArray& bytes) {
    bench::LoopbackPair pair;
    QTcpSocket& sender = pair.sender;
    QTcpSocket* receiver = pair.receiver;
    qint64 counted = 0;
    QObject::connect(receiver, &QTcpSocket::readyRead, [&] {
        while (receiver->canReadLine())
            counted += receiver->readLine().size();
    });
    QElapsedTimer clock;
    clock.start();
    sender.write(bytes);
    while (counted < bytes.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.nsecsElapsed() / 1e9;
}

test::SimulatedLogger* loggerWith(const QStringList& lines) {
    auto* sim = new test::SimulatedLogger(QStringLiteral("00"));
    sim->session.device().files().makeFolder(QStringLiteral("\\SL00"));
    sim->session.device().files().writeFile(kFile, lines);
    return sim;
}

// The read command to a simulated logger holding the file, its lines read by a bare socket: each
// into a byte array of its own (readLine(), as the reference above), or, the strictest baseline,
// into one fixed buffer (no allocation per line; Qt's readLine() sizes each array by what the
// socket holds and then shrinks it).
double bareFromSimulatorSeconds(const QStringList& lines, bool fixedBuffer) {
    std::unique_ptr<test::SimulatedLogger> sim(loggerWith(lines));
    bench::BareSimLink link(*sim);
    QTcpSocket& socket = link.socket();
    qint64 counted = 0;
    char buffer[256];
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        while (socket.canReadLine())
            counted +=
                fixedBuffer ? socket.readLine(buffer, sizeof buffer) : socket.readLine().size();
    });
    QElapsedTimer clock;
    clock.start();
    link.send("fread " + kFile.toLatin1());
    while (counted < kBytes)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return clock.nsecsElapsed() / 1e9;
}

struct FreadRun {
    double seconds = 0;
    double lastLineToSuccessMs = 0;
    double firstLineMs = 0; // after the command went out: the simulated logger prepares the file
    double lastLineMs = 0;
    bool ok = false;
};

FreadRun freadRun(const QStringList& lines) {
    test::ServerRig rig(8, 1.0);
    test::FakeDialogs dialogs;
    rig.addLogger(kNode, kSlot);
    std::unique_ptr<test::SimulatedLogger> sim(loggerWith(lines));
    if (!rig.start() || !sim->dial(rig.port(kSlot)) ||
        !QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_flg[kSlot]; }, 3000))
        qFatal("the simulated logger did not connect");
    logger::FileCommands files(rig.state);
    if (!files.TCP_FSIZE(kNode, false, kFile)) qFatal("no size");
    rig.state.exchange.RxTypeIndex = 21;
    QElapsedTimer clock;
    qint64 lastLineNs = 0;
    qint64 firstLineNs = -1;
    // Only the first and the last line read the clock: a clock reading per line would add the
    // bench's own work to the measured path.
    QObject::connect(&rig.state.panes.mmoDown1, &common::LineList::appended, [&](int line) {
        if (line == 0) firstLineNs = clock.nsecsElapsed();
        if (line == kLines - 1) lastLineNs = clock.nsecsElapsed();
    });
    FreadRun run;
    clock.start();
    run.ok = files.TCP_FREAD(kNode, false, kFile);
    const qint64 endNs = clock.nsecsElapsed();
    run.seconds = endNs / 1e9;
    run.lastLineToSuccessMs = (endNs - lastLineNs) / 1e6;
    run.firstLineMs = firstLineNs / 1e6;
    run.lastLineMs = lastLineNs / 1e6;
    if (rig.state.panes.mmoDown1.count() != kLines) qFatal("lines lost");
    return run;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList lines = fileLines();
    const QByteArray bytes = bytesOf(lines);
    const double mb = bytes.size() / 1e6;
    const double bare = bareSeconds(bytes);
    const double bareSim = bareFromSimulatorSeconds(lines, false);
    const double bareStrict = bareFromSimulatorSeconds(lines, true);
    const FreadRun run = freadRun(lines);
    std::printf("file: %.1f MB in %d lines of %d characters\n", mb, kLines, kLineChars);
    std::printf("bare loopback, bytes prepared:   %7.1f MB/s (%.3f s)\n", mb / bare, bare);
    std::printf("bare loopback, from a simulator: %7.1f MB/s (%.3f s)\n", mb / bareSim, bareSim);
    std::printf("  the same into a fixed buffer:  %7.1f MB/s (%.3f s)\n", mb / bareStrict,
                bareStrict);
    std::printf("TCP_FREAD:                       %7.1f MB/s (%.3f s)  %s\n", mb / run.seconds,
                run.seconds, run.ok ? "complete" : "FAILED");
    std::printf("ratio bare(simulator) / TCP_FREAD: %.2f (target >= 0.5)\n", bareSim / run.seconds);
    std::printf("ratio bare(prepared) / TCP_FREAD:  %.2f\n", bare / run.seconds);
    std::printf("ratio bare(simulator, fixed buffer) / TCP_FREAD: %.2f\n",
                bareStrict / run.seconds);
    std::printf("first line after %.1f ms (the simulator prepares the file), last after %.1f ms\n",
                run.firstLineMs, run.lastLineMs);
    const double streamSeconds = (run.lastLineMs - run.firstLineMs) / 1e3;
    std::printf("lines streaming: %7.1f MB/s, ratio to bare(prepared) %.2f\n", mb / streamSeconds,
                bare / streamSeconds);
    std::printf("last line to success: %.1f ms (read steps are 100 ms)\n", run.lastLineToSuccessMs);
    return run.ok ? 0 : 1;
}
