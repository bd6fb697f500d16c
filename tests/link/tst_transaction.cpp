/*
 * Drives runTransaction and sendLine against a fake modem or a simulated logger on slot 4. It
 * checks the step count left in exchange.Time_Out, what was sent and when, and the progress text
 * in status panels 2 and 3. A transaction sends its line, waits in steps, resends after a set
 * number of steps and fails at the step limit; a matching reply, a stop request or a lost
 * connection ends the wait. StepProbe records the steps at which a line went out and can act at a
 * chosen step.
 */
#include "common/TimeSource.h"
#include "link/CommandSpec.h"
#include "link/Transaction.h"
#include "support/ConnectedLogger.h"
#include "support/SimulatedLogger.h"
#include "support/StepProbe.h"

#include <QtTest>

using namespace lgx;
using link::CommandSpec;
using link::runTransaction;
using link::sendLine;
using test::FakeModem;
using test::ServerRig;
using test::StepProbe;

namespace {
constexpr int kSlot = 4;
const QString kLine = QStringLiteral("#T00 R");

// Builds the READ command for kLine, and resendAfter -1 turns the resend off, as the no-resend row
// shows. With resendAfter 20, the rows expect a resend after step 21 and, when nothing answers, a
// failure after step 51.
CommandSpec readCommand(bool connectionCheck = true, int resendAfter = 20) {
    return CommandSpec::row(connectionCheck, 100, resendAfter, 50, QStringLiteral("READ"),
                            QStringLiteral("Try Connect "), QStringLiteral("[100msec]"))
        .withLine(kLine);
}

struct Connected : test::ConnectedLogger {
    Connected() : ConnectedLogger(0, kSlot) {}
};
} // namespace

class tst_Transaction : public QObject {
    Q_OBJECT
private slots:
    void theWaitSendsResendsAndGivesUpByStepCount_data() {
        QTest::addColumn<int>("answerFrom"); // answers from this receipt on; 0: never
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("resendAfter");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("sendSteps");
        QTest::addColumn<int>("minSteps");
        QTest::addColumn<int>("maxSteps");
        const QString read = QStringLiteral("Time Read 23-06-08 14:30:00");
        QTest::newRow("answered at once succeeds before the resend")
            << 1 << read << 20 << true << QList<int>{0} << 1 << 20;
        QTest::newRow("answered only on the second send succeeds after the 21st step")
            << 2 << read << 20 << true << QList<int>{0, 21} << 22 << 51;
        QTest::newRow("never answered: sent at the start and after step 21, fails after step 51")
            << 0 << read << 20 << false << QList<int>{0, 21} << 51 << 51;
        QTest::newRow("a command that never resends sends once")
            << 0 << read << -1 << false << QList<int>{0} << 51 << 51;
        // The match ignores case, so rEaD counts for READ.
        QTest::newRow("the token counts in any letter case")
            << 1 << "time rEaD ok" << 20 << true << QList<int>{0} << 1 << 20;
        // A reply with E62 is treated as no reply, so the command resends and fails.
        QTest::newRow("a reply carrying E62 never counts")
            << 1 << "READ E62" << 20 << false << QList<int>{0, 21} << 51 << 51;
        QTest::newRow("a reply without the token fails")
            << 1 << "?" << 20 << false << QList<int>{0, 21} << 51 << 51;
    }
    void theWaitSendsResendsAndGivesUpByStepCount() {
        QFETCH(int, answerFrom);
        QFETCH(QString, reply);
        QFETCH(int, resendAfter);
        QFETCH(QList<int>, sendSteps);
        QFETCH(int, minSteps);
        QFETCH(int, maxSteps);
        Connected c;
        QVERIFY(c.started);
        // The modem answers from receipt answerFrom on, so with 2 the first send goes unanswered.
        if (answerFrom > 0) c.modem.answer(kLine, {reply}, answerFrom);
        StepProbe probe(c.rig.state);

        const bool ok = runTransaction(c.rig.state, kSlot, readCommand(true, resendAfter));

        QTEST(ok, "ok");
        QCOMPARE(probe.sendSteps, sendSteps);
        // Time_Out is checked against a range because how many steps pass before a reply lands
        // depends on timing.
        QVERIFY2(c.rig.state.exchange.Time_Out >= minSteps &&
                     c.rig.state.exchange.Time_Out <= maxSteps,
                 qPrintable(QString::number(c.rig.state.exchange.Time_Out)));
        QCOMPARE(c.rig.state.status(3), kLine);
        // Panel 2 shows the command's prefix, the final step count and its suffix, for example Try
        // Connect 51[100msec] after a full wait.
        QCOMPARE(c.rig.state.status(2),
                 "Try Connect " + QString::number(c.rig.state.exchange.Time_Out) + "[100msec]");
        // One kLine reaches the modem for each recorded send step.
        QTRY_COMPARE(c.modem.received(), QStringList(QList<QString>(sendSteps.size(), kLine)));
    }

    void aStopRequestEndsTheWaitAtTheNextStep() {
        Connected c;
        QVERIFY(c.started);
        StepProbe probe(c.rig.state);
        probe.atStep = [&](int step) {
            // The stop at step 5 ends the wait there, so Time_Out stays 5.
            if (step == 5) c.rig.state.Stop_flg();
        };
        QVERIFY(!runTransaction(c.rig.state, kSlot, readCommand()));
        QCOMPARE(c.rig.state.exchange.Time_Out, 5);
    }

    void aStopDuringAWaitStepCutsThatStepShort() {
        Connected c;
        QVERIFY(c.started);
        common::TimeSource::setScale(1.0); // real 100 ms steps (the fixture scales back on exit)
        // The stop is requested the moment the line arrives, inside the first step.
        c.modem.onLine = [&](const QString&) { c.rig.state.Stop_flg(); };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTransaction(c.rig.state, kSlot, readCommand()));
        QCOMPARE(c.rig.state.exchange.Time_Out, 1);
        QVERIFY(clock.elapsed() < 90); // the 100 ms step ended early
    }

    void aReplyEndsItsWaitWithinMilliseconds() {
        Connected c;
        QVERIFY(c.started);
        common::TimeSource::setScale(1.0); // real 100 ms steps (the fixture scales back on exit)
        c.modem.answer(kLine, {QStringLiteral("Time Read 23-06-08 14:30:00")});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runTransaction(c.rig.state, kSlot, readCommand()));
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(c.rig.state.exchange.Time_Out, 1); // the cut step still counts
    }

    void aLineThatTrailsAReplyDoesNotSatisfyTheNextCommand() {
        ServerRig rig;
        rig.addLogger(0, kSlot);
        QVERIFY(rig.start());
        test::SimulatedLogger logger(QStringLiteral("00"));
        // The prompt after every reply carries both tokens: it would pass for either command.
        logger.session.script().global().trailingPrompt = QStringLiteral("READ SET>");
        // SET gets no answer, so the only text carrying its token is the prompt left over from the
        // READ reply.
        sim::Behaviour silent;
        silent.silent = true;
        logger.session.script().setFor(QStringLiteral("#T00 W"), silent);
        QVERIFY(logger.dial(rig.port(kSlot)));
        QTRY_VERIFY(rig.state.slotConnected(kSlot));
        const CommandSpec set = CommandSpec::row(true, 100, 20, 50, QStringLiteral("SET"), {}, {})
                                    .withLine(QStringLiteral("#T00 W 23 06 08 14 30"));
        // Over five rounds, each SET must run its full 51 steps and fail, so no leftover READ
        // prompt may count for it.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(runTransaction(rig.state, kSlot, readCommand()));
            QVERIFY(rig.state.exchange.Time_Out <= 20);      // answered before the resend
            QVERIFY(!runTransaction(rig.state, kSlot, set)); // the logger keeps silent
            QCOMPARE(rig.state.exchange.Time_Out, 51);
        }
    }

    void aLostConnectionEndsTheWait() {
        Connected c;
        QVERIFY(c.started);
        // The fake modem drops the connection when kLine arrives.
        c.modem.hangUpOn(kLine);
        QVERIFY(!runTransaction(c.rig.state, kSlot, readCommand()));
        QVERIFY(!c.rig.state.clients.Client_Connect_flg[kSlot]);
        // Fewer than 21 steps means the loss ended the wait before the resend.
        QVERIFY(c.rig.state.exchange.Time_Out < 21);
    }

    void theConnectionCheckSendsNothingWithoutAConnection() {
        ServerRig rig;
        rig.addLogger(0, kSlot);
        QVERIFY(rig.start());
        // A preset 77 that survives shows that no step was counted, with or without the connection
        // check.
        rig.state.exchange.Time_Out = 77;
        QVERIFY(!runTransaction(rig.state, kSlot, readCommand(true)));
        QVERIFY(!runTransaction(rig.state, kSlot, readCommand(false)));
        QCOMPARE(rig.state.exchange.Time_Out, 77);
        // Panel 3 stays empty, so no line was shown as sent.
        QVERIFY(rig.state.status(3).isEmpty());
    }

    void aSendFailsCleanlyWhereThereIsNoLiveConnection_data() {
        QTest::addColumn<int>("slot");
        QTest::newRow("negative slot") << -1;
        QTest::newRow("slot 255") << 255;
        // Slot 9 has no logger; only slot 4 is connected.
        QTest::newRow("slot without connection") << 9;
    }
    void aSendFailsCleanlyWhereThereIsNoLiveConnection() {
        QFETCH(int, slot);
        Connected c;
        QVERIFY(c.started);
        c.rig.state.exchange.Time_Out = 77;
        QVERIFY(!sendLine(c.rig.state, slot, kLine));
        QVERIFY(!runTransaction(c.rig.state, slot, readCommand(false)));
        QCOMPARE(c.rig.state.exchange.Time_Out, 77);
        // The short wait lets any stray bytes reach the modem before the check that none came.
        QTest::qWait(20);
        QVERIFY(c.modem.received().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Transaction)
#include "tst_transaction.moc"
