#include "sim/SerialLink.h"

#include "sim/LoggerSession.h"

namespace lgx::sim {

SerialLink::SerialLink(LoggerSession& session, QObject* parent)
    : QObject(parent), m_session(session), m_pump(session, LineFramer::Ends::CrOrLf) {
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    connect(&m_pump, &LinkPump::lineReceived, this, &SerialLink::lineReceived);
}

SerialLink::~SerialLink() {
    m_port.disconnect(this);
    m_pump.attach(nullptr);
}

bool SerialLink::open(const QString& path, qint32 baudRate) {
    close();
    m_port.setPortName(path);
    m_port.setBaudRate(baudRate);
    if (!m_port.open(QIODevice::ReadWrite)) return false;
    m_pump.attach(&m_port);
    return true;
}

void SerialLink::close() {
    m_pump.attach(nullptr);
    if (m_port.isOpen()) m_port.close();
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // A vanished peer makes the port repeat the error without end (ReadError on a pty whose
    // master went away, ResourceError on a pulled adapter): close it on the first.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (gone && m_port.isOpen()) {
        const QString reason = m_port.errorString();
        close();
        emit closed(reason);
    }
}

} // namespace lgx::sim
