#include "link/TcpConnection.h"

#include <QTcpSocket>
#include <cstring>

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
            // One buffer for every line: no allocation per line unless a receiver kept a copy of
            // the last one (then it detaches and the copy stays as it was).
            m_line.resize(line.size());
            if (!line.isEmpty()) std::memcpy(m_line.data(), line.data(), size_t(line.size()));
            emit lineReceived(m_line);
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
