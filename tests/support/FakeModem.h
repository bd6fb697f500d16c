#pragma once
#include "link/LineFramer.h"

#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <functional>

namespace lgx::test {

// A logger's modem as the server sees it: a TCP client that dials in to a port and answers the
// command lines it receives from a script. Kept small so suites can later point at the simulator.
class FakeModem : public QObject {
    Q_OBJECT
public:
    explicit FakeModem(QObject* parent = nullptr);

    // Dials in to 127.0.0.1:port and waits until the connection is up on this side.
    bool dial(quint16 port, int timeoutMs = 3000);
    void hangUp();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // When a received line contains `commandPart`: answer with `replyLines` (one write, each with
    // CR LF) from its `fromReceipt`-th receipt on. A line with no rule gets no answer.
    void answer(const QString& commandPart, const QStringList& replyLines, int fromReceipt = 1);
    // Hang up when a line containing `commandPart` arrives.
    void hangUpOn(const QString& commandPart);
    // Writes raw bytes, unchanged.
    void send(const QByteArray& bytes);

    const QStringList& received() const { return m_received; }
    int receivedCount(const QString& commandPart) const;
    // Called for every received line after the script ran (tests add their own reactions).
    std::function<void(const QString& line)> onLine;

signals:
    void lineArrived(const QString& line);

private:
    struct Rule {
        QString commandPart;
        QStringList replyLines;
        int fromReceipt = 1;
        bool hangUp = false;
    };
    void onReadyRead();
    void react(const QString& line);

    QTcpSocket m_socket;
    link::LineFramer m_framer;
    QList<Rule> m_rules;
    QStringList m_received;
};

} // namespace lgx::test
