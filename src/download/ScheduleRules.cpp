/*
 * Timing rules for the schedule, with no state of their own. They decide which minutes a tick must
 * judge and whether a node's interval and delay make it due at a clock reading. They also build
 * the due list with its slot order and pass count. Schedule calls minutesToJudge, then dueAt for
 * each minute, and passes the DueList to ScheduleRun.
 */
#include "download/ScheduleRules.h"

namespace lgx::download {

namespace {

QDateTime minuteStart(const QDateTime& t) {
    QDateTime m = t;
    // Keeps the date and hour:minute but zeroes seconds and milliseconds.
    m.setTime(QTime(t.time().hour(), t.time().minute(), 0));
    return m;
}

} // namespace

ScheduleNode ScheduleNode::of(int index, const config::Setup& setup, int slot, bool connected) {
    return ScheduleNode{index, slot, connected, setup};
}

std::vector<ScheduleNode> ScheduleNode::table(std::span<const config::Setup> nodes,
                                              const std::function<int(int)>& slotOf,
                                              const std::function<bool(int)>& slotConnected) {
    std::vector<ScheduleNode> out;
    for (int k = 0; k < int(nodes.size()); ++k) {
        // Unused entries are skipped, yet k stays the position in the full table, so index keeps
        // matching the tree.
        if (!nodes[k].used()) continue;
        const int slot = slotOf(k);
        out.push_back(
            of(k, nodes[k], slot, ScheduleRules::slotUsable(slot) && slotConnected(slot)));
    }
    return out;
}

bool ScheduleRules::isDue(int intervalMin, int delayMin, int hour, int minuteSecond, int second) {
    if (intervalMin <= 0 || second != 0) return false;
    // The minute step works on the mmss number, so a delay of D minutes is D * 100.
    const int shifted = minuteSecond - delayMin * 100;
    // Example: interval 90, delay 0 gives hours 1, step 3000, so it is due at mmss 0 and 3000
    // (hh:00 and hh:30 every hour). Interval 120 gives step 59; mm*100 is a multiple of 59 only at
    // mm 0, so it runs at hh:00 on even hours.
    if (intervalMin >= 60) {
        const int hours = intervalMin / 60;
        int step = (intervalMin % 60) * 100;
        if (step == 0) step = 59;
        return hour % hours == 0 && shifted % step == 0;
    }
    // Example: interval 15, delay 5 gives shifted = mmss - 500, so it is due at minutes 05, 20, 35
    // and 50.
    return shifted % (intervalMin * 100) == 0;
}

QList<QDateTime> ScheduleRules::minutesToJudge(const QDateTime& previous, const QDateTime& now) {
    const QDateTime latest = minuteStart(now);
    const bool usable =
        previous.isValid() && previous <= now && previous.secsTo(now) <= kLateTickLimitSeconds;
    if (!usable) {
        // Only a reading in second 00 counts, as a plain once-a-second tick would see it.
        if (now.time().second() == 0) return {latest};
        return {};
    }
    QList<QDateTime> minutes;
    // Example: previous 10:00:59.9 and now 10:02:00.1 yield 10:01:00 and 10:02:00.
    for (QDateTime m = minuteStart(previous).addSecs(60); m <= now; m = m.addSecs(60))
        minutes << m;
    // The previous tick's own minute was judged by that tick (or had passed its second 00).
    return minutes;
}

DueList ScheduleRules::dueAt(const std::vector<ScheduleNode>& nodes, const QDateTime& at) {
    const QTime t = at.time();
    const int hour = t.hour(), minuteSecond = t.minute() * 100 + t.second(), second = t.second();
    DueList due;
    for (const ScheduleNode& node : nodes) {
        const auto& s = node.setup.ScheduleSet;
        if (!slotUsable(node.slot) || !s.SchDown || !node.connected) continue;
        if (!isDue(s.intervalMin, s.DelayMin, hour, minuteSecond, second)) continue;
        due.LogIndexList << node.index;
        // Slots are listed once each, in the order of their first due node; ScheduleRun uses that
        // position as its port index.
        if (!due.PortNoList.contains(node.slot)) due.PortNoList << node.slot;
    }
    due.RepeatCnt = RepeatCnt(nodes, due.PortNoList);
    return due;
}

int ScheduleRules::RepeatCnt(const std::vector<ScheduleNode>& nodes, const QList<int>& ports) {
    int most = 0;
    for (int port : ports) {
        int count = 0;
        for (const ScheduleNode& node : nodes)
            count += node.setup.ScheduleSet.SchDown && node.slot == port ? 1 : 0;
        most = qMax(most, count);
    }
    // No ports gives 0, which still means one pass.
    return most;
}

} // namespace lgx::download
