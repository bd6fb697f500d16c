#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace lgx::link {

// Splits a byte stream into lines: a line ends at LF and a CR just before the LF is dropped.
// Bytes are never interpreted, so any binary content is safe. A line that grows past `cap`
// bytes without an LF is handed on cut at the cap (flagged, so the caller can log it) and the
// rest of it starts a new line: the pending part never holds more than `cap` bytes (a CR before
// the LF counts towards the cap).
class LineFramer {
public:
    static constexpr qsizetype kDefaultCap = 1024 * 1024;

    explicit LineFramer(qsizetype cap = kDefaultCap) : m_cap(cap > 0 ? cap : 1) {}

    // Calls sink(QByteArrayView line, bool cut) for every line completed by `bytes`, in order.
    // The view is valid only during the call.
    template <typename Sink> void feed(QByteArrayView bytes, Sink&& sink);

    qsizetype pendingSize() const { return m_pending.size(); }
    qsizetype cap() const { return m_cap; }
    // Forgets an unterminated tail (the connection closed before its LF).
    void reset() { m_pending.clear(); }
    // Hands an unterminated tail on as a line (a CR at its end dropped); nothing when none. Should
    // its line end come after all, that end is not taken for an empty line.
    template <typename Sink> void flush(Sink&& sink) {
        if (m_pending.isEmpty()) return;
        m_lateEnd = m_pending.endsWith('\r') ? LateEnd::Lf : LateEnd::CrLf;
        sink(withoutCr(QByteArrayView(m_pending)), false);
        m_pending.clear();
    }

private:
    template <typename Sink> void appendPending(QByteArrayView part, Sink& sink);
    static QByteArrayView withoutCr(QByteArrayView line) {
        return line.endsWith('\r') ? line.chopped(1) : line;
    }

    // The line end a flushed tail may still get: skipped when it comes next.
    enum class LateEnd { None, CrLf, Lf };
    qsizetype skipLateEnd(QByteArrayView bytes);

    QByteArray m_pending;
    qsizetype m_cap;
    LateEnd m_lateEnd = LateEnd::None;
};

inline qsizetype LineFramer::skipLateEnd(QByteArrayView bytes) {
    qsizetype at = 0;
    if (m_lateEnd == LateEnd::CrLf && at < bytes.size() && bytes[at] == '\r') {
        ++at;
        m_lateEnd = LateEnd::Lf;
    }
    if (m_lateEnd == LateEnd::Lf && at < bytes.size() && bytes[at] == '\n') {
        ++at;
        m_lateEnd = LateEnd::None;
    }
    if (at < bytes.size()) m_lateEnd = LateEnd::None;
    return at;
}

template <typename Sink> void LineFramer::feed(QByteArrayView bytes, Sink&& sink) {
    qsizetype start = m_lateEnd == LateEnd::None ? 0 : skipLateEnd(bytes);
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            appendPending(bytes.sliced(start), sink);
            return;
        }
        const QByteArrayView part = bytes.sliced(start, lf - start);
        start = lf + 1;
        if (m_pending.isEmpty() && part.size() <= m_cap) {
            sink(withoutCr(part), false); // the common case: no copy
            continue;
        }
        appendPending(part, sink);
        sink(withoutCr(QByteArrayView(m_pending)), false);
        m_pending.clear();
    }
}

template <typename Sink> void LineFramer::appendPending(QByteArrayView part, Sink& sink) {
    while (m_pending.size() + part.size() > m_cap) {
        const qsizetype room = m_cap - m_pending.size();
        m_pending.append(part.first(room));
        part = part.sliced(room);
        sink(QByteArrayView(m_pending), true);
        m_pending.clear();
    }
    m_pending.append(part);
}

} // namespace lgx::link
