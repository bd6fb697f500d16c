// Converter information, NXL-CAN power and the five bus register "Send" buttons against the
// simulated converter over loopback.
#include "kvx/ConverterBus.h"
#include "kvx/ConverterInfoRead.h"
#include "support/SimulatedConverter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using test::SimulatedConverter;

namespace {
// The same mode query and password as the access tests, for logger "00".
const QString kModeRead = QStringLiteral("#kvx_Read000 254");
const QString kPassword = QStringLiteral("#kvx_write000 255 271802618");

// Gives every line that begins with the prefix a silent behaviour, so the simulated converter
// leaves it unanswered.
void silence(SimulatedConverter& s, const QString& prefix) {
    sim::Behaviour b;
    b.silent = true;
    s.script().setFor(prefix, b);
}
} // namespace

class tst_ConverterBus : public QObject {
    Q_OBJECT
private slots:
    // Group registers start at 224 for group 1 and mode registers at 208, so group 6 uses 229 and
    // 213, and group 3 uses 226 and 210. A group value of 01, 02 or 03 gives H, V or T. Group 2 is
    // left unset: it is listed as not used and its mode register 209 is not read. A mode the list
    // lacks is shown as Mode(07).
    void informationFillsTheBoxAndTheGroupList() {
        SimulatedConverter s(0, QStringLiteral("11"));
        QVERIFY(s.started);
        sim::KvxConverter& c = s.converter();
        c.reg(224) = "01"; // group 1: H, normal
        c.reg(229) = "02"; // group 6: V, mode 2
        c.reg(213) = "02";
        c.reg(226) = "03"; // group 3: tunnel with a mode the list does not know
        c.reg(210) = "07";
        // Register 245 drives the auto-measure box; a value of 1 shows ON.
        c.reg(245) = "1";
        // Records each progress value emitted; the read starts at 10 and leaves the progress at 0
        // when it is done.
        QSignalSpy progress(&s.kvx, &kvx::Converter::progressChanged);

        QVERIFY(kvx::ConverterInformation(s.kvx, s.node));

        const kvx::ConverterInfo& info = s.kvx.info();
        // Register 242 holds the rate divided by 100, as the send test below shows, so "1152"
        // becomes 115200 here.
        QCOMPARE(info.edt233Baudrate, QStringLiteral("115200"));
        QCOMPARE(info.edtAutoInterval, QStringLiteral("10"));
        QCOMPARE(info.edtCANSpeed, QStringLiteral("250"));
        QCOMPARE(info.cbbAutoMeasure, QStringLiteral("ON"));
        QCOMPARE(info.edtAutoMeasureInt, QStringLiteral("60"));
        // All 16 groups are listed, used or not.
        QCOMPARE(info.clbUseGroup.size(), 16);
        QCOMPARE(info.clbUseGroup[0], (kvx::UseGroupItem{"Group1[H] Normal Mode", true}));
        QCOMPARE(info.clbUseGroup[1], (kvx::UseGroupItem{"Group2[Not Used]", false}));
        QCOMPARE(info.clbUseGroup[2], (kvx::UseGroupItem{"Group3[T] Mode(07)", true}));
        QCOMPARE(info.clbUseGroup[5], (kvx::UseGroupItem{"Group6[V] Mode 2", true}));
        const QStringList heard = s.take();
        // Logger "11" gives table id B, so every read of this converter starts with
        // "#kvx_readB00", beginning with register 242.
        QCOMPARE(heard.first(), QStringLiteral("#kvx_readB00 242"));
        QVERIFY(heard.contains("#kvx_readB00 229") && heard.contains("#kvx_readB00 213"));
        QVERIFY(!heard.contains("#kvx_readB00 209")); // group 2 is not used: no mode read
        QCOMPARE(s.dialogs.messages, QStringList{"KVX 컨버터 정보 읽기 완료"});
        QCOMPARE(progress.first().first().toInt(), 10);
        QCOMPARE(s.kvx.progress(), 0);
    }

    // Only "1" and "0" set the box; any other value leaves it as it was, which here is empty.
    void theAutoMeasureBoxFollowsOnlyZeroAndOne_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        QTest::newRow("1 on") << "1"
                              << "ON";
        QTest::newRow("0 off") << "0"
                               << "OFF";
        QTest::newRow("2 leaves the box") << "2"
                                          << "";
    }
    void theAutoMeasureBoxFollowsOnlyZeroAndOne() {
        QFETCH(QString, value);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        s.converter().reg(245) = value;
        QVERIFY(kvx::TCP_ReadKVX_ConvInfo(s.kvx, s.node, false));
        QTEST(s.kvx.info().cbbAutoMeasure, "box");
    }

    // A register that never answers stops the read at once with one message, and values read
    // before it stay. The progress shows how far the read got: 50 at CAN speed, 80 at the
    // measurement interval, 90 at a group register. Only the measurement-interval failure uses the
    // English text.
    void aSilentRegisterEndsTheReadAndKeepsWhatWasFilled_data() {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("canSpeed");
        QTest::newRow("CAN speed") << "#kvx_read000 244"
                                   << "KVX 컨버터 정보를 읽을 수 가 없습니다." << 50 << "";
        QTest::newRow("measurement interval") << "#kvx_read000 246"
                                              << "KVX-Converter [read] Failed." << 80 << "250";
        QTest::newRow("a group register")
            << "#kvx_read000 230"
            << "KVX 컨버터 정보를 읽을 수 가 없습니다." << 90 << "250";
    }
    void aSilentRegisterEndsTheReadAndKeepsWhatWasFilled() {
        QFETCH(QString, silent);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        silence(s, silent);
        QVERIFY(!kvx::TCP_ReadKVX_ConvInfo(s.kvx, s.node, true));
        QCOMPARE(s.dialogs.messages.size(), 1);
        QTEST(s.dialogs.messages.last(), "message");
        QTEST(s.kvx.progress(), "progress");
        // Register 242 is read first, so the baud rate is filled in every row.
        QCOMPARE(s.kvx.info().edt233Baudrate, QStringLiteral("115200"));
        QTEST(s.kvx.info().edtCANSpeed, "canSpeed");
        // Nothing is sent after the silent line.
        QCOMPARE(s.take().last(), silent);
    }

    // A register that answers only the second time it is sent is still read: the line goes out
    // twice and its value is used.
    void aRegisterAnsweredOnlyAfterTheResendStillCounts() {
        SimulatedConverter s(0);
        QVERIFY(s.started);
        sim::Behaviour late;
        late.secondSendOnly = true;
        s.script().setFor(QStringLiteral("#kvx_read000 242"), late);
        QVERIFY(kvx::TCP_ReadKVX_ConvInfo(s.kvx, s.node, false));
        QCOMPARE(s.received.count(QStringLiteral("#kvx_read000 242")), 2);
        QCOMPARE(s.kvx.info().edt233Baudrate, QStringLiteral("115200"));
    }

    // Register 243 never answers. When status panel 2 changes while Time_Out is 3, the handler
    // calls Stop_flg, and the read must end as a failure with the interval still empty.
    void aStopEndsTheReadAsAFailure() {
        SimulatedConverter s(0);
        QVERIFY(s.started);
        silence(s, QStringLiteral("#kvx_read000 243"));
        QObject::connect(&s.rig.state, &app::RunState::statusChanged, [&](int panel) {
            if (panel == 2 && s.rig.state.exchange.Time_Out == 3) s.rig.state.Stop_flg();
        });
        QVERIFY(!kvx::TCP_ReadKVX_ConvInfo(s.kvx, s.node, true));
        QCOMPARE(s.dialogs.messages, QStringList{"KVX 컨버터 정보를 읽을 수 가 없습니다."});
        QCOMPARE(s.kvx.info().edtAutoInterval, QString());
    }

    // CallCMD holds a port. Default_Port itself is the slot 0 row and shows nothing, while
    // Default_Port + 9 names a slot with no modem connected. Either way both buttons return false
    // and nothing is sent.
    void theButtonsCheckTheSlotFirst_data() {
        QTest::addColumn<int>("slotOffset");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("slot 0: nothing") << 0 << QStringList{};
        QTest::newRow("not connected") << 9 << QStringList{"모뎀이 접속되어 있지 않습니다."};
    }
    void theButtonsCheckTheSlotFirst() {
        QFETCH(int, slotOffset);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        s.rig.state.nodes.DeviceInfo[s.node].ModemSet.CallCMD =
            QString::number(s.rig.state.clients.Default_Port + slotOffset);
        QVERIFY(!kvx::ConverterInformation(s.kvx, s.node));
        QVERIFY(!kvx::NXLCANPowerButton(s.kvx, s.node, true));
        QFETCH(QStringList, messages);
        // Each of the two buttons shows the message once; for slot 0 both lists are empty.
        QCOMPARE(s.dialogs.messages, messages + messages); // once per button
        QCOMPARE(s.take(), QStringList{});
    }

    // The power button switches, reads the state back with the bare "#Power" line, then saves with
    // "#configsave". The logger id "03" follows each command unchanged. The converter starts in
    // the opposite state so that the switch is visible.
    void powerSwitchesAsksTheStateAndSaves_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("done");
        QTest::newRow("on") << true << "Power On & NXL-CAN Parameter save complete.";
        QTest::newRow("off") << false << "Power Off & NXL-CAN Parameter save complete.";
    }
    void powerSwitchesAsksTheStateAndSaves() {
        QFETCH(bool, on);
        QFETCH(QString, done);
        SimulatedConverter s(0, QStringLiteral("03"));
        QVERIFY(s.started);
        s.converter().power = !on;
        QVERIFY(kvx::NXLCANPowerButton(s.kvx, s.node, on));
        QStringList heard = s.take();
        heard.removeDuplicates(); // a state read may go out twice: its resend comes early
        QCOMPARE(heard,
                 (QStringList{on ? "#Power03 on" : "#Power03 off", "#Power03", "#configsave03"}));
        QCOMPARE(s.converter().power, on);
        QCOMPARE(s.dialogs.messages, QStringList{done});
        // The done text also goes to status panel 3, with the progress at 100 and exchange.Result
        // set.
        QCOMPARE(s.rig.state.status(3), done);
        QCOMPARE(s.kvx.progress(), 100);
        QVERIFY(s.rig.state.exchange.Result);
    }

    // A silent state read stops the run before the save, so two distinct lines go out; a silent
    // save gives three. Each failure has its own message.
    void powerFailuresAreShown_data() {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("state not confirmed: no save") << "#Power00"
                                                      << "Power on - Failed" << 2;
        QTest::newRow("save not confirmed") << "#configsave"
                                            << "NXL-CAN Parameter save - Failed." << 3;
    }
    void powerFailuresAreShown() {
        QFETCH(QString, silent);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        sim::Behaviour quiet;
        quiet.silent = true;
        s.script().setFor(silent, quiet);
        // "#Power00" also prefixes the switch line; this more specific entry keeps the switch
        // answered, so only the state read is silent.
        s.script().setFor(QStringLiteral("#Power00 on"), {}); // the switch itself still works
        QVERIFY(!kvx::NXLCANPowerOn(s.kvx, s.node, true));
        QVERIFY(!s.rig.state.exchange.Result);
        QFETCH(QString, message);
        QCOMPARE(s.dialogs.messages, QStringList{message});
        QStringList heard = s.take();
        heard.removeDuplicates(); // resends
        QTEST(int(heard.size()), "lines");
    }

    // Values are checked before write mode is even entered. Register 242 takes a baud rate that is
    // a multiple of 100 and sends it divided by 100: 115200 goes out as 1152 and 9600 as 96, while
    // 115201 and 110 are refused. Register 243 refuses a negative number, 244 refuses 0, and 246
    // refuses 65536.
    void registerValuesAreCheckedBeforeAnythingIsSent_data() {
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("242 115200") << 242 << "115200"
                                    << "1152";
        QTest::newRow("242 9600") << 242 << "9600"
                                  << "96";
        QTest::newRow("242 not a rate") << 242 << "115201"
                                        << "";
        QTest::newRow("242 110 is no multiple of 100") << 242 << "110"
                                                       << "";
        QTest::newRow("242 not a number") << 242 << "abc"
                                          << "";
        QTest::newRow("243 10") << 243 << "10"
                                << "10";
        QTest::newRow("243 negative") << 243 << "-1"
                                      << "";
        QTest::newRow("244 250") << 244 << "250"
                                 << "250";
        QTest::newRow("244 zero") << 244 << "0"
                                  << "";
        QTest::newRow("246 past the range") << 246 << "65536"
                                            << "";
        // Text with a line break is refused, so a value cannot carry a second command line.
        QTest::newRow("246 with a second command line") << 246 << "1\r\n#kvx_write000 255 1"
                                                        << "";
    }
    void registerValuesAreCheckedBeforeAnythingIsSent() {
        QFETCH(int, reg);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        // Returns true only when a value was sent.
        QCOMPARE(kvx::KVXBusRegisterSend(s.kvx, s.node, reg, text), !sent.isEmpty());
        if (sent.isEmpty()) {
            QCOMPARE(s.take(), QStringList{});
            QCOMPARE(s.dialogs.messages.size(), 1);
            QVERIFY(s.dialogs.messages.first() != "OK");
            return;
        }
        // An accepted value goes out after the mode query and the password, and the converter then
        // holds it.
        QCOMPARE(s.take(), (QStringList{kModeRead, kPassword,
                                        QStringLiteral("#kvx_write000 %1 %2").arg(reg).arg(sent)}));
        QCOMPARE(s.dialogs.messages, QStringList{"OK"});
        QCOMPARE(s.converter().regValue(reg), sent);
    }

    // After one good send, the same register goes silent. The second press must not take the first
    // press's reply, so it fails with the read-failure text.
    void aSecondPressWaitsForItsOwnReply() {
        SimulatedConverter s(0);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXBusRegisterSend(s.kvx, s.node, 243, "10"));
        silence(s, QStringLiteral("#kvx_write000 243"));
        QVERIFY(!kvx::KVXBusRegisterSend(s.kvx, s.node, 243, "20"));
        QCOMPARE(s.dialogs.messages, (QStringList{"OK", "KVX-Converter [read] Failed."}));
    }

    // The converter refuses the writes themselves. Each send, including auto-measure on 245, shows
    // the write-mode error once. Register 244 uses 125 so that the value passes its own check.
    void refusedWritesShowWriteModeError_data() {
        QTest::addColumn<int>("reg");
        QTest::newRow("242") << 242;
        QTest::newRow("244") << 244;
        QTest::newRow("245") << 245;
    }
    void refusedWritesShowWriteModeError() {
        QFETCH(int, reg);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        s.converter().refuseWrites = true;
        const bool ok =
            reg == 245 ? kvx::KVXAutoMeasureSend(s.kvx, s.node, "ON")
                       : kvx::KVXBusRegisterSend(s.kvx, s.node, reg, reg == 242 ? "9600" : "125");
        QVERIFY(!ok);
        QCOMPARE(s.dialogs.messages, QStringList{"Write mode error"});
    }

    // Only the exact text "ON" sends 1; "OFF" and anything else, even a lowercase "on", send 0.
    void autoMeasureSendsOneOnlyForOn_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("line");
        QTest::newRow("ON") << "ON"
                            << "#kvx_write000 245 1";
        QTest::newRow("OFF") << "OFF"
                             << "#kvx_write000 245 0";
        QTest::newRow("anything else") << "on"
                                       << "#kvx_write000 245 0";
    }
    void autoMeasureSendsOneOnlyForOn() {
        QFETCH(QString, box);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        s.converter().writeMode = true;
        QVERIFY(kvx::KVXAutoMeasureSend(s.kvx, s.node, box));
        // The register write is the last line heard.
        QTEST(s.take().last(), "line");
        QCOMPARE(s.dialogs.messages, QStringList{"OK"});
    }
};

QTEST_GUILESS_MAIN(tst_ConverterBus)
#include "tst_converterbus.moc"
