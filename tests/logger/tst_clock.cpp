/*
 * Tests the logger clock commands TCP_TimeRead and TCP_TimeSetting, and the ClockController read
 * and set buttons, against a connected logger fixture whose fake modem answers scripted lines,
 * with the PC clock pinned to 2023-06-08 14:30:59. Each test builds its own Logger, scripts or
 * withholds the modem's answers, runs one command, then checks what the modem received, the
 * RunState exchange and client fields, the status lines and the dialog messages. StepProbe lets a
 * test act at a chosen wait step, to send a late reply or raise a stop. The data-driven tests fix
 * the order in which the buttons check the selection, the server and the connection.
 */
#include "common/TimeSource.h"
#include "logger/ClockCommands.h"
#include "logger/ClockController.h"
#include "support/ConnectedLogger.h"
#include "support/StepProbe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using logger::ClockController;
using test::StepProbe;
using Outcome = ClockController::ReadOutcome;

namespace {
// Node 0 is the one the read-button test names as a site; slot 6 is the client slot the fixture's
// logger uses.
constexpr int kNode = 1;
constexpr int kSite = 0;
constexpr int kSlot = 6;
// The read command for logger id 00, the line every read test expects the modem to receive.
const QString kRead = QStringLiteral("#T00 R");

// Pins the PC clock, so the year repair and the set command both produce known values.
struct Logger : test::ConnectedLogger {
    // `dial` is handed to ConnectedLogger; the tests that pass false expect the not-connected
    // outcomes.
    explicit Logger(bool dial = true) : ConnectedLogger(kNode, kSlot, dial) {
        // With the PC at 2023, a reply carrying year 08 is expected back as 23, and the set is
        // expected to send "23 06 08 14 30", without the seconds.
        common::TimeSource::setClock(
            [] { return QDateTime(QDate(2023, 6, 8), QTime(14, 30, 59)); });
    }
};
} // namespace

class tst_Clock : public QObject {
    Q_OBJECT
private slots:
    void readingShowsTheReplyWithTheYearRepaired() {
        Logger l;
        QVERIFY(l.started);
        l.modem.answer(kRead, {QStringLiteral("Time Read 08-06-08 14:30:12")});
        QVERIFY(logger::TCP_TimeRead(l.rig.state, kNode, true));
        QVERIFY(l.rig.state.exchange.Result);
        QCOMPARE(l.modem.received(), QStringList{kRead});
        QCOMPARE(l.rig.state.clients.ClientBuff[kSlot],
                 QStringLiteral("Time Read 23-06-08 14:30:12"));
        QCOMPARE(l.rig.state.status(3), kRead);
    }

    // With 100 ms steps the reply arrives at step 30, after the read has already gone out a second
    // time; it must still be accepted.
    void aReplyThreeSecondsLateStillCountsAfterTheResend() {
        Logger l;
        QVERIFY(l.started);
        StepProbe probe(l.rig.state);
        probe.atStep = [&](int step) { // 30 steps of 100 ms
            if (step == 30) l.modem.send("Time Read 23-06-08 14:30:12\r\n");
        };
        QVERIFY(logger::TCP_TimeRead(l.rig.state, kNode, true));
        QCOMPARE(l.modem.received(), (QStringList{kRead, kRead}));
        // Time_Out above 30 shows the wait ran until the late reply; the bound of 51 is the read's
        // step limit.
        QVERIFY(l.rig.state.exchange.Time_Out > 30 && l.rig.state.exchange.Time_Out <= 51);
    }

    // A ">" line after the reply replaces it in ClientBuff, so the read fails and the fail message
    // is shown.
    void aPromptLineAfterTheReplyHidesIt() {
        Logger l;
        QVERIFY(l.started);
        l.modem.answer(kRead, {QStringLiteral("Time Read 23-06-08 14:30:12"), QStringLiteral(">")});
        ClockController clock(l.rig.state);
        QCOMPARE(clock.readSelected(kNode, false, true), Outcome::Failed);
        QVERIFY(!l.rig.state.exchange.Result);
        QCOMPARE(l.rig.state.clients.ClientBuff[kSlot], QStringLiteral(">"));
        QCOMPARE(l.dialogs.messages, QStringList{"Time read - Fail"});
    }

    // Three CallCMD values that give no usable slot: text that is not a number, a port below the
    // base, and Default_Port + 255.
    void aNodeWithoutUsableSlotIsToldTheModemIsNotConnected_data() {
        QTest::addColumn<QString>("portText");
        QTest::newRow("port text not a number") << "modem";
        QTest::newRow("port below the base") << "1000";
        QTest::newRow("slot past 254") << "+255";
    }
    void aNodeWithoutUsableSlotIsToldTheModemIsNotConnected() {
        QFETCH(QString, portText);
        Logger l(false);
        // Rows starting with '+' are offsets from Default_Port, so "+255" becomes Default_Port +
        // 255.
        if (portText.startsWith(QLatin1Char('+')))
            portText = QString::number(l.rig.state.clients.Default_Port + portText.toInt());
        l.rig.state.nodes.DeviceInfo[kNode].ModemSet.CallCMD = portText;
        // Set to true first, so the test can see the command clear it.
        l.rig.state.exchange.Result = true;
        QVERIFY(!logger::TCP_TimeRead(l.rig.state, kNode, false));
        QVERIFY(!l.rig.state.exchange.Result);
        QCOMPARE(l.dialogs.messages, QStringList{"모뎀이 연결되지 않았습니다."});
    }

    void settingSendsThePcTimeToTheMinute() {
        Logger l;
        QVERIFY(l.started);
        l.modem.answer(QStringLiteral("#T00 W"), {QStringLiteral("Time Set 08 06 08 14 30")});
        QVERIFY(logger::TCP_TimeSetting(l.rig.state, kNode, true));
        QCOMPARE(l.modem.received(), QStringList{"#T00 W 23 06 08 14 30"});
        QCOMPARE(l.dialogs.messages, QStringList{"Time set OK"});
        QCOMPARE(l.rig.state.status(2).left(11), QStringLiteral("Time set - "));
    }

    void settingWithoutAConnectionIsFalseSilently() {
        Logger l(false);
        QVERIFY(l.started);
        QVERIFY(!logger::TCP_TimeSetting(l.rig.state, kNode, true));
        QVERIFY(l.dialogs.messages.isEmpty());
        QVERIFY(l.rig.state.status(3).isEmpty());
    }

    // The logger hangs up on the set command; Time_Out under 21 shows the wait ended on the lost
    // link, and no dialog is shown.
    void settingEndsWhenTheConnectionIsLost() {
        Logger l;
        QVERIFY(l.started);
        l.modem.hangUpOn(QStringLiteral("#T00 W"));
        QVERIFY(!logger::TCP_TimeSetting(l.rig.state, kNode, true));
        QVERIFY(l.rig.state.exchange.Time_Out < 21);
        QVERIFY(l.dialogs.messages.isEmpty());
    }

    // The rows follow the checks in order: no selection, a site, a stopped server, a logger that
    // is not connected, then a connected read; the blink starts only once the server check has
    // passed.
    void theReadButtonChecksInOrder_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("serverRunning");
        QTest::addColumn<bool>("dial");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("blinkStarts");
        QTest::newRow("no node selected: nothing")
            << -1 << true << true << int(Outcome::Nothing) << QStringList{} << 0;
        QTest::newRow("a site: nothing")
            << kSite << true << true << int(Outcome::Nothing) << QStringList{} << 0;
        QTest::newRow("server stopped") << kNode << false << true << int(Outcome::ServerStopped)
                                        << QStringList{"서버를 먼저 실행하세요."} << 0;
        QTest::newRow("modem not connected")
            << kNode << true << false << int(Outcome::NotConnected)
            << QStringList{"모뎀이 서버에 접속되지 않았습니다. 접속 후 시도하세요."} << 1;
        QTest::newRow("connected: the reply line is shown")
            << kNode << true << true << int(Outcome::Read)
            << QStringList{"Time Read 23-06-08 14:30:12"} << 1;
    }
    void theReadButtonChecksInOrder() {
        QFETCH(int, selected);
        QFETCH(bool, serverRunning);
        QFETCH(bool, dial);
        QFETCH(int, blinkStarts);
        Logger l(dial);
        QVERIFY(l.started);
        // Naming node kSite and passing selected == kSite as the site flag makes the second row a
        // site selection.
        l.rig.state.nodes.DeviceInfo[kSite].DeviceSet.DeviceName = QStringLiteral("Site");
        l.modem.answer(kRead, {QStringLiteral("Time Read 08-06-08 14:30:12")});
        // KVXWriteMode starts true; the test expects only a successful read to clear it.
        l.rig.state.exchange.KVXWriteMode = true;
        // A stop raised before the button is pressed; the connected row must still end in Read.
        l.rig.state.Stop_flg(); // an earlier stop must not block the read
        ClockController clock(l.rig.state);
        QSignalSpy starts(&clock, &ClockController::blinkStart);
        QSignalSpy stops(&clock, &ClockController::blinkStop);

        const Outcome outcome = clock.readSelected(selected, selected == kSite, serverRunning);

        QTEST(int(outcome), "outcome");
        QTEST(l.dialogs.messages, "messages");
        // Every blinkStart must be paired with a blinkStop.
        QCOMPARE(starts.size(), blinkStarts);
        QCOMPARE(stops.size(), blinkStarts);
        QCOMPARE(l.rig.state.exchange.KVXWriteMode, outcome != Outcome::Read);
    }

    // The stop raised at step 3 ends the read at exactly that step, with the fail message and one
    // monitoringRequested signal.
    void stoppingDuringTheReadEndsItWithTheFailMessage() {
        Logger l;
        QVERIFY(l.started);
        StepProbe probe(l.rig.state);
        probe.atStep = [&](int step) {
            if (step == 3) l.rig.state.Stop_flg();
        };
        ClockController clock(l.rig.state);
        QSignalSpy monitor(&clock, &ClockController::monitoringRequested);
        QCOMPARE(clock.readSelected(kNode, false, true), Outcome::Failed);
        QCOMPARE(l.rig.state.exchange.Time_Out, 3);
        QCOMPARE(l.dialogs.messages, QStringList{"Time read - Fail"});
        QCOMPARE(monitor.size(), 1);
    }

    // The offsets give the slot: "+0" is slot 0, which does nothing; "+6" is kSlot, where the
    // fixture's logger dials in.
    void theSetButtonChecksTheSlotThenSets_data() {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<bool>("dial");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("slot 0: nothing") << "+0" << false << false << QStringList{};
        QTest::newRow("not connected")
            << "+6" << false << false << QStringList{"모뎀이 접속되지 않았습니다."};
        QTest::newRow("connected: set with its message")
            << "+6" << true << true << QStringList{"Time set OK"};
    }
    void theSetButtonChecksTheSlotThenSets() {
        QFETCH(QString, portText);
        QFETCH(bool, dial);
        Logger l(dial);
        QVERIFY(l.started);
        l.rig.state.nodes.DeviceInfo[kNode].ModemSet.CallCMD =
            QString::number(l.rig.state.clients.Default_Port + portText.toInt());
        l.modem.answer(QStringLiteral("#T00 W"), {QStringLiteral("Time Set 23 06 08 14 30")});
        // RxTypeIndex starts at 0; setSelected(kNode, 1) is expected to set it to 1 only when the
        // set actually ran, and the reply then lands in Memo_RX_Buff.
        l.rig.state.exchange.RxTypeIndex = 0;
        ClockController clock(l.rig.state);
        QTEST(clock.setSelected(kNode, 1), "ok");
        QTEST(l.dialogs.messages, "messages");
        QCOMPARE(l.rig.state.exchange.RxTypeIndex, dial ? 1 : 0);
        if (dial)
            QCOMPARE(l.rig.state.panes.Memo_RX_Buff.lines(),
                     QStringList{"Time Set 23 06 08 14 30"});
    }
};

// Runs without a GUI application, since ClockController is tested without a window.
QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
