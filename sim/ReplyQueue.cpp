/*
 * Turns responses into timed byte blocks held in a deque, with one single-shot precise timer armed
 * for the front item. push never gives an item a due time earlier than the last queued one, so
 * replies keep their command order. release sends each block that is due and rearms the timer for
 * the next. A drop item empties the queue and emits drop.
 */
#include "sim/ReplyQueue.h"

namespace lgx::sim {

ReplyQueue::ReplyQueue(QObject* parent) : QObject(parent) {
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReplyQueue::release);
}

QByteArray ReplyQueue::encode(const QStringList& lines) {
    // One allocation for a whole file read: a 10 MB file is some 200 000 lines.
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    // The size is exact because each character becomes one byte: "AB" and "C" need 4 + 3 = 7
    // bytes.
    QByteArray bytes(total, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        for (const QChar c : line)
            *out++ = c.unicode() < 256 ? char(c.unicode()) : '?';
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

void ReplyQueue::push(const Response& response) {
    qint64 due = m_clock.elapsed() + response.delayMs;
    // Example: with the last item due at 5000 ms, a response with a 100 ms delay pushed at 1000 ms
    // is due at 5000, not 1100.
    if (!m_items.empty()) due = qMax(due, m_items.back().due);
    const auto bytesOf = [](const QStringList& lines, bool openEnd) {
        QByteArray bytes = encode(lines);
        // An open end removes the last CR LF so the line stays unterminated on the wire.
        if (openEnd && !lines.isEmpty()) bytes.chop(2);
        return bytes;
    };
    // An empty response without a drop adds no item, but its follow-up parts are still queued.
    if (!response.lines.isEmpty() || response.drop)
        m_items.push_back({due, bytesOf(response.lines, response.openEnd), response.drop});
    for (const ResponsePart& part : response.then) {
        // Each part's delay counts from the previous item's due time, not from now.
        due += part.delayMs;
        m_items.push_back({due, bytesOf(part.lines, part.openEnd), part.drop});
    }
    // A running timer already serves the front item, which appending at the back never changes.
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
            // clear also stops the timer, so no later item is released.
            clear(); // nothing more goes out on a dropped line
            emit drop();
            return;
        }
    }
    if (!m_items.empty())
        m_timer.start(int(qMax<qint64>(0, m_items.front().due - m_clock.elapsed())));
}

} // namespace lgx::sim
