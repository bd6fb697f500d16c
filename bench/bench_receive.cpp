// Streams 20 MiB of 50-byte data lines over loopback into the mmoDown1 pane model through the
// logger server path, and compares lines/s with a bare QTcpSocket readLine loop in the same run.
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

using namespace lgx;

namespace {
// Builds one payload, then times two receivers of it over loopback on the same port: a bare
// QTcpServer that counts lines, and a LoggerServer whose lines land in the mmoDown1 pane. For
// both, a sender thread dials in and writes the payload, while `runUntil` pumps the main event
// loop until the receiver's count reaches kLines and turns the elapsed time into lines per second.
// Each receiver's server lives only inside its function, so the port is free again for the next
// run.
constexpr qsizetype kBytes = 20 * 1024 * 1024;
constexpr int kLineBytes = 50;
constexpr int kLines = int(kBytes / kLineBytes);

// Each line is the fixed date and time, a 10-digit zero-padded index, then commas up to 48 bytes
// and CRLF, giving 50 bytes. The index keeps every line distinct. kLines is 20971520 / 50 = 419430
// (truncated), so the payload is 20971500 bytes.
QByteArray payload() {
    QByteArray all;
    all.reserve(kBytes);
    for (int i = 0; i < kLines; ++i) {
        QByteArray line = "08-06-08,14:30:00," + QByteArray::number(i).rightJustified(10, '0');
        line = line.leftJustified(kLineBytes - 2, ',') + "\r\n";
        all += line;
    }
    return all;
}

// Dials in from its own thread and writes the whole payload, as a modem in a file read would.
void sendFrom(QThread& thread, quint16 port, const QByteArray& bytes) {
    // `bytes` is captured by reference, so it must outlive the thread; `runUntil` waits for the
    // thread before returning.
    QObject::connect(&thread, &QThread::started, [port, &bytes] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000)) qFatal("sender: no connection");
        for (qsizetype at = 0; at < bytes.size(); at += 256 * 1024) {
            socket.write(bytes.mid(at, 256 * 1024));
            // Drains each 256 KiB chunk before writing the next, which bounds the socket's write
            // buffer.
            while (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(5000);
        }
        socket.waitForReadyRead(3000); // hold the line open until the reader is done
    });
}

template <typename Done> double runUntil(quint16 port, const QByteArray& bytes, Done done) {
    QThread sender;
    sendFrom(sender, port, bytes);
    QElapsedTimer clock;
    clock.start();
    sender.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Time is read before the thread is stopped, so the sender's hold-open wait is not counted.
    const double seconds = clock.nsecsElapsed() / 1e9;
    sender.quit();
    sender.wait();
    // The rate uses kLines, not a measured count.
    return kLines / seconds;
}

double bareReadLine(quint16 port, const QByteArray& bytes) {
    QTcpServer server;
    server.listen(QHostAddress::AnyIPv4, port);
    int lines = 0;
    QTcpSocket* socket = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                // An empty read adds nothing to the count.
                lines += line.isEmpty() ? 0 : 1;
            }
        });
    });
    return runUntil(port, bytes, [&] { return lines >= kLines; });
}

double serverPath(quint16 port, const QByteArray& bytes) {
    app::RunState state;
    state.clients.Default_Port = port - 1;
    state.exchange.RxTypeIndex = 21;
    link::LoggerServer server(state);
    server.ServerOpen({QString::number(port)}, QStringLiteral("127.0.0.1"));
    const double rate =
        runUntil(port, bytes, [&] { return state.panes.mmoDown1.count() >= kLines; });
    // Checks that the slot-1 byte counter saw every byte sent, so the rate is never reported for a
    // partial receive.
    if (state.clients.FileSize[1] != bytes.size())
        qFatal("byte count %lld, expected %lld", state.clients.FileSize[1], qint64(bytes.size()));
    return rate;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::ProgramFolderFixture home(1.0);
    const QByteArray bytes = payload();
    const quint16 port = quint16(test::ServerRig::freeBasePort(1) + 1);
    double bare = 0, ours = 0;
    // Each round runs both receivers and keeps the higher rate of each.
    for (int round = 0; round < 2; ++round) { // best of two, alternating
        bare = std::max(bare, bareReadLine(port, bytes));
        ours = std::max(ours, serverPath(port, bytes));
    }
    std::printf("bench_receive: %d lines of %d bytes (%.1f MiB)\n", kLines, kLineBytes,
                bytes.size() / 1048576.0);
    std::printf("  bare QTcpSocket readLine loop : %10.0f lines/s\n", bare);
    std::printf("  server path into mmoDown1     : %10.0f lines/s\n", ours);
    std::printf("  ratio server/bare             : %10.2f (target >= 0.70)\n", ours / bare);
    return 0;
}
