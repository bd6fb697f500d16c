/*
 * Adds every line to a running total and counts each line in a table capped at kDistinctLines. New
 * lines that arrive past the cap raise only the total, so count and countOf can add up to less
 * than total().
 */
#include "sim/CommandCounter.h"

namespace lgx::sim {

void CommandCounter::record(const QString& line) {
    ++m_total;
    if (auto it = m_lines.find(line); it != m_lines.end())
        ++*it;
    else if (m_lines.size() < kDistinctLines)
        m_lines.insert(line, 1);
}

void CommandCounter::clear() {
    m_lines.clear();
    m_total = 0;
}

int CommandCounter::count(const QString& prefix) const {
    int n = 0;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        if (it.key().startsWith(prefix)) n += it.value();
    }
    return n;
}

} // namespace lgx::sim
