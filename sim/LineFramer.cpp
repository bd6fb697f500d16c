/*
 * `push` keeps an unfinished line in `m_pending` across calls and returns the finished lines in
 * arrival order. `m_afterCr` carries the last byte's CR across chunks, so a CR LF split between
 * two pushes still ends only one line.
 */
#include "sim/LineFramer.h"

namespace lgx::sim {

LineFramer::LineFramer(Ends ends, int maxLine) : m_ends(ends), m_max(qMax(1, maxLine)) {}

void LineFramer::clear() {
    m_pending.clear();
    m_afterCr = false;
}

void LineFramer::endLine(QList<QByteArray>& lines) {
    lines << m_pending;
    m_pending.clear();
}

QList<QByteArray> LineFramer::push(const QByteArray& bytes) {
    QList<QByteArray> lines;
    for (char c : bytes) {
        const bool afterCr = m_afterCr;
        m_afterCr = c == '\r';
        if (c == '\n') {
            if (m_ends == Ends::Lf) {
                // In LF mode a CR stays in the buffer until the LF comes, and only then is it
                // dropped. A CR inside a line is kept.
                if (m_pending.endsWith('\r')) m_pending.chop(1);
                endLine(lines);
            } else if (!afterCr) {
                endLine(lines); // the LF of a CR LF pair ended nothing new
            }
            continue;
        }
        if (c == '\r' && m_ends == Ends::CrOrLf) {
            endLine(lines);
            continue;
        }
        // With maxLine 4, "abcdef\n" gives "abcd" and then "ef"; each cut is counted.
        if (m_pending.size() >= m_max) {
            ++m_cut;
            endLine(lines);
        }
        m_pending.append(c);
    }
    return lines;
}

} // namespace lgx::sim
