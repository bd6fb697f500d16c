#pragma once
#include "link/SerialLineAssembler.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace lgx::app {
class RunState;
}

namespace lgx::link {

// The local serial port of the terminal tab. Received bytes are assembled into lines on the main
// thread (SerialLineAssembler); writes go out unchanged.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(app::RunState& state, QObject* parent = nullptr);
    ~SerialLink() override;

    // The rates the port accepts, in bit/s; any other rate is refused.
    static const QList<int>& acceptedRates();
    // Names of the serial ports present on the system; "No COM Port" when there are none.
    // Ports the system does not list (a pty, an adapter path) can still be opened by full path.
    static QStringList ComPortSearch();

    // Opens `portName` (a system port name such as "ttyUSB0" or any device path) at `rate`, then
    // raises RTS and DTR 100 ms apart. True when the port is open; status panel 0 then reads
    // "Com Opened". A refused rate or a port that cannot be opened is reported through
    // RunState::AppException and leaves the port closed.
    bool TCP_ComportOpen(const QString& portName, int rate);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString portName() const { return m_portName; }
    // Writes the bytes unchanged; false when the port is closed or the write fails.
    bool write(const QByteArray& bytes);

    SerialLineAssembler& assembler() { return m_assembler; }

signals:
    void opened();
    void closed();
    // The port went away under us (device unplugged, the other end of a pty ended).
    void portLost(const QString& reason);
    void lineReceived(const QString& line);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    app::RunState& m_state;
    QSerialPort m_port;
    QString m_portName;
    SerialLineAssembler m_assembler;
};

} // namespace lgx::link
