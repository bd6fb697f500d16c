/*
 * Keeps the device tree's stale marks in step with the journal's last-heard times, caching the
 * times that refresh reads. refresh reads again when it has not read yet, when the clock went back
 * behind the last read, or when 60 seconds have passed; invalidate clears the read time to force a
 * read on the next apply. apply sets or clears the mark on every tree node, so marks of loggers
 * heard again are removed.
 */
#include "journal/StaleMarks.h"

#include "config/DeviceTree.h"
#include "journal/CollectionJournal.h"

namespace lgx::journal {

// Read at 10:00:00: at 10:00:59 the cache is used, at 10:01:00 the journal is read again. A cached
// result returns the last known state, including "not known".
bool StaleMarks::refresh(const QDateTime& now) {
    const bool due =
        !m_readAt.isValid() || m_readAt > now || m_readAt.secsTo(now) >= kRereadSeconds;
    if (!due) return m_known;
    m_readAt = now;
    const auto heard = m_journal.lastHeardAll();
    m_known = heard.has_value();
    m_heard = heard.value_or(QHash<QString, QDateTime>{});
    return m_known;
}

int StaleMarks::apply(config::DeviceTree& tree, std::span<const config::Setup> nodes,
                      const QDateTime& now) {
    // Without a readable journal nothing is known: no logger is called stale.
    const bool known = refresh(now);
    int stale = 0;
    int k = 0;
    // The k-th node visited is paired with slot k of nodes; nodes beyond the span and nodes with
    // children get no mark.
    tree.forEach([&](config::DeviceNode* node) {
        const int index = k++;
        const config::Setup* s = index < int(nodes.size()) ? &nodes[size_t(index)] : nullptr;
        const bool scheduled =
            known && s && !node->hasChildren() && s->used() && s->ScheduleSet.SchDown;
        // A logger missing from the hash gets an invalid time, which isStale counts as never
        // heard.
        const QDateTime heard = scheduled ? m_heard.value(s->DeviceSet.DeviceName) : QDateTime();
        const bool mark =
            scheduled && CollectionJournal::isStale(heard, s->ScheduleSet.intervalMin, now);
        tree.setStale(node, mark, mark ? note(heard) : QString());
        stale += mark ? 1 : 0;
    });
    return stale;
}

QString StaleMarks::note(const QDateTime& lastHeard) {
    if (!lastHeard.isValid()) return QStringLiteral("수집 지연 - 수신 기록 없음");
    return QStringLiteral("수집 지연 - 마지막 수신 ") +
           lastHeard.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace lgx::journal
