#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>

class QTcpServer;

namespace lgx::app {
class RunState;
}

namespace lgx::link {

class TcpConnection;

// The TCP server the loggers' modems dial in to: one QTcpServer per bound port on the main thread
// (arrival order per connection holds without locks). The local port of a connection gives its
// client slot; connects and disconnects keep the per-slot tables of RunState, received lines go
// through ReceiveRules::processLine. GUI-free: the server box and the connection pictures follow
// runningChanged / connectionChanged and RunState::ConnectChange_flg.
class LoggerServer : public QObject {
    Q_OBJECT
public:
    explicit LoggerServer(app::RunState& state, QObject* parent = nullptr);
    ~LoggerServer() override;

    // Start from the server box: rebuilds the bound-port list from the port texts of the nodes
    // without children (tree order), resets the counters of their slots, then startListening.
    // Default_Port must already hold the base-port selector's value (basePortFromText).
    bool ServerOpen(const QStringList& loggerPortTexts, const QString& localAddress);
    // Binds every port of the bound-port list and starts (the schedule's hourly restart calls
    // this alone). True when running afterwards; an empty local address starts nothing.
    bool startListening(const QString& localAddress);
    // Marks the slots of the given logger ports not connected, closes every connection and stops
    // listening. Does nothing while stopped.
    void ServerClose(const QStringList& loggerPortTexts);
    bool isRunning() const { return m_running; }
    // The bound-port list (the base-port selector's items after a start).
    QStringList boundPorts() const { return m_boundPorts; }
    QList<quint16> listeningPorts() const;
    // Apply of a logger port: adds it to the bound-port list and, while running, listens on it at
    // once. False when its slot is outside 1..254 or it cannot be bound.
    bool addBinding(int port);

    // First IPv4 address of each network interface in the order the system lists them, loopback
    // last (it serves a simulator on the same PC); interfaces without IPv4 are skipped.
    static QStringList localIPv4Addresses();
    // The base-port selector's text as a number, 20000 when it is not one.
    static int basePortFromText(const QString& text);
    // Choices of the port box: each logger port above the base once (exact text), then "New".
    static QStringList portChoices(const QStringList& loggerPortTexts, int defaultPort);
    // The "New" rule: the port text to append after "New" and select: the last port listed plus
    // one (the one just before "New" right after a refresh); the base port plus one when none is.
    static QString newPortChoice(const QStringList& items, int defaultPort);
    // Whether a port can carry a logger under this base: its slot lies in 1..254.
    static bool portUsable(int port, int defaultPort);

signals:
    void runningChanged(bool running);
    void connectionChanged(int slot);
    // The tree has nodes: the connection display should start (tmrMonitoring).
    void monitoringRequested();

private:
    void acceptPending(QTcpServer* server);
    void onConnected(TcpConnection* connection);
    void onDisconnected(TcpConnection* connection);
    TcpConnection* newestOpen(quint16 port) const;
    bool listenOn(quint16 port);
    void closeListeners();

    app::RunState& m_state;
    std::map<quint16, QTcpServer*> m_listeners;
    QList<QPointer<TcpConnection>> m_connections;
    QStringList m_boundPorts;
    bool m_running = false;
};

} // namespace lgx::link
