#pragma once
#include "config/Setup.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <span>
#include <vector>

namespace lgx::download {

// What the schedule needs of one tree node, taken from its `Setup` record, its client slot and the
// slot's connection flag at the moment of the tick.
struct ScheduleNode {
    int index = -1; // position in the tree (the DeviceInfo index)
    int slot = -1;  // CallCMD - Default_Port
    bool connected = false;
    config::Setup setup;

    static ScheduleNode of(int index, const config::Setup& setup, int slot, bool connected);
    // Every used node of the node table, with its slot and the slot's connection flag as the
    // caller reads them (the run state's clientSlot and slotConnected).
    static std::vector<ScheduleNode> table(std::span<const config::Setup> nodes,
                                           const std::function<int(int)>& slotOf,
                                           const std::function<bool(int)>& slotConnected);
};

// The due loggers of one judged minute: tree positions in tree order, their distinct slots in order
// of first appearance, and the number of passes a run needs minus one.
struct DueList {
    QList<int> LogIndexList;
    QList<int> PortNoList;
    int RepeatCnt = 0;
};

class ScheduleRules {
public:
    // Usable client slots for scheduled work: 1..254 (slot 0 is the serial line's).
    static bool slotUsable(int slot) { return slot >= 1 && slot <= 254; }

    // The due test on the clock reading: `hour` H, `minuteSecond` MS = mm * 100 + ss, `second` S.
    // An interval of an hour or more divides the hours and takes its leftover minutes (59 when
    // none) as the minute step; remainders are those of truncating division, so a negative
    // difference counts only when it is a whole multiple (interval 45, delay 50 runs at 05 and 50).
    static bool isDue(int intervalMin, int delayMin, int hour, int minuteSecond, int second);

    // The minutes a tick at `now` judges when the previous tick was at `previous`: every second 00
    // in (previous, now], each as the time hh:mm:00, so a tick that arrives at 01.1 after one at
    // 59.9 still judges that minute, and only once. Without a usable previous tick (the first tick,
    // a clock turned back, a gap far longer than a late tick) only the latest such minute, and
    // only when it is no older than `now`'s minute.
    static QList<QDateTime> minutesToJudge(const QDateTime& previous, const QDateTime& now);

    // The due nodes at the judged time `at` (taken as second 00 of its minute when it is one).
    static DueList dueAt(const std::vector<ScheduleNode>& nodes, const QDateTime& at);
    // The largest number of schedule-enabled nodes on one slot of `ports` (connected or not).
    static int RepeatCnt(const std::vector<ScheduleNode>& nodes, const QList<int>& ports);

    static constexpr int kLateTickLimitSeconds = 120;
};

} // namespace lgx::download
