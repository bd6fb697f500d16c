#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace lgx::test {

// A relay between a modem and the program's port that keeps every byte the program sends, so a
// test sees the exact line ends on the wire. The modem dials port(); the relay dials the target
// port on 127.0.0.1, which therefore sees an ordinary connection on its own port.
class TcpTap : public QObject {
    Q_OBJECT
public:
    explicit TcpTap(quint16 targetPort, QObject* parent = nullptr);
    ~TcpTap() override;
    quint16 port() const { return m_server.serverPort(); }

    // Bytes the program wrote towards the modem, as they came.
    const QByteArray& fromProgram() const { return m_fromProgram; }
    bool waitForBytes(qsizetype count, int timeoutMs = 3000);

private:
    void accept();

    quint16 m_target;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_modem;
    QTcpSocket m_program;
    QByteArray m_fromProgram;
};

} // namespace lgx::test
