// The schedule's pure rules: the due test, the minutes a tick judges, RepeatCnt and slot checks.
#include "download/ScheduleRules.h"

#include <QtTest>

using lgx::download::DueList;
using lgx::download::ScheduleNode;
using lgx::download::ScheduleRules;

namespace {
// Only the time of day matters to the rules, so every moment falls on the same date.
QDateTime at(int h, int m, int s, int ms = 0) {
    return QDateTime(QDate(2023, 6, 8), QTime(h, m, s, ms));
}

// Defaults are 30-minute interval, 5-minute delay, scheduled and connected; `slot` is passed
// through unchanged so the slot checks can be tested.
ScheduleNode node(int index, int slot, int interval = 30, int delay = 5, bool schDown = true,
                  bool connected = true) {
    lgx::config::Setup setup;
    setup.ScheduleSet.SchDown = schDown;
    setup.ScheduleSet.intervalMin = interval;
    setup.ScheduleSet.DelayMin = delay;
    return ScheduleNode::of(index, setup, slot, connected);
}

// Every minute of a day at which the interval and delay make a logger due (second 00).
QStringList dueMinutes(int interval, int delay, int hour) {
    // The fourth isDue argument packs minute and second as mm·100+ss and the fifth is the second,
    // so minute 05 at second 00 is passed as 500 and 0.
    QStringList minutes;
    for (int m = 0; m < 60; ++m)
        if (ScheduleRules::isDue(interval, delay, hour, m * 100, 0))
            minutes << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return minutes;
}
} // namespace

class tst_ScheduleRules : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the minutes the integer arithmetic gives, including the less obvious 59 of
    // 60/0, the odd-hour gap of 120/10, the hourly 05 and 35 of 90/5 and the 05 and 50 of 45/50,
    // so any change to the formula shows up here.
    void theDueTestRunsAtTheMinutesItsIntegerRemaindersGive_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QStringList>("minutes");
        QTest::newRow("30/5") << 30 << 5 << 10 << QStringList{"05", "35"};
        QTest::newRow("60/5") << 60 << 5 << 7 << QStringList{"05"};
        QTest::newRow("60/0: 00 and 59") << 60 << 0 << 11 << QStringList{"00", "59"};
        QTest::newRow("120/10 on an even hour") << 120 << 10 << 10 << QStringList{"10"};
        QTest::newRow("120/10 on an odd hour") << 120 << 10 << 11 << QStringList{};
        QTest::newRow("90/5: every hour, minute step 30")
            << 90 << 5 << 7 << QStringList{"05", "35"};
        QTest::newRow("45/50: negative multiple counts")
            << 45 << 50 << 3 << QStringList{"05", "50"};
        // A zero or negative interval is never due at any minute, and 1/0 is due at each of the 60
        // minutes.
        QTest::newRow("interval 0 never") << 0 << 0 << 0 << QStringList{};
        QTest::newRow("negative interval never") << -30 << 5 << 0 << QStringList{};
        QTest::newRow("1/0 every minute") << 1 << 0 << 0 << [] {
            QStringList all;
            for (int m = 0; m < 60; ++m)
                all << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            return all;
        }();
    }
    void theDueTestRunsAtTheMinutesItsIntegerRemaindersGive() {
        QFETCH(int, interval);
        QFETCH(int, delay);
        QFETCH(int, hour);
        QFETCH(QStringList, minutes);
        QCOMPARE(dueMinutes(interval, delay, hour), minutes);
    }

    // 10:05:00 is due; the same minute at second 01 is not, nor is 10:20:00, a minute that is not
    // due.
    void onlySecondZeroIsDue() {
        QVERIFY(ScheduleRules::isDue(30, 5, 10, 500, 0));
        QVERIFY(!ScheduleRules::isDue(30, 5, 10, 501, 1));
        QVERIFY(!ScheduleRules::isDue(30, 5, 10, 2000, 0));
    }

    // minutesToJudge lists each second-00 moment after `previous` and up to `now`, without
    // milliseconds; a second 00 at or before `previous` was already judged, so two ticks within it
    // judge it only once.
    void aTickJudgesEachPassedSecondZeroOnceAsTheMinuteItself_data() {
        QTest::addColumn<QDateTime>("previous");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<QDateTime>>("judged");
        using L = QList<QDateTime>;
        QTest::newRow("on time") << at(10, 4, 59, 400) << at(10, 5, 0, 400) << L{at(10, 5, 0)};
        QTest::newRow("late tick 59.9 -> 01.1")
            << at(10, 4, 59, 900) << at(10, 5, 1, 100) << L{at(10, 5, 0)};
        QTest::newRow("the tick after judges nothing")
            << at(10, 5, 1, 100) << at(10, 5, 2, 100) << L{};
        QTest::newRow("two ticks in second 00 judge it once")
            << at(10, 5, 0, 100) << at(10, 5, 0, 900) << L{};
        QTest::newRow("late over the hourly close")
            << at(10, 59, 59, 950) << at(11, 0, 1, 50) << L{at(11, 0, 0)};
        QTest::newRow("late over the restart")
            << at(11, 0, 59, 990) << at(11, 1, 1, 200) << L{at(11, 1, 0)};
        QTest::newRow("a gap over two minutes judges both")
            << at(11, 0, 59, 990) << at(11, 2, 0, 10) << L{at(11, 1, 0), at(11, 2, 0)};
        // With no previous tick, only `now` itself can be judged, and only when it falls in second
        // 00.
        QTest::newRow("first tick in second 00")
            << QDateTime() << at(10, 5, 0, 300) << L{at(10, 5, 0)};
        QTest::newRow("first tick elsewhere") << QDateTime() << at(10, 5, 1, 300) << L{};
        // A clock turned back judges nothing, and a gap of hours judges only the second 00 of
        // `now` while a two-minute gap judges both minutes.
        QTest::newRow("clock turned back") << at(10, 6, 0) << at(10, 5, 30) << L{};
        QTest::newRow("a long gap judges only a second 00 of now")
            << at(8, 0, 0) << at(10, 5, 0, 500) << L{at(10, 5, 0)};
    }
    void aTickJudgesEachPassedSecondZeroOnceAsTheMinuteItself() {
        QFETCH(QDateTime, previous);
        QFETCH(QDateTime, now);
        QFETCH(QList<QDateTime>, judged);
        QCOMPARE(ScheduleRules::minutesToJudge(previous, now), judged);
    }

    // Node 8 is not due at 10:05 (60/0) and not connected, yet it counts toward RepeatCnt, as node
    // 4 does for slot 7.
    void dueLoggersKeepTreeOrderAndTheirSlotsFirstAppearance() {
        const std::vector<ScheduleNode> nodes{
            node(0, 0),                     // a site or a slot-0 node: never
            node(1, 3),                     //
            node(2, 5),                     //
            node(3, 3),                     // shares slot 3
            node(4, 7, 30, 5, true, false), // not connected, yet counts for RepeatCnt of 7 only
            node(5, 3, 30, 5, false),       // not scheduled
            node(6, 255),                   // beyond the slot tables
            node(7, 5, 60, 5),              // due at 05 too
            node(8, 3, 60, 0, true, false), // scheduled on slot 3, not connected: counts
        };
        // LogIndexList keeps tree order of due, scheduled, connected nodes on usable slots;
        // PortNoList lists each of their slots once, in order of first appearance; RepeatCnt is 3
        // from nodes 1, 3 and 8 on slot 3.
        const DueList due = ScheduleRules::dueAt(nodes, at(10, 5, 0));
        QCOMPARE(due.LogIndexList, (QList<int>{1, 2, 3, 7}));
        QCOMPARE(due.PortNoList, (QList<int>{3, 5}));
        QCOMPARE(due.RepeatCnt, 3); // nodes 1, 3 and 8 on slot 3
        // One second past second 00, or a minute that is not due, yields no loggers.
        QVERIFY(ScheduleRules::dueAt(nodes, at(10, 5, 1)).LogIndexList.isEmpty());
        QVERIFY(ScheduleRules::dueAt(nodes, at(10, 20, 0)).LogIndexList.isEmpty());
    }

    // Entry 1 has no device name and is left out, so three nodes remain; the slot function gives
    // index 0 slot 4, index 2 slot 6 and index 3 slot 300.
    void theNodeTableGivesUsedNodesWithTheirSlotsAndOnlyUsableSlotsAsConnected() {
        std::array<lgx::config::Setup, 4> table{};
        table[0].DeviceSet.DeviceName = QStringLiteral("site");
        table[2].DeviceSet.DeviceName = QStringLiteral("LGX-02");
        table[3].DeviceSet.DeviceName = QStringLiteral("LGX-03");
        QList<int> asked;
        const auto nodes = ScheduleNode::table(
            table, [](int k) { return k == 3 ? 300 : k + 4; },
            [&asked](int slot) {
                asked << slot;
                return true;
            });
        QCOMPARE(nodes.size(), size_t(3));
        QCOMPARE(nodes[1].index, 2);
        QCOMPARE(nodes[1].slot, 6);
        QVERIFY(nodes[1].connected);
        QCOMPARE(nodes[2].slot, 300);
        // Slot 300 is outside 1 to 254, so that node is marked not connected without calling the
        // connection lookup, which is why `asked` holds only 4 and 6.
        QVERIFY(!nodes[2].connected);
        QCOMPARE(asked, (QList<int>{4, 6})); // slot 300 is never looked up
    }

    // Slots -1, 0 and 255 are refused and 1 and 254 accepted; the same bound decides whether a
    // single due node enters the due list.
    void slotsOutsideOneTo254AreNeverUsed_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("usable");
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("254") << 254 << true;
        QTest::newRow("255") << 255 << false;
    }
    void slotsOutsideOneTo254AreNeverUsed() {
        QFETCH(int, slot);
        QFETCH(bool, usable);
        QCOMPARE(ScheduleRules::slotUsable(slot), usable);
        const DueList due = ScheduleRules::dueAt({node(0, slot)}, at(10, 5, 0));
        QCOMPARE(due.LogIndexList.size(), usable ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(tst_ScheduleRules)
#include "tst_schedulerules.moc"
