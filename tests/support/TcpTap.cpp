/*
 * Relays one modem connection to the program's port. Each program byte is appended to
 * m_fromProgram before it is forwarded, and each side is closed when the other disconnects. The
 * program-side socket dials only once a modem has been accepted.
 */
#include "support/TcpTap.h"

#include <QTest>

namespace lgx::test {

TcpTap::TcpTap(quint16 targetPort, QObject* parent) : QObject(parent), m_target(targetPort) {
    connect(&m_server, &QTcpServer::newConnection, this, &TcpTap::accept);
    // Port 0 lets the system pick a free loopback port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_program, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_program.readAll();
        m_fromProgram += bytes;
        if (m_modem) m_modem->write(bytes);
    });
    connect(&m_program, &QTcpSocket::disconnected, this, [this] {
        if (m_modem) m_modem->disconnectFromHost();
    });
}

// The sockets close as members go: none of their signals may reach a half-destroyed relay.
TcpTap::~TcpTap() {
    m_program.disconnect(this);
    if (m_modem) m_modem->disconnect(this);
}

void TcpTap::accept() {
    QTcpSocket* modem = m_server.nextPendingConnection();
    // A failed accept, or a second modem, is refused by deleting its socket, so the tap stays
    // one-to-one.
    if (!modem || m_modem) {
        delete modem; // one modem per tap
        return;
    }
    m_modem = modem;
    connect(modem, &QTcpSocket::readyRead, this, [this] { m_program.write(m_modem->readAll()); });
    connect(modem, &QTcpSocket::disconnected, this, [this] { m_program.disconnectFromHost(); });
    m_program.connectToHost(QHostAddress::LocalHost, m_target);
}

bool TcpTap::waitForBytes(qsizetype count, int timeoutMs) {
    return QTest::qWaitFor([this, count] { return m_fromProgram.size() >= count; }, timeoutMs);
}

} // namespace lgx::test
