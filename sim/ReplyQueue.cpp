#include "sim/ReplyQueue.h"

namespace lgx::sim {

ReplyQueue::ReplyQueue(QObject* parent) : QObject(parent) {
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReplyQueue::release);
}

QByteArray ReplyQueue::encode(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

void ReplyQueue::push(const Response& response) {
    qint64 due = m_clock.elapsed() + response.delayMs;
    if (!m_items.empty()) due = qMax(due, m_items.back().due);
    if (!response.lines.isEmpty() || response.drop)
        m_items.push_back({due, encode(response.lines), response.drop});
    for (const ResponsePart& part : response.then) {
        due += part.delayMs;
        m_items.push_back({due, encode(part.lines), part.drop});
    }
    if (!m_items.empty() && !m_timer.isActive())
        m_timer.start(int(qMax<qint64>(0, m_items.front().due - m_clock.elapsed())));
}

void ReplyQueue::clear() {
    m_items.clear();
    m_timer.stop();
}

void ReplyQueue::release() {
    while (!m_items.empty() && m_items.front().due <= m_clock.elapsed()) {
        const Item item = std::move(m_items.front());
        m_items.pop_front();
        if (!item.bytes.isEmpty()) emit send(item.bytes);
        if (item.drop) {
            clear(); // nothing more goes out on a dropped line
            emit drop();
            return;
        }
    }
    if (!m_items.empty())
        m_timer.start(int(qMax<qint64>(0, m_items.front().due - m_clock.elapsed())));
}

} // namespace lgx::sim
