#pragma once
#include "sim/LinkPump.h"

#include <QSerialPort>

namespace lgx::sim {

class LoggerSession;

// Serves the session over a serial device (a real port or a pty end made by socat). Hand-typed
// lines end in CR, LF or CR LF; replies go out with CR LF.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(LoggerSession& session, QObject* parent = nullptr);
    ~SerialLink() override;

    bool open(const QString& path, qint32 baudRate = 115200);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString errorString() const { return m_port.errorString(); }
    LoggerSession& session() { return m_session; }

signals:
    void lineReceived(const QString& line);
    void closed(const QString& reason);

private:
    void onError(QSerialPort::SerialPortError error);

    LoggerSession& m_session;
    QSerialPort m_port;
    LinkPump m_pump;
};

} // namespace lgx::sim
