#pragma once
#include "link/LineFramer.h"
#include "link/Transport.h"

class QTcpSocket;

namespace lgx::link {

// A logger's TCP connection as a Transport. readyRead is wired in the constructor, before anything
// can run the event loop, so no early line is missed; bytes are framed into lines at once.
class TcpConnection : public Transport {
    Q_OBJECT
public:
    // Takes ownership of `socket` (an accepted, connected socket).
    explicit TcpConnection(QTcpSocket* socket, QObject* parent = nullptr,
                           qsizetype lineCap = LineFramer::kDefaultCap);
    ~TcpConnection() override;

    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    // Closes at once; disconnected() is emitted exactly once (here or when the peer closed).
    void close() override;
    // Kept from the moment of accept: a closed socket no longer knows its local port.
    quint16 localPort() const override { return m_localPort; }

    // Frames whatever the socket already holds (call once the receivers are connected).
    void readPending();
    qsizetype pendingBytes() const override { return m_framer.pendingSize(); }
    void flushPending() override;

signals:
    // A line grew past the cap without LF; it was handed on cut at `capBytes` bytes.
    void lineCut(qsizetype capBytes);

private:
    void onDisconnected();

    QTcpSocket* m_socket;
    LineFramer m_framer;
    QByteArray m_line{"", 0}; // the line being handed on (an empty line is empty, not null)
    quint16 m_localPort;
    bool m_closedReported = false;
};

} // namespace lgx::link
