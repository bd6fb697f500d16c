// Group apply over an ID range, the check set of table rows and the program lines, against the
// simulated converter over loopback.
#include "kvx/ConverterCheckSet.h"
#include "kvx/ConverterGroupApply.h"
#include "kvx/ConverterProgLines.h"
#include "kvx/SensorScan.h"
#include "support/SimulatedConverter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using kvx::GroupApplyRequest;
using kvx::SensorTable;
using test::SimulatedConverter;

// Lets QTest store GroupApplyRequest in data columns and QFETCH read it back through QVariant.
Q_DECLARE_METATYPE(GroupApplyRequest)

namespace {
// The mode query for logger "00". The group tests start the converter in write mode, so no
// password line follows it.
const QString kModeRead = QStringLiteral("#kvx_Read000 254");

// Builds a request with only the ID texts set. Every other field keeps its default, and the first
// data row shows those defaults applying group 1, type 1, length 1000 and option 1.
GroupApplyRequest range(const QString& start, const QString& end) {
    GroupApplyRequest r;
    r.startText = start;
    r.endText = end;
    return r;
}
// Turns the four steps on or off; offset and tunnel stay as given.
GroupApplyRequest only(GroupApplyRequest r, bool group, bool type, bool length, bool option) {
    r.group = group;
    r.type = type;
    r.length = length;
    r.option = option;
    return r;
}
void silence(SimulatedConverter& s, const QString& prefix) {
    sim::Behaviour b;
    b.silent = true;
    s.script().setFor(prefix, b);
}
} // namespace

class tst_ConverterGroup : public QObject {
    Q_OBJECT
private slots:
    // Per-group registers 224+g-1 and 208+g-1 go to converter 000. Per-sensor registers go to each
    // sensor id in hex: 1 for group, 2 for type, 3 for length, and 4 and 5 for initial values.
    // Each step covers the whole range before the next starts.
    void applyWritesTheRangeInOrder_data() {
        QTest::addColumn<GroupApplyRequest>("request");
        QTest::addColumn<QStringList>("lines");
        const GroupApplyRequest two = range("01 (1)", "02 (2)");
        QTest::newRow("group, type, length and option")
            << two
            << QStringList{kModeRead,           "#kvx_write000 224 1",  "#kvx_write001 2 1",
                           "#kvx_write002 2 1", "#kvx_write000 208 1",  "#kvx_write001 1 1",
                           "#kvx_write002 1 1", "#kvx_write001 3 1000", "#kvx_write002 3 1000"};
        GroupApplyRequest lengths = only(range("0A (10)", "0C (12)"), false, false, true, false);
        lengths.lengthText = "500";
        QTest::newRow("only the joint length")
            << lengths
            << QStringList{kModeRead, "#kvx_write00A 3 500", "#kvx_write00B 3 500",
                           "#kvx_write00C 3 500"};
        GroupApplyRequest endFix = only(range("01 (1)", "01 (1)"), false, false, false, true);
        endFix.groupText = "16";
        endFix.optionText = "End Fix";
        // Group 16 uses register 208+15 = 223. End Fix is written as 2, and no sensor line
        // follows.
        QTest::newRow("End Fix of group 16")
            << endFix << QStringList{kModeRead, "#kvx_write000 223 2"};
        GroupApplyRequest offsets = only(range("01 (1)", "02 (2)"), false, false, false, false);
        offsets.offset = true;
        // Registers 16 and 17 of each sensor are read and written to 4 and 5 with at most three
        // decimals, so "-0.50" becomes -0.5.
        QTest::newRow("initial values from registers 16 and 17")
            << offsets
            << QStringList{kModeRead,
                           "#kvx_read001 16",
                           "#kvx_write001 4 1.235",
                           "#kvx_read001 17",
                           "#kvx_write001 5 -0.5",
                           "#kvx_read002 16",
                           "#kvx_write002 4 2.235",
                           "#kvx_read002 17",
                           "#kvx_write002 5 -1"};
        GroupApplyRequest tunnel = range("01 (1)", "01 (1)");
        tunnel.typeText = "KVX-Tunnel";
        tunnel.groupText = "2";
        tunnel.tunnel = true;
        // The tunnel type writes 3 for group 2 (register 225) and for each sensor. After the
        // length, the pitch angle is read and the type register is written again from it.
        QTest::newRow("tunnel with orientation")
            << tunnel << QStringList{kModeRead,           "#kvx_write000 225 3",
                                     "#kvx_write001 2 3", "#kvx_write000 209 1",
                                     "#kvx_write001 1 2", "#kvx_write001 3 1000",
                                     "#C001 KVX_PA 0S;",  "#kvx_write001 2 3"};
    }
    void applyWritesTheRangeInOrder() {
        QFETCH(GroupApplyRequest, request);
        SimulatedConverter s(12);
        QVERIFY(s.started);
        s.converter().writeMode = true;
        // Gives sensor 1 a negative reading with a trailing zero for the offset row. Progress must
        // stay within 0..100 and end at 100.
        s.converter().sensor(1).reading17 = "-0.50";
        QSignalSpy progress(&s.kvx, &kvx::Converter::progressChanged);
        QVERIFY(kvx::KVXGroupApply(s.kvx, s.node, request));
        QTEST(s.take(), "lines");
        QCOMPARE(s.dialogs.messages, QStringList{"그룹셋팅 완료"});
        for (const QList<QVariant>& p : progress)
            QVERIFY(p.first().toInt() >= 0 && p.first().toInt() <= 100);
        QCOMPARE(progress.last().first().toInt(), 100);
    }

    // Only the length step is chosen, yet steps that are not chosen still move the bar, as the
    // first value of 25 shows.
    void theLengthOnlyRunShowsAQuarterAfterTheGroupStep() {
        SimulatedConverter s(12);
        QVERIFY(s.started);
        s.converter().writeMode = true;
        QSignalSpy progress(&s.kvx, &kvx::Converter::progressChanged);
        QVERIFY(kvx::KVXGroupApply(s.kvx, s.node,
                                   only(range("0A (10)", "0C (12)"), false, false, true, false)));
        QList<int> bar;
        for (const QList<QVariant>& p : progress)
            bar << p.first().toInt();
        QCOMPARE(bar, (QList<int>{25, 50, 100})); // 125 after the length step shows a full bar
    }

    // 90 and -100 give vertical (4), while -45, 60, 120 and 135 give horizontal (3).
    void tunnelOrientationFollowsThePitchAngle_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("write");
        QTest::newRow("-45 horizontal") << -45.0 << "#kvx_write001 2 3";
        QTest::newRow("60 horizontal") << 60.0 << "#kvx_write001 2 3";
        QTest::newRow("90 vertical") << 90.0 << "#kvx_write001 2 4";
        QTest::newRow("120 horizontal") << 120.0 << "#kvx_write001 2 3";
        QTest::newRow("135 horizontal") << 135.0 << "#kvx_write001 2 3";
        QTest::newRow("-100 vertical") << -100.0 << "#kvx_write001 2 4";
    }
    void tunnelOrientationFollowsThePitchAngle() {
        QFETCH(double, angle);
        SimulatedConverter s(1);
        QVERIFY(s.started);
        s.converter().writeMode = true;
        s.converter().sensor(1).angle = angle;
        GroupApplyRequest r = only(range("01 (1)", "01 (1)"), false, false, false, false);
        r.typeText = "KVX-Tunnel";
        r.tunnel = true;
        QVERIFY(kvx::KVXGroupApply(s.kvx, s.node, r));
        QFETCH(QString, write);
        // With all four steps off, only the pitch read and the orientation write follow the mode
        // query.
        QCOMPARE(s.take(), (QStringList{kModeRead, "#C001 KVX_PA 0S;", write}));
        // The converter stores the type as two digits, so a written 3 is held as "03".
        QCOMPARE(s.converter().sensor(1).regs[2], write.right(1).rightJustified(2, '0'));
    }

    // IDs must be picked as "hex (dec)" from 01..FF, since 00 is the converter itself. A range
    // that ends below its start counts zero sensors. Groups run 1..16: group 19 would address
    // 224+18 = 242, the bus rate register. The length must be a number above 0, type and option
    // must come from their lists, and the orientation needs the tunnel type.
    void panelValuesAreCheckedBeforeAnythingIsSent_data() {
        QTest::addColumn<GroupApplyRequest>("request");
        QTest::addColumn<QString>("message");
        const GroupApplyRequest ok = range("0A (10)", "0C (12)");
        QTest::newRow("no ID chosen")
            << range("Hex(Dec)", "0C (12)") << "시작 ID와 끝 ID를 01 ~ FF 목록에서 고르세요.";
        QTest::newRow("an ID text without bracket")
            << range("0A", "0C (12)") << "시작 ID와 끝 ID를 01 ~ FF 목록에서 고르세요.";
        QTest::newRow("the converter itself")
            << range("00 (0)", "0C (12)") << "시작 ID와 끝 ID를 01 ~ FF 목록에서 고르세요.";
        QTest::newRow("end one below start") << range("0A (10)", "09 (9)") << "센서수량이 0입니다.";
        QTest::newRow("reversed range") << range("0C (12)", "01 (1)") << "센서수량이 0입니다.";
        GroupApplyRequest g19 = ok;
        g19.groupText = "19";
        QTest::newRow("group 19 would write register 242")
            << g19 << "그룹은 1 ~ 16 중 하나여야 합니다.";
        GroupApplyRequest g0 = ok;
        g0.groupText = "abc";
        QTest::newRow("group not a number") << g0 << "그룹은 1 ~ 16 중 하나여야 합니다.";
        GroupApplyRequest len = ok;
        len.lengthText = "abc";
        QTest::newRow("length not a number") << len << "관절길이(mm)를 입력하세요.";
        GroupApplyRequest len0 = ok;
        len0.lengthText = "0";
        QTest::newRow("length 0 left from Other") << len0 << "관절길이(mm)를 입력하세요.";
        GroupApplyRequest type = ok;
        type.typeText = "KVX-X";
        QTest::newRow("typed type") << type << "타입을 목록에서 고르세요.";
        GroupApplyRequest option = ok;
        option.optionText = "Other";
        QTest::newRow("typed option") << option << "Option을 목록에서 고르세요.";
        GroupApplyRequest tunnel = ok;
        tunnel.tunnel = true;
        QTest::newRow("orientation without tunnel type") << tunnel << "Check \"Type\"";
    }
    // A refused request sends nothing and shows exactly one message.
    void panelValuesAreCheckedBeforeAnythingIsSent() {
        QFETCH(GroupApplyRequest, request);
        SimulatedConverter s(12);
        QVERIFY(s.started);
        QVERIFY(!kvx::KVXGroupApply(s.kvx, s.node, request));
        QCOMPARE(s.take(), QStringList{});
        QFETCH(QString, message);
        QCOMPARE(s.dialogs.messages, QStringList{message});
    }

    // Fault 0: the password is refused, so it is the last line. Fault 1: sensor 2's type write
    // gets no answer. Fault 2: every write is refused, the error is shown once, and the run stops
    // at the first initial value. Fault 3: register 16 reads as "n/a", so the run stops after that
    // read. No fault may end with the done message.
    void applyFailuresAreNeverReportedAsDone_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("write mode refused")
            << 0 << QStringList{" Fail - Group Setup"} << "#kvx_write000 255 271802618";
        QTest::newRow("a sensor silent")
            << 1 << QStringList{"Fail - KVX  mode setting"} << "#kvx_write002 2 1";
        QTest::newRow("every write refused: shown once, a refused initial value ends the run")
            << 2 << QStringList{"Write mode error"} << "#kvx_write001 4 1.235";
        QTest::newRow("a reading that is no number")
            << 3 << QStringList{"Fail - KVX Offset setting"} << "#kvx_read001 16";
    }
    void applyFailuresAreNeverReportedAsDone() {
        QFETCH(int, fault);
        SimulatedConverter s(2);
        QVERIFY(s.started);
        // Only fault 0 starts in read mode, so only it needs the password.
        s.converter().writeMode = fault != 0;
        s.converter().refusePassword = fault == 0;
        s.converter().refuseWrites = fault == 2;
        if (fault == 1) silence(s, QStringLiteral("#kvx_write002 2"));
        if (fault == 3) s.converter().sensor(1).reading16 = "n/a";
        GroupApplyRequest r = range("01 (1)", "02 (2)");
        r.offset = true;
        QVERIFY(!kvx::KVXGroupApply(s.kvx, s.node, r));
        QTEST(s.dialogs.messages, "messages");
        QTEST(s.take().last(), "lastLine");
    }

    // Rounds to three decimals and drops trailing zeros; -0.0001 rounds to zero and shows as "0"
    // with no sign.
    void initialValuesKeepThreeDecimalsAtMost_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.23456") << 1.23456 << "1.235";
        QTest::newRow("2.50") << 2.50 << "2.5";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("tiny negative") << -0.0001 << "0";
    }
    void initialValuesKeepThreeDecimalsAtMost() {
        QFETCH(double, value);
        QTEST(kvx::formatInitValue(value), "text");
    }

    // The scan fills the table from the converter. Type "07" is unknown and leaves sensor 3's type
    // cell unread, so no register 2 write is sent for it. Each checked row sends group, type and
    // length, then 0.0 for registers 4..7, and no mode query is sent.
    void checkSetSendsTheCheckedRowsAndSkipsUnreadCells() {
        SimulatedConverter s(3);
        QVERIFY(s.started);
        s.converter().sensor(3).regs[2] = "07"; // unknown type: unread
        s.converter().sensor(2).regs[2] = "00";
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        SensorTable& t = s.kvx.table();
        // Row 0's group cell is edited to 2, so sensor 1 gets group 2.
        QVERIFY(t.setData(t.index(0, SensorTable::ColGroup), "2"));
        for (int row : {0, 1, 2})
            t.setSelected(row, true);
        // Drops the scan lines and messages so that only the check set's output is compared.
        s.take();
        s.dialogs.messages.clear();
        // Answers Yes to the confirmation question.
        s.dialogs.answers.enqueue(true);
        s.converter().writeMode = true;
        QVERIFY(kvx::KVXCheckSet(s.kvx, s.node));
        QStringList expected{"#kvx_write001 1 2", "#kvx_write001 2 1", "#kvx_write001 3 1000"};
        for (int r = 4; r <= 7; ++r)
            expected << QStringLiteral("#kvx_write001 %1 0.0").arg(r);
        expected << "#kvx_write002 1 1"
                 << "#kvx_write002 2 0"
                 << "#kvx_write002 3 1000";
        for (int r = 4; r <= 7; ++r)
            expected << QStringLiteral("#kvx_write002 %1 0.0").arg(r);
        expected << "#kvx_write003 1 1"
                 << "#kvx_write003 3 1000"; // no type: never read
        for (int r = 4; r <= 7; ++r)
            expected << QStringLiteral("#kvx_write003 %1 0.0").arg(r);
        QCOMPARE(s.take(), expected);
        QCOMPARE(s.dialogs.questions.last(),
                 QStringLiteral("체크된 센서의 설정값을 전송하시겠습니까?\r\n"));
        QCOMPARE(s.dialogs.messages, QStringList{"센서 설정값 전송 완료"});
        QCOMPARE(s.kvx.progress(), 100);
    }

    // A cell that is not a number stops the run before any line is sent, even for the good row 1.
    // The message names row 2 and the Length column.
    void checkSetRefusesABadCellBeforeSending() {
        SimulatedConverter s(2);
        QVERIFY(s.started);
        s.converter().sensor(2).regs[3] = "abc";
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        s.kvx.table().setAllSelected(true);
        s.take();
        s.dialogs.messages.clear();
        s.dialogs.answers.enqueue(true);
        QVERIFY(!kvx::KVXCheckSet(s.kvx, s.node));
        QCOMPARE(s.take(), QStringList{});
        QCOMPARE(s.dialogs.messages, QStringList{"센서 설정값이 올바르지 않습니다: 2행 Length"});
    }

    // Without write mode the converter refuses each write. Registers 1..3 still go out, the
    // refused initial value ends the run, and the error is shown once instead of the sent message.
    void checkSetInReadModeIsRefusedAndNotReportedAsSent() {
        SimulatedConverter s(1);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        s.kvx.table().setSelected(0, true);
        s.take();
        s.dialogs.messages.clear();
        s.dialogs.answers.enqueue(true);
        QVERIFY(!kvx::KVXCheckSet(s.kvx, s.node));
        // Writes 1..3 go on after a refusal; a refused initial value ends the run.
        QCOMPARE(s.take(), (QStringList{"#kvx_write001 1 1", "#kvx_write001 2 1",
                                        "#kvx_write001 3 1000", "#kvx_write001 4 0.0"}));
        QCOMPARE(s.dialogs.messages, QStringList{"Write mode error"});
    }

    // No answer is queued, so the question is answered No and nothing is sent.
    void checkSetAsksFirst() {
        SimulatedConverter s(1);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        s.kvx.table().setSelected(0, true);
        s.take();
        QVERIFY(!kvx::KVXCheckSet(s.kvx, s.node)); // answered No
        QCOMPARE(s.take(), QStringList{});
    }

    // Group 1 holds sensors 1 and 2 and group 2 is not used, so only C001 and C002 get lines.
    // Normal mode in mm reads pd, and Mode 2 with two axes reads pld and rld. A tunnel reads pa in
    // degrees, and pd plus rd in mm. The te lines and the shared tail follow.
    void programLinesReadTheGroupsInUse_data() {
        QTest::addColumn<bool>("twoAxes");
        QTest::addColumn<bool>("mm");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("lines");
        const QStringList tail{"#C002 kvx_te 0s;", "#C002 kvx_pv 0s;", "INT 60M;", "END"};
        QTest::newRow("normal, mm, one axis")
            << false << true << "Group1[H] Normal Mode"
            << QStringList{"#C001 kvx_pd 0s;", "#C002 kvx_pd 0s;", "#C001 kvx_te 0s;",
                           "#C002 kvx_te 0s;"} +
                   tail;
        QTest::newRow("mode 2, mm, two axes")
            << true << true << "Group1[V] Mode 2"
            << QStringList{"#C001 kvx_pld 0s;", "#C002 kvx_pld 0s;", "#C001 kvx_rld 0s;",
                           "#C002 kvx_rld 0s;", "#C001 kvx_te 0s;",  "#C002 kvx_te 0s;"} +
                   tail;
        QTest::newRow("tunnel in degrees: no second axis")
            << false << false << "Group1[T] Normal Mode"
            << QStringList{"#C001 kvx_pa 0s;", "#C002 kvx_pa 0s;", "#C001 kvx_te 0s;",
                           "#C002 kvx_te 0s;"} +
                   tail;
        QTest::newRow("tunnel in mm reads the roll too")
            << false << true << "Group1[T] Normal Mode"
            << QStringList{"#C001 kvx_pd 0s;", "#C002 kvx_pd 0s;", "#C001 kvx_rd 0s;",
                           "#C002 kvx_rd 0s;", "#C001 kvx_te 0s;", "#C002 kvx_te 0s;"} +
                   tail;
        // Mode 3 writes no per-sensor group lines, only four tail lines.
        QTest::newRow("mode 3 writes no group lines")
            << false << true << "Group1[H] Mode 3"
            << QStringList{"#C0 kvx_te 0s;", "#C0 kvx_pv 0s;", "INT 60M;", "END"};
    }
    void programLinesReadTheGroupsInUse() {
        QFETCH(bool, twoAxes);
        QFETCH(bool, mm);
        QFETCH(QString, item);
        // Sensors 1..3 sit in rows 0..2; register 1 puts rows 0 and 1 in group 1 and row 2 in
        // group 2.
        SensorTable t;
        t.setSensor(0, 1);
        t.setSensor(1, 2);
        t.setSensor(2, 3);
        t.setRegister(0, 1, "1");
        t.setRegister(1, 1, "1");
        t.setRegister(2, 1, "2");
        const QList<kvx::UseGroupItem> groups{{item, true}, {"Group2[Not Used]", false}};
        const kvx::ProgLines p = kvx::KVXProgLines("0", groups, t, twoAxes, mm);
        QVERIFY(p.problem.isEmpty());
        QTEST(p.lines, "lines");
    }

    // With no group in use the problem is "No Group"; with a used group but an empty table it is
    // "No Sensor".
    void programLinesNeedAGroupAndASensor() {
        SensorTable t;
        QCOMPARE(kvx::KVXProgLines("0", {{"Group1[Not Used]", false}}, t, false, true).problem,
                 QStringLiteral("No Group"));
        QCOMPARE(kvx::KVXProgLines("0", {{"Group1[H] Normal Mode", true}}, t, false, true).problem,
                 QStringLiteral("No Sensor"));
    }
};

// Builds main() on a QCoreApplication; the moc include after it is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_ConverterGroup)
#include "tst_convertergroup.moc"
