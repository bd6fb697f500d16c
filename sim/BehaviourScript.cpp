/*
 * Per-prefix behaviours are kept in a list, and each line gets the behaviour of the longest prefix
 * it starts with, ignoring letter case; with no match it gets the global one.
 */
#include "sim/BehaviourScript.h"

#include <cmath>

namespace lgx::sim {

void BehaviourScript::setFor(const QString& prefix, const Behaviour& behaviour) {
    // Removing any prefix that is equal apart from case keeps one entry per prefix.
    clearFor(prefix);
    m_byPrefix.append({prefix, behaviour});
}

void BehaviourScript::clearFor(const QString& prefix) {
    m_byPrefix.removeIf(
        [&](const auto& entry) { return entry.first.compare(prefix, Qt::CaseInsensitive) == 0; });
}

Behaviour BehaviourScript::forLine(const QString& line) const {
    const Behaviour* best = &m_global;
    qsizetype bestLength = -1;
    for (const auto& [prefix, behaviour] : m_byPrefix) {
        if (prefix.size() > bestLength && line.startsWith(prefix, Qt::CaseInsensitive)) {
            best = &behaviour;
            bestLength = prefix.size();
        }
    }
    return *best;
}

// Zero or negative delays give 0. For example, 1000 ms at scale 0.01 gives 10.
int BehaviourScript::scaled(int ms) const {
    return ms <= 0 ? 0 : static_cast<int>(std::lround(ms * m_scale));
}

} // namespace lgx::sim
