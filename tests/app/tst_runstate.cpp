/*
 * Tests RunState's waits and stop flags, the client slot derived from a device's port, and the
 * event log. The number given to the fixture scales wait times: with 0.1, a 500 ms delay lasts at
 * least about 50 ms, while 1.0 gives real time. Waits run the event loop, so timers started before
 * a delay fire during it.
 */
#include "app/RunState.h"
#include "support/ProgramFolderFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace lgx;

class tst_RunState : public QObject {
    Q_OBJECT
private slots:
    void delayWithTheStopFlagAlreadySetReturnsAfterOnePass() {
        test::ProgramFolderFixture home(1.0);
        app::RunState s;
        // With the stop flag already set, the delay returns after one pass instead of waiting 1000
        // ms; Start_flg then clears both flags.
        s.Stop_flg();
        QElapsedTimer t;
        t.start();
        s.delay(1000);
        QVERIFY(t.elapsed() < 200);
        s.Start_flg();
        QVERIFY(!s.wait.delay_stop_flg && !s.wait.Stop_Flag);
    }

    void aStopRequestEndsEveryNestedWaitAtOnce() {
        test::ProgramFolderFixture home(1.0);
        app::RunState s;
        bool innerDone = false;
        // The outer delay runs this timer, which starts an inner delay; the stop 20 ms later must
        // end both, leaving runningWaits at 0.
        QTimer::singleShot(20, [&] {
            QTimer::singleShot(20, [&] { s.Stop_flg(); });
            s.delay(5000);
            innerDone = true;
        });
        QElapsedTimer t;
        t.start();
        s.delay(5000);
        QVERIFY(innerDone);
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(s.runningWaits(), 0);
    }

    void aWaitEndsEarlyOnlyWhenItsWakeTestHoldsAfterALine() {
        test::ProgramFolderFixture home(1.0);
        app::RunState s;
        QString last;
        // The wake test is checked only when a line arrives: the busy line at 10 ms leaves the
        // wait running and the OK line at 40 ms ends it, hence at least 35 ms and far below 3000.
        const app::WaitStep::WakeTest replied = [&] { return last == QStringLiteral("OK"); };
        QTimer::singleShot(10, [&] {
            last = QStringLiteral("busy");
            s.wait.lineArrived();
        });
        QTimer::singleShot(40, [&] {
            last = QStringLiteral("OK");
            s.wait.lineArrived();
        });
        QElapsedTimer t;
        t.start();
        s.wait.delay(3000, replied);
        QVERIFY(t.elapsed() >= 35 && t.elapsed() < 1000);
        QCOMPARE(s.runningWaits(), 0);
    }

    void stoppingTheWaitsEndsThemWithoutTheStopFlag() {
        test::ProgramFolderFixture home(1.0);
        app::RunState s;
        QTimer::singleShot(20, [&] { s.wait.stopWaits(); });
        QElapsedTimer t;
        t.start();
        s.delay(3000);
        QVERIFY(t.elapsed() < 1000);
        // stopWaits sets only delay_stop_flg, so later waits are not blocked by a stop request.
        QVERIFY(s.wait.delay_stop_flg && !s.wait.Stop_Flag);
    }

    void delayLastsAtLeastTheScaledTime() {
        test::ProgramFolderFixture home(0.1);
        app::RunState s;
        QElapsedTimer t;
        t.start();
        s.delay(500);
        // At a scale of 0.1, 500 ms becomes 50 ms, and the bound of 49 allows for timer rounding.
        QVERIFY(t.elapsed() >= 49);
    }

    void clientSlotIsThePortMinusTheBasePort() {
        app::RunState s;
        s.nodes.DeviceInfo[3].ModemSet.CallCMD = QStringLiteral("20005");
        // 20005 minus the default base port 20000 gives slot 5; with a base of 21000 the same port
        // gives -995, and text that is not a number gives a slot that slotInRange rejects.
        QCOMPARE(s.clientSlot(3), 5);
        s.clients.Default_Port = 21000;
        QCOMPARE(s.clientSlot(3), -995);
        s.nodes.DeviceInfo[4].ModemSet.CallCMD = QStringLiteral("abc");
        QVERIFY(!app::RunState::slotInRange(s.clientSlot(4)));
    }

    void eventLogEntriesAreAppendedAsCrLfLinesInTheCodePage() {
        test::ProgramFolderFixture home;
        app::RunState s;
        QVERIFY(!QFile::exists(home.path("LogFile.Log")));
        s.logEvent(QStringLiteral("서버 실행 - 23-06-08 14:30:00"));
        // The entry is written in the code page and ends with CR LF, and the same text appears in
        // status panel 4.
        QCOMPARE(home.read("LogFile.Log"),
                 QByteArray("\xbc\xad\xb9\xf6 \xbd\xc7\xc7\xe0 - 23-06-08 14:30:00\r\n"));
        QCOMPARE(s.status(4), QStringLiteral("서버 실행 - 23-06-08 14:30:00"));
        // AppException appends a second log line and shows its message followed by " - " and a
        // timestamp.
        s.AppException(QStringLiteral("boom"));
        QCOMPARE(home.read("LogFile.Log").count("\r\n"), 2);
        QVERIFY(s.status(4).startsWith(QStringLiteral("boom - ")));
    }
};

QTEST_GUILESS_MAIN(tst_RunState)
#include "tst_runstate.moc"
