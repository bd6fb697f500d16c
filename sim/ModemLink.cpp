/*
 * Connects a session to the program over TCP and re-dials after the line drops. m_wanted is set by
 * dial and cleared by hangUp, and connectNow checks it, so a redial timer that fires after a
 * hang-up does nothing. Every change to the unconnected state schedules a redial, whether a dial
 * failed or a line dropped. The pump is attached only while connected and is detached before any
 * close, so no further lines reach the session.
 */
#include "sim/ModemLink.h"

#include "sim/LoggerSession.h"

namespace lgx::sim {

ModemLink::ModemLink(LoggerSession& session, QObject* parent)
    : QObject(parent), m_session(session), m_pump(session, LineFramer::Ends::Lf) {
    m_redialTimer.setSingleShot(true);
    connect(&m_redialTimer, &QTimer::timeout, this, &ModemLink::connectNow);
    connect(&m_socket, &QTcpSocket::connected, this, &ModemLink::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ModemLink::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &ModemLink::onError);
    connect(&m_socket, &QTcpSocket::stateChanged, this, &ModemLink::onStateChanged);
    connect(&m_pump, &LinkPump::lineReceived, this, &ModemLink::lineReceived);
    connect(&m_pump, &LinkPump::dropRequested, this, &ModemLink::dropConnection);
}

ModemLink::~ModemLink() {
    // The socket's own destructor would report the close to slots of members already gone.
    m_socket.disconnect(this);
    // Detaching first stops the abort from handing any buffered lines to the session.
    m_pump.attach(nullptr);
    m_socket.abort();
}

void ModemLink::setTarget(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
}

void ModemLink::dial() {
    m_wanted = true;
    connectNow();
}

void ModemLink::connectNow() {
    // A timer that fires while a manual dial is already connecting must not start a second
    // connect.
    if (!m_wanted || m_socket.state() != QAbstractSocket::UnconnectedState) return;
    m_socket.connectToHost(m_host, m_port);
}

void ModemLink::hangUp() {
    m_wanted = false;
    m_redialTimer.stop();
    // The timer is stopped and m_wanted cleared before the abort, so the unconnected state that
    // follows schedules nothing.
    m_pump.attach(nullptr);
    m_socket.abort();
}

void ModemLink::dropConnection() {
    m_pump.attach(nullptr);
    // m_wanted stays true, so the unconnected state that follows the close starts a redial when
    // redial is on.
    m_socket.disconnectFromHost(); // flushes what was written, then closes
}

void ModemLink::setRedial(bool enabled, int delayMs) {
    m_redial = enabled;
    // A negative delay is clamped to 0, which redials on the next event loop pass.
    m_redialMs = qMax(0, delayMs);
}

void ModemLink::onConnected() {
    ++m_connects;
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_pump.attach(&m_socket);
    emit connected();
}

void ModemLink::onDisconnected() {
    m_pump.attach(nullptr);
    emit disconnected();
}

void ModemLink::onError(QAbstractSocket::SocketError error) {
    // A remote close is an ordinary line drop: it is reported through disconnected, not as an
    // error.
    if (error != QAbstractSocket::RemoteHostClosedError) emit socketError(m_socket.errorString());
}

void ModemLink::onStateChanged(QAbstractSocket::SocketState state) {
    // Both a failed dial and a dropped line end here.
    if (state == QAbstractSocket::UnconnectedState) scheduleRedial();
}

void ModemLink::scheduleRedial() {
    // The isActive test keeps a single pending redial.
    if (m_wanted && m_redial && !m_redialTimer.isActive())
        m_redialTimer.start(m_session.script().scaled(m_redialMs));
}

} // namespace lgx::sim
