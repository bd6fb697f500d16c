#pragma once
#include <QByteArray>
#include <QObject>

namespace lgx::link {

// One connection to a logger, whatever carries it (a TCP connection, a serial port, a loopback in
// tests). The command exchange only ever sees this interface.
class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOpen() const = 0;
    // Writes the bytes unchanged; false when the connection is closed or the write fails.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual void close() = 0;
    // The local port the connection arrived on (TCP); 0 for other transports.
    virtual quint16 localPort() const { return 0; }
    // Bytes received after the last line end: a line still on its way, or the last line of a
    // logger file that has no line end of its own.
    virtual qsizetype pendingBytes() const { return 0; }
    // Hands those bytes on as a line (lineReceived).
    virtual void flushPending() {}

signals:
    void lineReceived(const QByteArray& line);
    void connected();
    void disconnected();
};

} // namespace lgx::link
