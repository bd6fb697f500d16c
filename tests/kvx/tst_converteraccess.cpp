// Addressing, reply reading, password masking and the write/read mode switch of the KVX converter,
// against the simulated converter behind an NXL-CAN logger over loopback.
#include "kvx/ConverterAccess.h"
#include "kvx/ConverterLines.h"
#include "kvx/ConverterSettings.h"
#include "kvx/SensorScan.h"
#include "support/SimulatedConverter.h"

#include <QtTest>

using namespace lgx;
using test::SimulatedConverter;

namespace {
// The mode query fKVXWriteMode sends first for logger "00": a read of register 254 with a capital
// R, table id 0 and converter id 00. The read-mode switch below sends a lowercase "#kvx_read"
// query instead.
const QString kModeRead = QStringLiteral("#kvx_Read000 254");
// The password write to register 255; 271802618 is the value ConverterSettings::password() falls
// back to when no password is set, as the settings test shows.
const QString kPassword = QStringLiteral("#kvx_write000 255 271802618");
// Expected dialog text whenever write mode is not granted, both for a refused password and for a
// converter that stays silent.
const QString kPwError = QStringLiteral("쓰기모드[PW] 설정 에러");

// Scenarios that prepare() applies to the simulated converter; the data rows store them as int so
// they fit an int column.
enum Setup { Plain, InWriteMode, RefusedPassword, Silent, Echo, SecondSend };

// Changes the simulator before the call under test; Plain hits the default branch and leaves it as
// built.
void prepare(SimulatedConverter& s, int setup) {
    switch (setup) {
    case InWriteMode:
        // The converter already reports write mode, so no password needs to be sent.
        s.converter().writeMode = true;
        break;
    case RefusedPassword:
        // The converter rejects the password write, so write mode must be reported as failed.
        s.converter().refusePassword = true;
        break;
    case Silent:
        // Every line starting with "#kvx" goes unanswered, including the first mode query.
        s.behave(QStringLiteral("#kvx"), [](sim::Behaviour& b) { b.silent = true; });
        break;
    case Echo:
        // Lines come back as echoes, so the code under test has to tell the echoed command from
        // the bracketed reply.
        s.script().global().echo = true;
        break;
    case SecondSend:
        s.behave(QStringLiteral("#kvx"), [](sim::Behaviour& b) { b.secondSendOnly = true; });
        break;
    default:
        break;
    }
}
} // namespace

class tst_ConverterAccess : public QObject {
    Q_OBJECT
private slots:
    // The Table rule writes ids 0..15 as one hex digit and keeps any other text as it is. The
    // Number rule turns the id into the hex of its decimal value. For "10" both give A.
    void hexIdRulesGiveTheLinesTheConverterHears_data() {
        QTest::addColumn<QString>("logId");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("number");
        QTest::newRow("00") << "00"
                            << "0"
                            << "0";
        QTest::newRow("09") << "09"
                            << "9"
                            << "9";
        QTest::newRow("10") << "10"
                            << "A"
                            << "A";
        QTest::newRow("15") << "15"
                            << "F"
                            << "F";
        // 16 is past F, so Table keeps "16", while Number writes 16 as hex 10.
        QTest::newRow("16: table keeps the text, number is hexadecimal") << "16"
                                                                         << "16"
                                                                         << "10";
        // "ab" has no decimal value, so Number reads it as 99, which is hex 63.
        QTest::newRow("not a number reads as 99") << "ab"
                                                  << "ab"
                                                  << "63";
    }
    // Checks both rules directly, then that the converter hears them. Write mode uses the Table
    // form before converter id 00, and the sensor scan uses the Number form before sensor id 01.
    // For logId "16" the mode query is "#kvx_Read1600 254" and the first sensor read is
    // "#kvx_read1001 1".
    void hexIdRulesGiveTheLinesTheConverterHears() {
        QFETCH(QString, logId);
        QFETCH(QString, table);
        QFETCH(QString, number);
        QCOMPARE(kvx::loggerHexId(logId, kvx::HexRule::Table), table);
        QCOMPARE(kvx::loggerHexId(logId, kvx::HexRule::Number), number);

        SimulatedConverter s(1, logId);
        QVERIFY(s.started);
        QVERIFY(kvx::fKVXWriteMode(s.kvx, s.node, true));
        QCOMPARE(s.take(), (QStringList{"#kvx_Read" + table + "00 254",
                                        "#kvx_write" + table + "00 255 271802618"}));
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        const QStringList heard = s.take();
        // The scan opens with "#scan" and the logger id as typed, not in either hex form.
        QCOMPARE(heard.first(), "#scan" + logId);
        QCOMPARE(heard.mid(1, 2),
                 (QStringList{"#kvx_read" + number + "01 1", "#kvx_read" + number + "01 2"}));
    }

    // A reply is read from its first '['. The number inside names the register, the text after "]
    // " is the value, and the mode character is the first character of that value. Leading blanks
    // are skipped, a line without a bracket is taken as an echo, and "[254]" with nothing after it
    // has neither value nor mode.
    void repliesAreReadAfterTheirFirstBracket_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("isReplyOf242");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::newRow("register reply") << "[242] 1152" << true << "1152"
                                        << "1";
        QTest::newRow("refusal") << "[242] Comerr" << true << "Comerr"
                                 << "C";
        QTest::newRow("the echo of the command is no reply") << "#kvx_read000 242" << false << ""
                                                             << "";
        QTest::newRow("an echo after blanks is no reply either")
            << " \t#kvx_read000 242" << false << ""
            << "";
        QTest::newRow("a reply after blanks") << "  [242] 9600" << true << "9600"
                                              << "9";
        // Value and mode are read whatever the register; only the reply test checks the number.
        QTest::newRow("another register") << "[243] 10" << false << "10"
                                          << "1";
        // Here 242 comes after the bracket and is a value, so the line is a reply of register 2,
        // not of 242.
        QTest::newRow("242 only in the value") << "[2] 242" << false << "242"
                                               << "2";
        QTest::newRow("bracket at the end") << "[254]" << false << ""
                                            << "";
    }
    void repliesAreReadAfterTheirFirstBracket() {
        QFETCH(QString, line);
        QTEST(kvx::isRegisterReply(line, 242), "isReplyOf242");
        QTEST(kvx::replyValue(line), "value");
        // An empty optional becomes an empty string so it compares against the "mode" column.
        const std::optional<QChar> mode = kvx::modeChar(line);
        QTEST(mode ? QString(*mode) : QString(), "mode");
    }

    // Three masks apply: the configured password anywhere in a line, any value written to register
    // 255, and the value of a 255 reply. Each character becomes one '*', so "12345" shows as
    // "*****". A "Comerr" refusal and other registers are left as they are.
    void thePasswordIsMaskedWhereverALineIsShown_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("password line") << kPassword << "#kvx_write000 255 *********";
        QTest::newRow("its reply") << "[255] 271802618"
                                   << "[255] *********";
        QTest::newRow("another value written to 255") << "#kvx_writeB00 255 12345"
                                                      << "#kvx_writeB00 255 *****";
        QTest::newRow("a refusal stays") << "[255] Comerr"
                                         << "[255] Comerr";
        QTest::newRow("other registers stay") << "#kvx_write000 242 1152"
                                              << "#kvx_write000 242 1152";
        QTest::newRow("the password anywhere") << "typed 271802618 here"
                                               << "typed ********* here";
        // A read of 255 gets no value mask of its own; only the password text in it is hidden.
        QTest::newRow("a read of register 255 masks the password only")
            << "#kvx_read000 255 271802618"
            << "#kvx_read000 255 *********";
        // Both rules act in one line: the leading password is masked, and the "12" answer of
        // register 255 becomes "**".
        QTest::newRow("a reply of 255 after the password") << "271802618[255] 12"
                                                           << "*********[255] **";
    }
    void thePasswordIsMaskedWhereverALineIsShown() {
        QFETCH(QString, line);
        QTEST(kvx::maskSecrets(line), "shown");
    }

    // The password comes from a WritePassword key in the settings file beside the program. Once
    // loaded, it drives both the mask and the line that write mode sends.
    void thePasswordIsOneSettingReadBesideTheProgram() {
        test::ProgramFolderFixture home;
        QVERIFY(home.write(kvx::ConverterSettings::fileName(),
                           "[Converter]\nWritePassword=555000111\n"));
        kvx::ConverterSettings::load();
        QCOMPARE(kvx::ConverterSettings::password(), QStringLiteral("555000111"));
        QCOMPARE(kvx::maskSecrets("#kvx_write000 255 555000111"),
                 QStringLiteral("#kvx_write000 255 *********"));
        {
            SimulatedConverter s(0);
            QVERIFY(s.started);
            // The simulated converter is given the same password so that it grants write mode.
            s.converter().password = QStringLiteral("555000111");
            QVERIFY(kvx::fKVXWriteMode(s.kvx, s.node, true));
            QCOMPARE(s.take().last(), QStringLiteral("#kvx_write000 255 555000111"));
        }
        // The settings are reached through static calls and so outlive this test. An empty value
        // brings back the default that the other tests expect in their lines.
        kvx::ConverterSettings::setPassword({});
        QCOMPARE(kvx::ConverterSettings::password(), QStringLiteral("271802618"));
    }

    // Write mode is entered only as far as the converter allows. The mode query comes first, and
    // the password follows only when the reply shows read mode. After a silent query no password
    // is sent at all.
    void enteringWriteModeFollowsTheConverter_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("granted after the password")
            << int(Plain) << true << QStringList{kModeRead, kPassword} << QStringList{};
        QTest::newRow("already in write mode: no password")
            << int(InWriteMode) << true << QStringList{kModeRead} << QStringList{};
        QTest::newRow("refused password")
            << int(RefusedPassword) << false << QStringList{kModeRead, kPassword}
            << QStringList{kPwError};
        QTest::newRow("silence") << int(Silent) << false << QStringList{kModeRead}
                                 << QStringList{kPwError};
        QTest::newRow("echoed lines are not taken for replies")
            << int(Echo) << true << QStringList{kModeRead, kPassword} << QStringList{};
    }
    // The return value, the per-slot flag in kvx, the lines heard, the dialogs and the simulated
    // converter's own flag must all agree with the expected result.
    void enteringWriteModeFollowsTheConverter() {
        QFETCH(int, setup);
        QFETCH(bool, result);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        prepare(s, setup);
        QCOMPARE(kvx::fKVXWriteMode(s.kvx, s.node, true), result);
        QCOMPARE(s.kvx.writeMode(s.slot), result);
        QTEST(s.take(), "lines");
        QTEST(s.dialogs.messages, "messages");
        QCOMPARE(s.converter().writeMode, result);
    }

    // The read-mode switch queries register 254 with a lowercase "read". It sends "#kvx_write000
    // 254" only when the converter is in write mode. Success is shown only after a reply, and
    // silence gets its own failure text.
    void returningToReadModeIsReportedOnlyWhenConfirmed_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        const QString read = QStringLiteral("#kvx_read000 254");
        QTest::newRow("from write mode")
            << int(InWriteMode) << true << QStringList{read, "#kvx_write000 254"}
            << QStringList{"읽기모드 설정완료"};
        QTest::newRow("already in read mode")
            << int(Plain) << true << QStringList{read} << QStringList{"읽기모드 설정완료"};
        QTest::newRow("silence is a failure, never read mode set")
            << int(Silent) << false << QStringList{read} << QStringList{"쓰기모드 설정 실패"};
        // The converter starts in read mode here, so the echoed query is ignored and the real
        // reply ends the run without a switch.
        QTest::newRow("echo") << int(Echo) << true << QStringList{read}
                              << QStringList{"읽기모드 설정완료"};
    }
    void returningToReadModeIsReportedOnlyWhenConfirmed() {
        QFETCH(int, setup);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        prepare(s, setup);
        // The slot is marked as write mode before the call, so the checks below show that
        // fKVXReadMode clears that mark in every row, silence included.
        s.kvx.setWriteMode(s.slot, true);
        QTEST(kvx::fKVXReadMode(s.kvx, s.node, true), "result");
        QTEST(s.take(), "lines");
        QTEST(s.dialogs.messages, "messages");
        QVERIFY(!s.kvx.writeMode(s.slot));
        // In the silent row the converter never left read mode, so its flag is false there too.
        QVERIFY(!s.converter().writeMode);
    }

    // Write mode is recorded per slot: entering it through logger A must not let a clear on logger
    // B skip B's own mode query and password.
    void writeModeIsKeptPerLogger() {
        const int nodeB = 2, slotB = 6;
        SimulatedConverter a(1, QStringLiteral("00"), 1, 5, false);
        // Logger B (node 2, slot 6, id "01") is added to the rig before start is called.
        a.rig.addLogger(nodeB, slotB, QStringLiteral("01"));
        QVERIFY(a.start());
        // A second NXL-CAN logger on the same server.
        test::SimulatedLogger second(QStringLiteral("01"));
        // The reference to B's converter is taken before the handler is moved into the device,
        // since the unique_ptr is empty after the move.
        auto handler = std::make_unique<sim::KvxConverterCommands>(1);
        sim::KvxConverter& other = handler->converter();
        second.session.device().addHandler(std::move(handler));
        QStringList heardByB;
        // Collects every line logger B receives, to see what the clear sends there.
        QObject::connect(&second.modem, &sim::ModemLink::lineReceived,
                         [&](const QString& l) { heardByB << l; });
        QVERIFY(a.dialIn(second, slotB));

        QVERIFY(kvx::fKVXWriteMode(a.kvx, a.node, false));
        QVERIFY(a.kvx.writeMode(a.slot));
        // Slot 6 is still in read mode after A's switch.
        QVERIFY(!a.kvx.writeMode(slotB));
        // The clear on logger B enters B's write mode first instead of trusting A's.
        a.kvx.table().setSensor(0, 1);
        a.kvx.table().setSelected(0, true);
        // Logger id "01" gives table id 1, so B's mode query and password carry "100", and the
        // clear writes 0 to register 1 of sensor 01.
        QVERIFY(kvx::fSettingClear(a.kvx, nodeB, 1, QStringLiteral("01")));
        QCOMPARE(heardByB.mid(0, 3), (QStringList{"#kvx_Read100 254", "#kvx_write100 255 271802618",
                                                  "#kvx_write101 1 0"}));
        QVERIFY(other.writeMode);
        QCOMPARE(a.dialogs.messages, QStringList{"KVX 센서 설정 지우기 완료"});
    }
};

// Builds main() on a QCoreApplication, since these tests need no widgets. The moc include after it
// is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_ConverterAccess)
#include "tst_converteraccess.moc"
