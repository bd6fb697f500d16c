// One logger's 9.9 MB recent-data file through a whole scheduled run (real time, LinkLoggerFiles
// over the logger server, PC save and delete included) against a bare loopback transfer of the
// same bytes in the same run. Prints the whole run and the read phase alone.
#include "download/LinkLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/ScheduleRun.h"
#include "download/ServerScheduleHost.h"
#include "logger/FileCommands.h"
#include "support/FakeDialogs.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace lgx;

namespace {
constexpr int kLineChars = 48;
constexpr qint64 kBytes = 9'900'000;
constexpr int kLines = int(kBytes / (kLineChars + 2));

QStringList fileLines() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << (QStringLiteral("23-06-08,14:30:00,") + QString::number(i).rightJustified(8, '0'))
                     .leftJustified(kLineChars, QLatin1Char(','));
    return lines;
}

double bareSeconds(const QByteArray& bytes) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!server.waitForNewConnection(3000)) qFatal("no connection");
    QTcpSocket* receiver = server.nextPendingConnection();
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
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList lines = fileLines();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    const double mb = bytes.size() / 1e6;
    const double bare = bareSeconds(bytes);

    QTemporaryDir dir;
    test::ServerRig rig(8, 1.0);
    test::FakeDialogs dialogs;
    rig.addLogger(1, 3, QStringLiteral("01"));
    config::Setup& s = rig.state.nodes.DeviceInfo[1];
    s.ScheduleSet.SchDown = true;
    s.ScheduleSet.intervalMin = 30;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.SavePath = dir.filePath(QStringLiteral("pc"));
    s.SaveFileSet.FileName1 = QStringLiteral("DATA");
    test::SimulatedLogger sim(QStringLiteral("01"));
    sim.session.device().files().makeFolder(QStringLiteral("\\SL01"));
    sim.session.device().files().writeFile(download::LoggerFileNames::recentFile("01", 0), lines);
    if (!rig.start() || !sim.dial(rig.port(3)) ||
        !QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_flg[3]; }, 3000))
        qFatal("the simulated logger did not connect");
    logger::FileCommands commands(rig.state);
    download::LinkLoggerFiles files(rig.state, commands);
    download::ServerScheduleHost host(
        rig.state, rig.server, [] { return QStringLiteral("127.0.0.1"); },
        [&] { return rig.loggerPorts(); });
    download::ScheduleRun run(files);
    QElapsedTimer clock;
    qint64 readStart = 0, readEnd = 0;
    QObject::connect(&run, &download::ScheduleRun::phaseStarted, [&](int, int phase) {
        if (phase == 6) readStart = clock.nsecsElapsed();
        if (phase == 7) readEnd = clock.nsecsElapsed();
    });
    const auto nodes = host.nodes();
    const auto due =
        download::ScheduleRules::dueAt(nodes, QDateTime(QDate(2023, 6, 8), QTime(10, 5)));
    clock.start();
    const download::ScheduleRun::Result result = run.ScheduleExcute(due, nodes);
    const double whole = clock.nsecsElapsed() / 1e9;
    const double read = (readEnd - readStart) / 1e9;
    std::printf("file: %.1f MB in %d lines\n", mb, kLines);
    std::printf("bare loopback:      %7.1f MB/s (%.3f s)\n", mb / bare, bare);
    std::printf("read phase:         %7.1f MB/s (%.3f s), ratio to bare %.2f\n", mb / read, read,
                bare / read);
    std::printf("whole scheduled run:%7.1f MB/s (%.3f s), ratio to bare %.2f (target >= 0.5) %s\n",
                mb / whole, whole, bare / whole, result.saved.contains(1) ? "saved" : "NOT SAVED");
    return result.saved.contains(1) ? 0 : 1;
}
