/*
 * Runs the TCP side of the logger link. A logger's port text maps to a client slot through slot =
 * port − Default_Port. ServerOpen records the usable port texts and resets their counters, and
 * startListening binds one QTcpServer per distinct port. Each accepted socket becomes a
 * TcpConnection whose lines go to ReceiveRules::processLine. Its connect and disconnect events
 * keep RunState's per-slot flag, counters and send context current, and each change raises
 * ConnectChange_flg. ServerClose undoes all of this. m_running separates the two states: while it
 * is set, ServerOpen keeps the counters, and startListening binds nothing new.
 */
#include "link/LoggerServer.h"

#include "app/RunState.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "link/ReceiveRules.h"
#include "link/TcpConnection.h"

#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

namespace lgx::link {

namespace {
Q_LOGGING_CATEGORY(lcServer, "lgx.link.server")

using app::RunState;
using common::StrToIntDef;
using common::TimeSource;
} // namespace

LoggerServer::LoggerServer(app::RunState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

LoggerServer::~LoggerServer() {
    // Going away with the program: no bookkeeping, no log lines, just release the sockets.
    for (const QPointer<TcpConnection>& connection : std::as_const(m_connections)) {
        if (connection) {
            connection->disconnect(this);
            delete connection.data();
        }
    }
}

// m_boundPorts holds only this call's texts. A duplicate text, or one whose slot is not 1 or above
// and in range, is skipped. For example, with Default_Port 20000, "20003" is kept as slot 3, while
// "20000" (slot 0) and "abc" (0) are skipped. monitoringRequested is emitted whenever any text was
// given, even if none was usable. While already running, startListening returns at once, so newly
// listed ports are not bound by this call.
bool LoggerServer::ServerOpen(const QStringList& loggerPortTexts, const QString& localAddress) {
    m_boundPorts.clear();
    for (const QString& text : loggerPortTexts) {
        const int port = StrToIntDef(text, 0);
        if (m_boundPorts.contains(text) || !portUsable(port, m_state.clients.Default_Port))
            continue;
        m_boundPorts.append(text);
        // Resetting the counters of a live connection would leave its slot connected for good
        // once it closes (the disconnect count would then exceed the connect count).
        if (!m_running) {
            const int slot = m_state.slotOfPort(port);
            m_state.clients.Client_Connect_Cnt[slot] = 0;
            m_state.clients.Client_DisConnect_Cnt[slot] = 0;
        }
    }
    if (!loggerPortTexts.isEmpty()) emit monitoringRequested();
    return startListening(localAddress);
}

// Binding is all or nothing: one failed port closes every listener and leaves the server stopped.
// localAddress is only tested for emptiness, because listenOn binds every IPv4 interface.
bool LoggerServer::startListening(const QString& localAddress) {
    if (m_running) return true;
    closeListeners();
    if (localAddress.isEmpty()) return false;
    for (const QString& text : std::as_const(m_boundPorts)) {
        const int port = StrToIntDef(text, 0);
        // Texts such as "20005" and "020005" are two items of one port: bind it once.
        if (!portUsable(port, m_state.clients.Default_Port) || m_listeners.count(quint16(port)))
            continue;
        if (!listenOn(quint16(port))) {
            closeListeners();
            return false;
        }
    }
    m_running = true;
    m_state.exchange.ConnectChange_flg = true;
    m_state.logEvent(QStringLiteral("서버 실행 - ") + TimeSource::logStamp());
    emit runningChanged(true);
    return true;
}

void LoggerServer::ServerClose(const QStringList& loggerPortTexts) {
    if (!m_running) return;
    for (const QString& text : loggerPortTexts) {
        const int slot = m_state.slotOfPort(StrToIntDef(text, 0));
        if (RunState::slotInRange(slot)) m_state.clients.Client_Connect_flg[slot] = false;
    }
    // The loop runs over a copy, because closing a connection can run onDisconnected, which
    // removes entries from m_connections.
    const QList<QPointer<TcpConnection>> open = m_connections;
    for (const QPointer<TcpConnection>& connection : open) {
        if (connection) connection->close(); // its disconnect bookkeeping runs from here
    }
    closeListeners();
    m_running = false;
    m_state.exchange.ConnectChange_flg = true;
    m_state.logEvent(QStringLiteral("서버 중지 - ") + TimeSource::logStamp());
    emit runningChanged(false);
}

QList<quint16> LoggerServer::listeningPorts() const {
    QList<quint16> ports;
    for (const auto& entry : m_listeners)
        ports.append(entry.first);
    return ports;
}

// The port is listed only when no existing text parses to it. It is bound at once only while
// running. The result is true when the server is stopped or the port is already bound.
bool LoggerServer::addBinding(int port) {
    if (!portUsable(port, m_state.clients.Default_Port)) return false;
    const bool listed = std::any_of(m_boundPorts.cbegin(), m_boundPorts.cend(),
                                    [port](const QString& t) { return StrToIntDef(t, 0) == port; });
    if (!listed) m_boundPorts.append(QString::number(port));
    if (!m_running || m_listeners.count(quint16(port))) return true;
    return listenOn(quint16(port));
}

// On failure the port and Qt's error text are logged and the server object is deleted, so
// m_listeners only ever holds servers that are listening.
bool LoggerServer::listenOn(quint16 port) {
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::AnyIPv4, port)) {
        m_state.logEvent(QStringLiteral("PorNo[%1] 포트 열기 실패: %2 - %3")
                             .arg(port)
                             .arg(server->errorString(), TimeSource::logStamp()));
        delete server;
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server] { acceptPending(server); });
    m_listeners[port] = server;
    return true;
}

// Deletion is deferred to the event loop, and the map is emptied so startListening and addBinding
// see no port as bound.
void LoggerServer::closeListeners() {
    for (auto& [port, server] : m_listeners) {
        server->close();
        server->deleteLater();
    }
    m_listeners.clear();
}

// The loop drains every pending socket. The handlers are connected before onConnected and
// readPending, so lines already buffered reach processLine. The bytes are read as Latin-1, one
// character per byte.
void LoggerServer::acceptPending(QTcpServer* server) {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        auto* connection = new TcpConnection(socket, this);
        m_connections.append(connection);
        connect(
            connection, &Transport::lineReceived, this, [this, connection](const QByteArray& l) {
                ReceiveRules::processLine(m_state, connection->localPort(), QString::fromLatin1(l));
            });
        connect(connection, &TcpConnection::lineCut, this, [this, connection](qsizetype cap) {
            m_state.AppException(QStringLiteral("PorNo[%1] %2바이트를 넘는 줄을 자름")
                                     .arg(connection->localPort())
                                     .arg(cap));
        });
        connect(connection, &Transport::disconnected, this,
                [this, connection] { onDisconnected(connection); });
        onConnected(connection);
        connection->readPending();
    }
}

void LoggerServer::onConnected(TcpConnection* connection) {
    const quint16 port = connection->localPort();
    const int slot = m_state.slotOfPort(port);
    // With no slot, the connection still stays in m_connections and its lines are still processed.
    if (!RunState::slotInRange(slot)) {
        // Only possible when the base port was changed while running; the tables stay untouched.
        qCWarning(lcServer) << "connection on port" << port << "has no client slot";
        return;
    }
    m_state.clients.ClientAContext[slot] = connection;
    m_state.clients.Client_Connect_flg[slot] = true;
    const int count = ++m_state.clients.Client_Connect_Cnt[slot];
    m_state.logEvent(QStringLiteral("PorNo[%1] %2번째 연결- %3")
                         .arg(port)
                         .arg(count)
                         .arg(TimeSource::logStamp()));
    m_state.exchange.ConnectChange_flg = true;
    emit connectionChanged(slot);
}

// The connection is removed from the list before anything else, so newestOpen cannot pick it.
// deleteLater keeps it alive for the localPort call. The counters are settled next. For example,
// with 3 connects and 0 disconnects, the count becomes 1 and is then raised to 2, so the following
// disconnect makes them equal and zeroes both. If disconnects exceed connects, they are left as
// they are.
void LoggerServer::onDisconnected(TcpConnection* connection) {
    m_connections.removeAll(connection);
    connection->deleteLater();
    const quint16 port = connection->localPort();
    const int slot = m_state.slotOfPort(port);
    if (!RunState::slotInRange(slot)) return;
    int& connects = m_state.clients.Client_Connect_Cnt[slot];
    int& disconnects = m_state.clients.Client_DisConnect_Cnt[slot];
    ++disconnects;
    m_state.logEvent(QStringLiteral("PorNo[%1] %2번째 끊김- %3")
                         .arg(port)
                         .arg(disconnects)
                         .arg(TimeSource::logStamp()),
                     false);
    if (connects == disconnects) {
        connects = 0;
        disconnects = 0;
        m_state.clients.Client_Connect_flg[slot] = false;
        m_state.exchange.ConnectChange_flg = true;
    } else if (connects > disconnects) {
        disconnects = connects - 1;
    }
    // A modem that redialled before its old link timed out leaves several connections on one
    // port, closing in any order: the slot sends on the newest that is still open and shows
    // connected while any is.
    TcpConnection* live = newestOpen(port);
    m_state.clients.ClientAContext[slot] = live;
    if (m_state.clients.Client_Connect_flg[slot] != (live != nullptr)) {
        m_state.clients.Client_Connect_flg[slot] = live != nullptr;
        m_state.exchange.ConnectChange_flg = true;
    }
    emit connectionChanged(slot);
}

// Connections are appended as they are accepted, so scanning from the end finds the newest first.
// Null pointers and closed connections are skipped.
TcpConnection* LoggerServer::newestOpen(quint16 port) const {
    for (auto it = m_connections.crbegin(); it != m_connections.crend(); ++it) {
        if (*it && (*it)->localPort() == port && (*it)->isOpen()) return it->data();
    }
    return nullptr;
}

// Loopback addresses are placed after all the others, so the first entry is an external address
// whenever the machine has one.
QStringList LoggerServer::localIPv4Addresses() {
    QStringList addresses;
    QStringList loopback;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const QList<QNetworkAddressEntry> entries = nic.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            const bool isLoopback = nic.flags().testFlag(QNetworkInterface::IsLoopBack);
            (isLoopback ? loopback : addresses).append(entry.ip().toString());
            break; // the first IPv4 address of each interface
        }
    }
    return addresses + loopback;
}

int LoggerServer::basePortFromText(const QString& text) {
    // A text that is not a number yields 20000.
    return StrToIntDef(text, 20000);
}

// Only ports above defaultPort are offered, each text once, with "New" always last. For example,
// with default 20000, ["20001","20001","19999","x"] gives ["20001","New"].
QStringList LoggerServer::portChoices(const QStringList& loggerPortTexts, int defaultPort) {
    QStringList choices;
    for (const QString& text : loggerPortTexts) {
        if (!choices.contains(text) && StrToIntDef(text, 0) > defaultPort) choices.append(text);
    }
    choices.append(QStringLiteral("New"));
    return choices;
}

QString LoggerServer::newPortChoice(const QStringList& items, int defaultPort) {
    // Reading only the item before "New" would propose 1 after a second "New" and fail with no
    // port listed; the last port listed covers both and agrees with it right after a refresh.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const int port = StrToIntDef(*it, 0);
        if (port > 0) return QString::number(port + 1);
    }
    return QString::number(defaultPort + 1);
}

// For example, with default 20000, port 20000 gives slot 0 and is refused, and port 20005 gives
// slot 5, which is accepted if RunState has that slot.
bool LoggerServer::portUsable(int port, int defaultPort) {
    const int slot = port - defaultPort;
    return slot >= 1 && RunState::slotInRange(slot);
}

} // namespace lgx::link
