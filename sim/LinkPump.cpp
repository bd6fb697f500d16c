/*
 * `attach` subscribes to the stream's `readyRead`. Each batch of bytes is framed into lines, each
 * line goes to the session, and the resulting Response goes into the reply queue. The queue later
 * asks to send bytes, which are written here, or to drop, which is passed on as `dropRequested`.
 */
#include "sim/LinkPump.h"

#include "sim/LoggerSession.h"

namespace lgx::sim {

LinkPump::LinkPump(LoggerSession& session, LineFramer::Ends ends, QObject* parent)
    : QObject(parent), m_session(session), m_framer(ends) {
    connect(&m_queue, &ReplyQueue::send, this, &LinkPump::write);
    connect(&m_queue, &ReplyQueue::drop, this, &LinkPump::dropRequested);
}

void LinkPump::attach(QIODevice* io) {
    // The old stream's replies and any half-received line are discarded, so nothing meant for it
    // reaches the new one.
    disconnect(m_readConnection);
    m_queue.clear();
    m_framer.clear();
    m_io = io;
    if (!io) return;
    m_readConnection = connect(io, &QIODevice::readyRead, this, &LinkPump::readAvailable);
    // Bytes buffered before the connection was made raise no new `readyRead`, so they are read at
    // once.
    if (io->bytesAvailable() > 0) readAvailable();
}

void LinkPump::readAvailable() {
    if (!m_io) return;
    for (const QByteArray& bytes : m_framer.push(m_io->readAll())) {
        // Latin-1 keeps every byte as it came (the program's text is in its ANSI code page).
        const QString line = QString::fromLatin1(bytes);
        emit lineReceived(line);
        m_queue.push(m_session.receive(line));
    }
}

void LinkPump::write(const QByteArray& bytes) {
    // `m_io` is a QPointer and turns null if the device is destroyed. Replies due after a close
    // are dropped.
    if (!m_io || !m_io->isOpen()) return;
    m_io->write(bytes);
    emit replied(bytes);
}

} // namespace lgx::sim
