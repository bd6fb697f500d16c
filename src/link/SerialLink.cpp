/*
 * Wraps one QSerialPort for the terminal tab. TCP_ComportOpen checks the rate, reopens the port
 * and raises RTS, then DTR. Bytes from readyRead go through the SerialLineAssembler, and each
 * completed line is emitted as lineReceived. onError closes the port itself when the device
 * vanishes and emits portLost, then closed; close emits closed only when the port was open.
 */
#include "link/SerialLink.h"

#include "app/RunState.h"
#include "link/SerialPortNames.h"

#include <QLoggingCategory>

namespace lgx::link {

Q_LOGGING_CATEGORY(lcSerial, "lgx.link.serial")

SerialLink::SerialLink(app::RunState& state, QObject* parent)
    : QObject(parent), m_state(state), m_assembler(state) {
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink() {
    // Cuts the port's signals first, so closing it here delivers nothing to onReadyRead or
    // onError.
    disconnect(&m_port, nullptr, this, nullptr);
    m_port.close();
}

const QList<int>& SerialLink::acceptedRates() {
    static const QList<int> rates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return rates;
}

QStringList SerialLink::ComPortSearch() {
    QStringList names = listedSerialPorts();
    if (names.isEmpty()) names << QStringLiteral("No COM Port");
    return names;
}

bool SerialLink::TCP_ComportOpen(const QString& portName, int rate) {
    if (!acceptedRates().contains(rate)) {
        m_state.AppException(QStringLiteral("지원하지 않는 통신 속도 %1").arg(rate));
        return false;
    }
    // An open port is closed first and emits closed, so reopening the same link reports closed
    // before opened.
    close();
    m_portName = portName;
    m_port.setPortName(portName);
    m_port.setBaudRate(rate);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_state.AppException(QStringLiteral("시리얼 포트 열기 실패: ") + portName +
                             QStringLiteral(": ") + m_port.errorString());
        return false;
    }
    // Drops any half-received double-byte character left from the previous port.
    m_assembler.reset();
    // Modem lines the logger's adapter waits for. A pty has none: that refusal is not an error.
    m_port.setRequestToSend(true);
    m_state.delay(100);
    // isOpen is checked again after each delay: a port that closed meanwhile gets no DTR, and the
    // call returns false without emitting opened.
    if (m_port.isOpen()) m_port.setDataTerminalReady(true);
    m_state.delay(100);
    if (!m_port.isOpen()) return false;
    m_state.setStatus(0, QStringLiteral("Com Opened"));
    emit opened();
    return true;
}

void SerialLink::close() {
    if (!m_port.isOpen()) return;
    m_port.close();
    emit closed();
}

bool SerialLink::write(const QByteArray& bytes) {
    if (!m_port.isOpen()) return false;
    // A partial write counts as a failure; so does the -1 error result, since it never equals the
    // size.
    return m_port.write(bytes) == bytes.size();
}

void SerialLink::onReadyRead() {
    const QStringList lines = m_assembler.feed(m_port.readAll());
    for (const QString& line : lines)
        emit lineReceived(line);
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // UnsupportedOperationError is ignored, which covers the pty's refusal of RTS/DTR at open.
    if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError) return;
    qCWarning(lcSerial) << m_portName << error << m_port.errorString();
    // A vanished device (an unplugged adapter, the far end of a pty) is reported as ResourceError,
    // or as ReadError when read() just returns 0, and again on every pass of the event loop:
    // only closing the port ends that.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    // Other errors are only logged, and a lost port that is already closed is not reported twice.
    if (!gone || !m_port.isOpen()) return;
    const QString reason = m_port.errorString();
    m_port.close();
    m_state.setStatus(0, QString());
    m_state.logEvent(QStringLiteral("시리얼 포트 끊김: ") + m_portName + QStringLiteral(" - ") +
                     reason);
    emit portLost(reason);
    emit closed();
}

} // namespace lgx::link
