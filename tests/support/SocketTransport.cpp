/*
 * Adapts a TCP socket to the program's transport. It owns the socket, passes on its disconnect,
 * writes only while connected, and splits incoming bytes into lines.
 */
#include "support/SocketTransport.h"

namespace lgx::test {

SocketTransport::SocketTransport(QTcpSocket* socket, QObject* parent)
    : link::Transport(parent), m_socket(socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &SocketTransport::readLines);
    connect(socket, &QTcpSocket::disconnected, this, &link::Transport::disconnected);
}

bool SocketTransport::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool SocketTransport::write(const QByteArray& bytes) {
    // A partial write counts as a failure, just like a closed socket.
    return isOpen() && m_socket->write(bytes) == bytes.size();
}

void SocketTransport::close() {
    if (m_socket) m_socket->disconnectFromHost();
}

void SocketTransport::readLines() {
    m_pending += m_socket->readAll();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        // Bytes after the last LF stay in m_pending until a later read completes the line. For
        // example, "OK\r\nAB" emits "OK" and keeps "AB".
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        emit lineReceived(line);
    }
}

} // namespace lgx::test
