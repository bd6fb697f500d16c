#include "link/TcpConnection.h"

#include <QTcpSocket>

namespace lgx::link {

TcpConnection::TcpConnection(QTcpSocket* socket, QObject* parent, qsizetype lineCap)
    : Transport(parent), m_socket(socket), m_framer(lineCap), m_localPort(socket->localPort()) {
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpConnection::readPending);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpConnection::onDisconnected);
}

TcpConnection::~TcpConnection() {
    // The socket is a child and goes with us; its last signals must not reach a half-gone object.
    m_socket->disconnect(this);
}

bool TcpConnection::isOpen() const {
    return !m_closedReported && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool TcpConnection::write(const QByteArray& bytes) {
    if (!isOpen()) return false;
    if (m_socket->write(bytes) != bytes.size()) return false;
    m_socket->flush(); // hand it to the system now, not at the next event-loop pass
    return true;
}

void TcpConnection::close() {
    m_socket->abort();
    onDisconnected();
}

void TcpConnection::readPending() {
    while (m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(64 * 1024);
        m_framer.feed(chunk, [this](QByteArrayView line, bool cut) {
            if (cut) emit lineCut(m_framer.cap());
            emit lineReceived(line.toByteArray());
        });
    }
}

void TcpConnection::flushPending() {
    readPending();
    m_framer.flush([this](QByteArrayView line, bool) { emit lineReceived(line.toByteArray()); });
}

void TcpConnection::onDisconnected() {
    if (m_closedReported) return;
    // Lines that arrived just before the peer closed are still buffered: hand them on first.
    readPending();
    m_closedReported = true;
    m_framer.reset(); // a tail without LF is not a line
    emit disconnected();
}

} // namespace lgx::link
