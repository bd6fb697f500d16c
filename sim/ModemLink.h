#pragma once
#include "sim/LinkPump.h"

#include <QTcpSocket>
#include <QTimer>

namespace lgx::sim {

class LoggerSession;

// The logger's TCP modem: dials the program's port, serves the session over the connection and,
// like a field modem, dials again after the line drops or a dial fails (when redial is on).
class ModemLink : public QObject {
    Q_OBJECT
public:
    explicit ModemLink(LoggerSession& session, QObject* parent = nullptr);
    ~ModemLink() override;

    void setTarget(const QString& host, quint16 port);
    void dial(); // dials the target
    void dial(const QString& host, quint16 port) {
        setTarget(host, port);
        dial();
    }
    void hangUp();         // closes the connection and stops dialling
    void dropConnection(); // the line drops (what has been sent still goes out); redials if on

    // The redial delay runs through the session's time scale.
    void setRedial(bool enabled, int delayMs);
    bool redialEnabled() const { return m_redial; }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    int connectCount() const { return m_connects; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    LoggerSession& session() { return m_session; }

signals:
    void connected();
    void disconnected();
    void lineReceived(const QString& line);
    void socketError(const QString& reason);

private:
    void connectNow();
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void onStateChanged(QAbstractSocket::SocketState state);
    void scheduleRedial();

    LoggerSession& m_session;
    QTcpSocket m_socket;
    LinkPump m_pump;
    QTimer m_redialTimer;
    QString m_host;
    quint16 m_port = 0;
    bool m_wanted = false; // dialled and not hung up
    bool m_redial = true;
    int m_redialMs = 2000;
    int m_connects = 0;
};

} // namespace lgx::sim
