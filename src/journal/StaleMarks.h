#pragma once
#include "config/Setup.h"

#include <QDateTime>
#include <QHash>
#include <span>

namespace lgx::config {
class DeviceTree;
}

namespace lgx::journal {

class CollectionJournal;

// The stale marks of the device tree: a scheduled logger not heard (a complete read in the
// journal) for more than two of its intervals is marked, with the reason as its note; any other
// node is not. The captions are never touched. The heard times are read from the journal in one
// query, at most once a minute or after a visit was recorded, so the window's timer tick that
// calls apply stays cheap; another process (a collector) writing the journal shows within the minute.
class StaleMarks {
public:
    explicit StaleMarks(const CollectionJournal& journal) : m_journal(journal) {}

    // Marks the tree's nodes (node k is slot k of `nodes`); returns how many are stale.
    int apply(config::DeviceTree& tree, std::span<const config::Setup> nodes, const QDateTime& now);
    // A visit was recorded: the next apply reads the journal again.
    void invalidate() { m_readAt = {}; }

    // The tooltip of a stale logger.
    static QString note(const QDateTime& lastHeard);

    static constexpr int kRereadSeconds = 60;

private:
    bool refresh(const QDateTime& now);

    const CollectionJournal& m_journal;
    QHash<QString, QDateTime> m_heard;
    bool m_known = false;
    QDateTime m_readAt;
};

} // namespace lgx::journal
