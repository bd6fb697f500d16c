#pragma once
#include "sim/LineFramer.h"
#include "sim/ReplyQueue.h"

#include <QIODevice>
#include <QPointer>

namespace lgx::sim {

class LoggerSession;

// Moves lines between an open byte stream (a TCP socket, a serial port) and a session: received
// bytes are framed into lines and answered through the reply queue. Shared by the modem and the
// serial link so both frame and answer alike.
class LinkPump : public QObject {
    Q_OBJECT
public:
    LinkPump(LoggerSession& session, LineFramer::Ends ends, QObject* parent = nullptr);

    // Starts serving `io` (already open); nullptr stops and forgets pending replies.
    void attach(QIODevice* io);
    int cutLines() const { return m_framer.cutLines(); }

signals:
    void lineReceived(const QString& line);
    void replied(const QByteArray& bytes);
    void dropRequested();

private:
    void readAvailable();
    void write(const QByteArray& bytes);

    LoggerSession& m_session;
    LineFramer m_framer;
    ReplyQueue m_queue;
    QPointer<QIODevice> m_io;
    QMetaObject::Connection m_readConnection;
};

} // namespace lgx::sim
