// The schedule's timer and switches: ticks at an injected clock, the hourly server cycle, late
// ticks, and stops that stay stops.
#include "FakeLoggerFiles.h"
#include "common/TimeSource.h"
#include "download/LoggerFileNames.h"
#include "download/Schedule.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lgx;
using download::Schedule;
using download::ScheduleHost;
using download::ScheduleNode;

namespace {

// The clock the Rig installs through TimeSource::setClock; each test sets it before calling the
// schedule, and the installed lambda reads it at every call because it captures nothing.
QDateTime g_now;

// Records each host call by name in `calls`, in call order; `running` and `address` steer what
// serverRunning and restartServer report, and nodes() hands back `tree` as it stands at that
// moment.
struct FakeHost : ScheduleHost {
    bool running = true;
    bool address = true;
    QStringList calls;
    std::vector<ScheduleNode> tree;
    test::FakeLoggerFiles* files = nullptr;

    bool serverRunning() override { return running; }
    // Clearing every node's connected flag means any nodes() call after the close reports no
    // connected logger, which is why the hourly close test at minute 00 sees no run.
    void ServerClose() override {
        calls << QStringLiteral("close");
        running = false;
        for (ScheduleNode& n : tree)
            n.connected = false;
    }
    // With `address` false the restart reports NoAddress and leaves `running` unchanged, so the
    // server stays down.
    Restart restartServer() override {
        calls << QStringLiteral("restart");
        if (!address) return Restart::NoAddress;
        running = true;
        return Restart::Started;
    }
    void startServer() override {
        calls << QStringLiteral("start");
        running = true;
    }
    std::vector<ScheduleNode> nodes() override {
        calls << QStringLiteral("nodes");
        return tree;
    }
    void clearStopFlags() override { calls << QStringLiteral("clear stops"); }
    void requestWaitStop() override { calls << QStringLiteral("wait stop"); }
};

// Members are built in declaration order, so dir, files and host exist before `schedule` is
// constructed from host and files; the destructor puts back an empty clock so no later test reads
// g_now.
struct Rig {
    QTemporaryDir dir;
    test::FakeLoggerFiles files;
    FakeHost host;
    Schedule schedule{host, files};

    // With the defaults 30/5, node 1 is due at minutes 05 and 35 of each hour; it sits on slot 3,
    // connected, and its recent file for ID 01 holds one line, so a run has data to fetch.
    explicit Rig(int interval = 30, int delay = 5) {
        common::TimeSource::setClock([] { return g_now; });
        config::Setup s;
        s.DeviceSet.LogID = QStringLiteral("01");
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = interval;
        s.ScheduleSet.DelayMin = delay;
        s.SaveFileSet.SavePath = dir.path();
        s.SaveFileSet.FileName1 = QStringLiteral("D");
        host.tree.push_back(ScheduleNode::of(1, s, 3, true));
        files.cards[1].files[download::LoggerFileNames::recentFile(QStringLiteral("01"), 0)] =
            QStringList{QStringLiteral("23-06-08,10:00:00,+0001.000")};
    }
    ~Rig() { common::TimeSource::setClock({}); }

    // A tick at hh:mm:ss.zzz after one a second earlier (or `previous`).
    void tickAt(const QTime& t, const QTime& previous = {}) {
        // The schedule is started one second early, or at `previous`, so the master tick has an
        // earlier tick to compare against; e.g. tickAt(10:05:00) starts at 10:04:59, and the tick
        // then passes second 00 of 10:05.
        g_now = QDateTime(QDate(2023, 6, 8), previous.isValid() ? previous : t.addMSecs(-1000));
        if (!schedule.isOn()) schedule.btnScheduleStartClick();
        g_now = QDateTime(QDate(2023, 6, 8), t);
        schedule.tmrScheduleMasterTimer();
    }
    // A run of node 1 starts with its clock command, so counting "clock 1" in the command log
    // counts runs.
    int runs() const { return int(files.log.count(QStringLiteral("clock 1"))); }
};

} // namespace

class tst_Schedule : public QObject {
    Q_OBJECT

private slots:
    // Under 30/5, 10:05:00 and 10:35:00.700 are due (milliseconds do not matter); 10:05:01 passes
    // no second 00 since the previous tick at 10:05:00, and 10:20 is not a due minute.
    void aTickAtTheDueMinuteRunsAndOthersDoNot_data() {
        QTest::addColumn<QTime>("tick");
        QTest::addColumn<int>("runs");
        QTest::newRow("10:05:00") << QTime(10, 5, 0) << 1;
        QTest::newRow("10:05:01") << QTime(10, 5, 1) << 0;
        QTest::newRow("10:20:00") << QTime(10, 20, 0) << 0;
        QTest::newRow("10:35:00.700") << QTime(10, 35, 0, 700) << 1;
    }
    void aTickAtTheDueMinuteRunsAndOthersDoNot() {
        QFETCH(QTime, tick);
        QFETCH(int, runs);
        Rig r;
        r.tickAt(tick);
        QCOMPARE(r.runs(), runs);
        // The timer keeps running whether or not the tick ran the logger.
        QVERIFY(r.schedule.timerActive());
    }

    // The previous tick at 10:04:59.900 and this one at 10:05:01.100 straddle second 00, so 10:05
    // runs once; the next tick at 10:05:02.100 passes no second 00 and must not run it again.
    void aLateTickStillRunsTheMinuteOnce() {
        Rig r;
        r.tickAt(QTime(10, 5, 1, 100), QTime(10, 4, 59, 900));
        QCOMPARE(r.runs(), 1);
        g_now = QDateTime(QDate(2023, 6, 8), QTime(10, 5, 2, 100));
        r.schedule.tmrScheduleMasterTimer();
        QCOMPARE(r.runs(), 1);
    }

    // The late tick from 10:59:59.950 to 11:00:01.050 judges 11:00: the server closes once and,
    // with the connections cleared, nothing runs; the restart waits until a tick passes 11:01:00,
    // so the one at 11:00:59.980 must not restart.
    void theServerClosesAtMinuteZeroAndALateTickStillRestartsItAtMinuteOne() {
        Rig r(60, 0); // due at 00 and 59; 00 never runs: the close clears the connections
        r.tickAt(QTime(11, 0, 1, 50), QTime(10, 59, 59, 950));
        QCOMPARE(r.host.calls.filter(QStringLiteral("close")).size(), 1);
        QCOMPARE(r.runs(), 0);
        QVERIFY(!r.host.running);
        g_now = QDateTime(QDate(2023, 6, 8), QTime(11, 0, 59, 980));
        r.schedule.tmrScheduleMasterTimer();
        QCOMPARE(r.host.calls.filter(QStringLiteral("restart")).size(), 0);
        g_now = QDateTime(QDate(2023, 6, 8), QTime(11, 1, 1, 10));
        r.schedule.tmrScheduleMasterTimer();
        QCOMPARE(r.host.calls.filter(QStringLiteral("restart")).size(), 1);
        QVERIFY(r.host.running);
    }

    // Rig(1, 0) makes every minute due; because the log holds only "restart" and no "nodes", the
    // tick ends at the NoAddress answer before the due test ever asks for the tree.
    void aRestartWithoutAddressEndsTheTickBeforeTheDueTest() {
        Rig r(1, 0);
        r.host.running = false;
        r.host.address = false;
        g_now = QDateTime(QDate(2023, 6, 8), QTime(11, 0, 59));
        r.host.running = true;
        r.schedule.btnScheduleStartClick();
        r.host.running = false;
        r.host.calls.clear();
        g_now = QDateTime(QDate(2023, 6, 8), QTime(11, 1, 0));
        r.schedule.tmrScheduleMasterTimer();
        QCOMPARE(r.host.calls, QStringList{QStringLiteral("restart")});
    }

    // At 10:05 the logger is due but the server is down: the host is started and the run is
    // skipped for that minute.
    void dueLoggersWithTheServerDownStartItAndSkipTheRun() {
        Rig r;
        g_now = QDateTime(QDate(2023, 6, 8), QTime(10, 4, 59));
        r.schedule.btnScheduleStartClick();
        r.host.running = false; // stale connection flags: the run is skipped
        g_now = QDateTime(QDate(2023, 6, 8), QTime(10, 5, 0));
        r.schedule.tmrScheduleMasterTimer();
        QVERIFY(r.host.calls.contains(QStringLiteral("start")));
        QCOMPARE(r.runs(), 0);
    }

    // Pressing start while the server is stopped emits exactly one message with the expected text,
    // leaves the schedule off and calls no host method.
    void theButtonWithTheServerStoppedOnlySaysSo() {
        Rig r;
        r.host.running = false;
        QSignalSpy messages(&r.schedule, &Schedule::message);
        r.schedule.btnScheduleStartClick();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("서버가 중지 중입니다."));
        QVERIFY(!r.schedule.isOn());
        QVERIFY(r.host.calls.isEmpty());
    }

    // One press on and one off must give two indicator changes, setup disabled and then enabled
    // again, and a second KVX timer signal of false; across both presses the host sees two
    // stop-flag clears and then one wait-stop request.
    void theButtonTogglesIndicatorSetupAndTimers() {
        Rig r;
        QSignalSpy indicator(&r.schedule, &Schedule::indicatorChanged);
        QSignalSpy setup(&r.schedule, &Schedule::setupEnabledChanged);
        QSignalSpy kvx(&r.schedule, &Schedule::kvxTimerChanged);
        r.schedule.btnScheduleStartClick();
        QVERIFY(r.schedule.isOn() && r.schedule.timerActive());
        r.schedule.btnScheduleStartClick();
        QVERIFY(!r.schedule.isOn() && !r.schedule.timerActive());
        QCOMPARE(indicator.size(), 2);
        QCOMPARE(setup[0][0].toBool(), false);
        QCOMPARE(setup[1][0].toBool(), true);
        QCOMPARE(kvx[1][0].toBool(), false);
        QCOMPARE(r.host.calls, (QStringList{"clear stops", "clear stops", "wait stop"}));
    }

    // The row number picks the stop path used inside the run: 0 stop-all, 1 the schedule button, 2
    // a stopped server.
    void aStopPressedDuringARunStaysAStop_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("stop-all") << 0;
        QTest::newRow("schedule button") << 1;
        QTest::newRow("server stopped") << 2;
    }
    void aStopPressedDuringARunStaysAStop() {
        QFETCH(int, how);
        Rig r;
        // The hook runs after each scripted command; at node 1's dir command it checks that a run
        // is in progress, takes the chosen stop path, and sets files.stop so the run ends there.
        r.files.afterCommand = [&](const QString& entry) {
            if (entry != QStringLiteral("dir 1")) return;
            QVERIFY(r.schedule.isRunning());
            if (how == 0) r.schedule.stopAll();
            if (how == 1) r.schedule.btnScheduleStartClick();
            if (how == 2) r.schedule.serverStopped();
            r.files.stop = true;
        };
        QSignalSpy kvx(&r.schedule, &Schedule::kvxTimerChanged);
        r.tickAt(QTime(10, 5, 0));
        // The run began before the stop, so exactly one clock command was logged; whichever path
        // was used, the schedule is then off, not running and without a timer.
        QCOMPARE(r.runs(), 1);
        QVERIFY(!r.schedule.isRunning());
        QVERIFY(!r.schedule.isOn());
        QVERIFY(!r.schedule.timerActive());
        // Stop-all leaves the KVX timer running; the other two switch it off.
        QCOMPARE(kvx.last()[0].toBool(), how == 0);
    }

    // A tick at 10:35 (a due minute) is fired from inside the run at node 1's dir command; it must
    // not start a second run, so runs stays 1 although the nested call happened once.
    void aTickDuringARunIsNotJudged() {
        Rig r;
        int nested = 0;
        r.files.afterCommand = [&](const QString& entry) {
            if (entry != QStringLiteral("dir 1")) return;
            g_now = QDateTime(QDate(2023, 6, 8), QTime(10, 35, 0));
            r.schedule.tmrScheduleMasterTimer();
            ++nested;
        };
        r.tickAt(QTime(10, 5, 0));
        QCOMPARE(nested, 1);
        QCOMPARE(r.runs(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Schedule)
#include "tst_schedule.moc"
