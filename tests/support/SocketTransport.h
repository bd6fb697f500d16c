#pragma once
#include "link/Transport.h"

#include <QPointer>
#include <QTcpSocket>

namespace lgx::test {

// A Transport over a TCP socket for tests: lines end at LF, a CR before it is dropped.
class SocketTransport : public link::Transport {
    Q_OBJECT
public:
    // Takes ownership of `socket`.
    explicit SocketTransport(QTcpSocket* socket, QObject* parent = nullptr);

    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    void close() override;
    quint16 localPort() const override { return m_socket ? m_socket->localPort() : 0; }

private:
    void readLines();

    QPointer<QTcpSocket> m_socket;
    QByteArray m_pending;
};

} // namespace lgx::test
