#pragma once
// Test-side helpers of the simulator suites: a loopback server that plays the program's port, and
// a rig of that server with one simulated logger whose modem dials it.
#include "sim/CardLayout.h"
#include "sim/LoggerSession.h"
#include "sim/ModemLink.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace lgx::test {

// Runs the event loop until `done` holds or `ms` pass. Unlike QTest::qWaitFor it wakes on every
// event instead of sleeping in 10 ms slices, which keeps the table-driven suites quick.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    QTimer wake; // bounds each blocking wait so the deadline is seen
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Accepts the modem's connections the way the program does (IPv4, any port) and collects the
// received lines: LF ends a line, a CR before it is dropped.
class LoopbackServer {
public:
    LoopbackServer() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] { acceptAll(); });
        server.listen(QHostAddress::AnyIPv4, 0);
    }
    bool listen(quint16 port) { return server.listen(QHostAddress::AnyIPv4, port); }
    quint16 port() const { return server.serverPort(); }

    bool waitForConnections(int count, int ms = 5000) {
        return waitUntil([&] { return accepted >= count; }, ms);
    }
    bool waitForLines(int count, int ms = 5000) {
        return waitUntil([&] { return lines.size() >= count; }, ms);
    }
    bool waitForClose(int ms = 5000) {
        return waitUntil([&] { return closed > 0; }, ms);
    }
    void send(const QString& line) {
        if (socket) socket->write(line.toLatin1() + "\r\n");
    }
    // Sends `command`, then a probe whose reply ends the exchange, so commands that answer nothing
    // are checked without waiting for a time-out. Returns the lines before the probe's reply.
    QStringList exchange(const QString& command, const QString& probeReply) {
        lines.clear();
        send(command);
        send(QStringLiteral("mode /t"));
        if (!waitUntil([&] { return lines.contains(probeReply); }, 5000))
            return {QStringLiteral("<no probe reply>")};
        return lines.mid(0, lines.indexOf(probeReply));
    }

    QTcpServer server;
    QPointer<QTcpSocket> socket; // the latest connection
    QStringList lines;
    int accepted = 0;
    int closed = 0;

private:
    void acceptAll() {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++accepted;
            socket = s;
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [this] { ++closed; });
        }
    }
    void read(QTcpSocket* s) {
        while (s->canReadLine()) {
            QByteArray line = s->readLine();
            line.chop(1);
            if (line.endsWith('\r')) line.chop(1);
            lines << QString::fromLatin1(line);
        }
    }
};

// One logger "00" with a small card, its clock held at 23-06-08 14:30:00, dialling a server.
struct SimRig {
    SimRig() {
        session.device().clock().setHostClock([] { return at(); });
        sim::CardLayout card;
        card.dataLines = 40;
        card.recentLines = 5;
        card.channels = 4;
        card.lastTime = at();
        card.install(session.device().files(), session.device().id());
        session.script().setTimeScale(0.01);
        modem.setRedial(false, 0);
    }
    bool dial() {
        modem.dial(QStringLiteral("127.0.0.1"), server.port());
        return server.waitForConnections(1);
    }
    QStringList ask(const QString& command) {
        return server.exchange(command, QStringLiteral("TEXT MODE FULL"));
    }
    static QDateTime at() { return QDateTime(QDate(2023, 6, 8), QTime(14, 30, 0)); }

    LoopbackServer server;
    sim::LoggerSession session{QStringLiteral("00")};
    sim::ModemLink modem{session};
};

// How the program reads a size reply: the ten characters before the last one, from the 4th on.
inline qint64 sizeAsTheProgramReadsIt(const QString& reply) {
    QString cut = reply.size() > 10 ? reply.mid(reply.size() - 11, 10) : reply;
    bool ok = false;
    const qint64 size = cut.mid(3).trimmed().toLongLong(&ok);
    return ok ? size : -1;
}

} // namespace lgx::test
