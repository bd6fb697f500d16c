#pragma once
#include "support/SimulatedLogger.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

namespace lgx::bench {

// A bare socket served by a simulated logger of its own, for baselines that must pay the same
// simulator costs as the program's path (parsing the command, preparing the answer, the reply
// queue): the bare side does nothing but write lines and read lines.
class BareSimLink {
public:
    explicit BareSimLink(test::SimulatedLogger& logger) {
        m_server.listen(QHostAddress::LocalHost, 0);
        if (!logger.dial(m_server.serverPort()) ||
            (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(3000)))
            qFatal("the simulated logger did not dial the bare socket");
        m_socket = m_server.nextPendingConnection();
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    QTcpSocket& socket() { return *m_socket; }

    // Sends `line` + CR LF at once (as the program's connection does).
    void send(const QByteArray& line) {
        m_socket->write(line + "\r\n");
        m_socket->flush();
    }

private:
    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
};

// Two bare sockets joined over loopback: what `sender` writes, `receiver` reads.
struct LoopbackPair {
    QTcpServer server;
    QTcpSocket sender;
    QTcpSocket* receiver = nullptr;

    LoopbackPair() {
        server.listen(QHostAddress::LocalHost);
        sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!server.waitForNewConnection(3000)) qFatal("no connection");
        receiver = server.nextPendingConnection();
    }
};

} // namespace lgx::bench
