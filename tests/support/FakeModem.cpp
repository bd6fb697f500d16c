/*
 * Scripted modem on a loopback TCP socket: each read is framed into lines, and every line is
 * stored, matched against the rules in the order they were added, then announced through
 * lineArrived and the onLine callback.
 */
#include "support/FakeModem.h"

#include <QHostAddress>
#include <algorithm>

namespace lgx::test {

FakeModem::FakeModem(QObject* parent) : QObject(parent) {
    connect(&m_socket, &QTcpSocket::readyRead, this, &FakeModem::onReadyRead);
}

bool FakeModem::dial(quint16 port, int timeoutMs) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(timeoutMs);
}

void FakeModem::hangUp() {
    m_socket.disconnectFromHost();
}

void FakeModem::answer(const QString& commandPart, const QStringList& replyLines, int fromReceipt) {
    m_rules.append({commandPart, replyLines, fromReceipt, false});
}

void FakeModem::hangUpOn(const QString& commandPart) {
    m_rules.append({commandPart, {}, 1, true});
}

void FakeModem::send(const QByteArray& bytes) {
    m_socket.write(bytes);
    m_socket.flush();
}

int FakeModem::receivedCount(const QString& commandPart) const {
    return int(std::count_if(m_received.cbegin(), m_received.cend(),
                             [&](const QString& l) { return l.contains(commandPart); }));
}

void FakeModem::onReadyRead() {
    const QByteArray bytes = m_socket.readAll();
    QStringList lines;
    // All lines of this read are gathered before any reaction runs; the framer's second argument
    // is ignored.
    m_framer.feed(bytes, [&](QByteArrayView line, bool) { lines << QString::fromLatin1(line); });
    for (const QString& line : std::as_const(lines)) {
        // Stored before react so receivedCount includes this line: with fromReceipt 2, the first
        // matching line counts 1 and gets nothing, the second counts 2 and is answered.
        m_received << line;
        react(line);
        emit lineArrived(line);
        if (onLine) onLine(line);
    }
}

void FakeModem::react(const QString& line) {
    // The first rule whose part matches and whose receipt count is reached decides, and later
    // rules are not tried for this line.
    for (const Rule& rule : std::as_const(m_rules)) {
        if (!line.contains(rule.commandPart) || receivedCount(rule.commandPart) < rule.fromReceipt)
            continue;
        if (rule.hangUp) {
            hangUp();
            return;
        }
        // Reply lines {"A","B"} go out as A CR LF B CR LF in a single write.
        send((rule.replyLines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1());
        return;
    }
}

} // namespace lgx::test
