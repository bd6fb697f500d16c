// The bus scan, the sensor table and the table's reset and save buttons against the simulated
// converter over loopback.
#include "kvx/ScanParser.h"
#include "kvx/SensorScan.h"
#include "support/SimulatedConverter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using kvx::SensorTable;
using test::SimulatedConverter;

namespace {
// Scripts the simulated converter to give no answer to commands matched by prefix, so the step
// that sends them gets no reply.
void silence(SimulatedConverter& s, const QString& prefix) {
    sim::Behaviour b;
    b.silent = true;
    s.script().setFor(prefix, b);
}

// The hex ID text of each filled row, in row order, for comparing whole tables at once.
QStringList rowIds(const SensorTable& t) {
    QStringList ids;
    for (int row = 0; row < t.filledRows(); ++row)
        ids << t.text(row, SensorTable::ColIdHex);
    return ids;
}
} // namespace

class tst_Scan : public QObject {
    Q_OBJECT
private slots:
    // Each row gives reply lines and the IDs parseScanReply must keep in first-seen order, plus
    // the items it rejects. For example, "7" becomes "07" and "1a" becomes "1A". "100", "00" and
    // "XYZ" fall outside 01..FF and are rejected. Items containing _ are dropped without being
    // listed, and lines without a comma are skipped.
    void scanRepliesAreSplitIntoValidIds_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("rejected");
        QTest::newRow("several comma lines")
            << QStringList{"01,02,", "03,", "1A,"} << QStringList{"01", "02", "03", "1A"}
            << QStringList{};
        // "01,02" and "03," are joined as "01,02,03", not "01,0203", so 02 and 03 stay separate
        // IDs.
        QTest::newRow("lines are joined with a comma, not glued")
            << QStringList{"01,02", "03,"} << QStringList{"01", "02", "03"} << QStringList{};
        QTest::newRow("items with _ are no IDs")
            << QStringList{"01,CAN_OK,02,"} << QStringList{"01", "02"} << QStringList{};
        QTest::newRow("no trailing comma keeps the last ID")
            << QStringList{"01,02,1A"} << QStringList{"01", "02", "1A"} << QStringList{};
        QTest::newRow("duplicates once")
            << QStringList{"01,02,", "02,01,03"} << QStringList{"01", "02", "03"} << QStringList{};
        QTest::newRow("blanks and empty items")
            << QStringList{" 01, 02 ,,03 04,"} << QStringList{"01", "02", "03", "04"}
            << QStringList{};
        QTest::newRow("not 01..FF") << QStringList{"01,XYZ,100,00,"} << QStringList{"01"}
                                    << QStringList{"XYZ", "100", "00"};
        QTest::newRow("letter case and one digit")
            << QStringList{"1a,0b,7,"} << QStringList{"1A", "0B", "07"} << QStringList{};
        QTest::newRow("lines without comma and echoes are not read")
            << QStringList{"#scan00", "SCAN START", "05,"} << QStringList{"05"} << QStringList{};
    }
    void scanRepliesAreSplitIntoValidIds() {
        QFETCH(QStringList, lines);
        const kvx::ScanIds parsed = kvx::parseScanReply(lines);
        QTEST(parsed.ids, "ids");
        QTEST(parsed.rejected, "rejected");
    }

    // i % 255 + 1 gives 1..255 and then 1..45 again, so 300 items hold 255 distinct IDs and 45
    // repeats. They are sent as 15 reply lines of 20 items, each ending with a comma.
    void threeHundredIdsGiveAtMost255RowsWithoutRepeats() {
        SimulatedConverter s(0);
        QVERIFY(s.started);
        QStringList items;
        for (int i = 0; i < 300; ++i)
            items << QStringLiteral("%1").arg(i % 255 + 1, 2, 16, QLatin1Char('0')).toUpper();
        for (int i = 0; i < 300; i += 20)
            s.converter().scanOverride << items.mid(i, 20).join(',') + ',';
        const std::optional<kvx::ScanIds> scan = kvx::TCP_NXLSensorSCAN(s.kvx, s.node, true);
        QVERIFY(scan);
        QCOMPARE(scan->ids.size(), 255);
        QCOMPARE(scan->repeats, 45);
        QCOMPARE(QSet<QString>(scan->ids.begin(), scan->ids.end()).size(), 255);
    }

    void theScanFillsTheTableFromSeveralLines_data() {
        QTest::addColumn<bool>("trailingComma");
        QTest::newRow("every line ends with a comma") << true;
        QTest::newRow("the last line does not") << false;
    }
    void theScanFillsTheTableFromSeveralLines() {
        QFETCH(bool, trailingComma);
        SimulatedConverter s(10);
        QVERIFY(s.started);
        // Four IDs per line spreads the ten sensors over three lines (4, 4 and 2). With
        // trailingComma false, the last line ends on an ID.
        s.converter().idsPerLine = 4;
        s.converter().trailingComma = trailingComma;
        // Register 2 holds the type code; sensor 3 gets 03 so that row 2 reads Tunnel_H, while the
        // others keep the type shown as H.
        s.converter().sensor(3).regs[2] = "03";
        QSignalSpy progress(&s.kvx, &kvx::Converter::progressChanged);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));

        const SensorTable& t = s.kvx.table();
        QCOMPARE(t.filledRows(), 10);
        QCOMPARE(t.text(0, SensorTable::ColNo), QStringLiteral("1"));
        QCOMPARE(t.text(9, SensorTable::ColIdDec), QStringLiteral("10"));
        QCOMPARE(t.text(9, SensorTable::ColIdHex), QStringLiteral("0x0A"));
        QCOMPARE(t.text(0, SensorTable::ColType), QStringLiteral("H"));
        QCOMPARE(t.text(2, SensorTable::ColType), QStringLiteral("Tunnel_H"));
        QCOMPARE(t.text(0, SensorTable::ColLength), QStringLiteral("1000"));
        QCOMPARE(t.text(0, SensorTable::ColR2Init), QStringLiteral("0.0"));
        QVERIFY(!t.isSelected(0));
        QCOMPARE(s.dialogs.questions, QStringList{"기존 센서 정보 내용을 지우겠습니까?\r\n"});
        QCOMPARE(s.dialogs.messages, QStringList{" 센서 스캔 완료"});
        // After the scan command, reads go register by register for sensor 01, so the first reads
        // are its registers 1 and 2.
        QCOMPARE(s.take().mid(0, 3), (QStringList{"#scan00", "#kvx_read001 1", "#kvx_read001 2"}));
        QCOMPARE(s.kvx.progress(), 100);
        for (const QList<QVariant>& p : progress)
            QVERIFY(p.first().toInt() >= 0 && p.first().toInt() <= 100);
    }

    void echoedLinesDoNotDisturbTheScan() {
        SimulatedConverter s(5);
        QVERIFY(s.started);
        // With echo on, the converter repeats each command before its answer, and the scan must
        // still give the same five rows.
        s.script().global().echo = true;
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        QCOMPARE(rowIds(s.kvx.table()), (QStringList{"0x01", "0x02", "0x03", "0x04", "0x05"}));
        QCOMPARE(s.kvx.table().text(4, SensorTable::ColLength), QStringLiteral("1000"));
        QCOMPARE(s.dialogs.messages, QStringList{" 센서 스캔 완료"});
    }

    void anUnknownTypeIsMarkedUnread() {
        SimulatedConverter s(2);
        QVERIFY(s.started);
        s.converter().sensor(2).regs[2] = "07";
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        const SensorTable& t = s.kvx.table();
        QCOMPARE(t.text(0, SensorTable::ColType), QStringLiteral("H"));
        // Code 07 maps to no type, so sensor 2's register 2 holds no value and its type cell is
        // flagged unread and shows empty.
        QVERIFY(!t.value(1, 2).has_value());
        QVERIFY(t.data(t.index(1, SensorTable::ColType), SensorTable::UnreadRole).toBool());
        QCOMPARE(t.text(1, SensorTable::ColType), QString());
    }

    void aSilentScanKeepsTheTable() {
        SimulatedConverter s(3);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        silence(s, QStringLiteral("#scan"));
        s.dialogs.messages.clear();
        // Even though the question is answered with yes, the failed scan must leave the three rows
        // from the first scan in place.
        s.dialogs.answers.enqueue(true); // "clear the old table?" yes
        QVERIFY(!kvx::KVXSensorScan(s.kvx, s.node));
        QCOMPARE(s.dialogs.messages, QStringList{"센서 스캔 실패"});
        QCOMPARE(rowIds(s.kvx.table()), (QStringList{"0x01", "0x02", "0x03"}));
        QCOMPARE(s.kvx.table().text(2, SensorTable::ColLength), QStringLiteral("1000"));
    }

    void aSilentRegisterStopsTheReadsAndLeavesItsCellUnread_data() {
        QTest::addColumn<bool>("clearOld");
        QTest::addColumn<QString>("r2InitOfSensor2");
        QTest::newRow("yes: nothing of the old table stays") << true << "";
        QTest::newRow("no: the same sensor keeps its old value") << false << "0.0";
    }
    // The silent register is register 5 of sensor 2, so the reads stop there. Its group, read
    // earlier, shows 1, and the silent cell holds no value. The R2Init cell is empty when the old
    // table was cleared, but keeps its old 0.0 when it was not. The last command sent is the
    // silent read, so nothing follows it.
    void aSilentRegisterStopsTheReadsAndLeavesItsCellUnread() {
        QFETCH(bool, clearOld);
        SimulatedConverter s(3);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        silence(s, QStringLiteral("#kvx_read002 5"));
        s.dialogs.messages.clear();
        s.dialogs.answers.enqueue(clearOld);
        QVERIFY(!kvx::KVXSensorScan(s.kvx, s.node));
        QCOMPARE(s.dialogs.messages, QStringList{"센서 스캔 실패"});
        const SensorTable& t = s.kvx.table();
        QCOMPARE(t.filledRows(), 3);
        QCOMPARE(t.text(1, SensorTable::ColGroup), QStringLiteral("1")); // read before
        QVERIFY(!t.value(1, 5).has_value());                             // the silent one
        QTEST(t.text(1, SensorTable::ColR2Init), "r2InitOfSensor2");
        QCOMPARE(s.take().last(), QStringLiteral("#kvx_read002 5"));
    }

    void rowsPastTheNewScanAreEmptied() {
        SimulatedConverter s(10);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        // The second scan reports only three IDs, so rows 3 to 9 from the first scan of ten must
        // be emptied, and so must every row up to kRows.
        s.converter().scanOverride = QStringList{"01,02,03,"};
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        QCOMPARE(s.kvx.table().filledRows(), 3);
        for (int row = 3; row < SensorTable::kRows; ++row)
            QVERIFY(!s.kvx.table().isFilled(row));
    }

    // Columns 4 to 10 are editable and the ID and number columns are read-only. A group must fit
    // the accepted range, so 2 is taken and 17 is not. A length may not be empty or carry a line
    // break with a second command. Column 7 takes "-1.25" but not text with a blank, and the type
    // must come from the list.
    void cellsRefuseWhatCannotBeSent_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("ID(Hex) is read-only") << int(SensorTable::ColIdHex) << "0x05" << false;
        QTest::newRow("ID(Dec) is read-only") << int(SensorTable::ColIdDec) << "5" << false;
        QTest::newRow("row number is read-only") << int(SensorTable::ColNo) << "9" << false;
        QTest::newRow("group 2") << int(SensorTable::ColGroup) << "2" << true;
        QTest::newRow("group 17") << int(SensorTable::ColGroup) << "17" << false;
        QTest::newRow("empty length") << int(SensorTable::ColLength) << "" << false;
        QTest::newRow("a second command line")
            << int(SensorTable::ColLength) << "500\r\n#kvx_write000 242 96" << false;
        QTest::newRow("initial value") << 7 << "-1.25" << true;
        QTest::newRow("initial value with a blank") << 7 << "1 2" << false;
        QTest::newRow("type from the list") << int(SensorTable::ColType) << "Tunnel_V" << true;
        QTest::newRow("type not in the list") << int(SensorTable::ColType) << "X" << false;
    }
    void cellsRefuseWhatCannotBeSent() {
        QFETCH(int, column);
        QFETCH(QString, text);
        SensorTable t;
        // Fills row 0 with sensor ID 5; the cell's text is saved first, so a refused edit can be
        // shown to leave it unchanged.
        t.setSensor(0, 5);
        const QModelIndex cell = t.index(0, column);
        const QString before = t.data(cell).toString();
        QTEST(t.setData(cell, text), "taken");
        QFETCH(bool, taken);
        QCOMPARE(t.data(cell).toString(), taken ? text : before);
        QCOMPARE(bool(t.flags(cell) & Qt::ItemIsEditable), column >= 4 && column <= 10);
    }

    // Selecting all marks only the five filled rows. Clicking a row only ever checks it, so a
    // second click on row 3 leaves it checked.
    void theHeaderBoxChecksOnlyFilledRows() {
        SensorTable t;
        for (int row = 0; row < 5; ++row)
            t.setSensor(row, row + 1);
        t.setAllSelected(true);
        for (int row = 0; row < SensorTable::kRows; ++row)
            QCOMPARE(t.isSelected(row), row < 5);
        t.setAllSelected(false);
        t.clickRow(3);
        QVERIFY(t.isSelected(3));
        t.clickRow(3);
        QVERIFY(t.isSelected(3)); // clicking never unchecks
    }

    // Rows 0 and 2, sensors 01 and 03, are checked. The reset enters write mode with the read of
    // 254 and the register 255 write. It then sends six writes per sensor: 0 to registers 1 and 2,
    // and 0.0 to registers 4 to 7. The bar goes 0, 50, 100 (one step per sensor of two) and then
    // back to 0. The unchecked sensor 2 keeps 1 in register 1.
    void resettingSendsSixWritesPerCheckedSensor() {
        SimulatedConverter s(3);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        s.kvx.table().setSelected(0, true);
        s.kvx.table().setSelected(2, true);
        s.take();
        s.dialogs.messages.clear();
        QSignalSpy progress(&s.kvx, &kvx::Converter::progressChanged);
        QVERIFY(kvx::KVXCheckClear(s.kvx, s.node));
        QStringList expected{"#kvx_Read000 254", "#kvx_write000 255 271802618"};
        // Each const char* literal is copied into a QString, so the + concatenations below build
        // QStrings.
        for (const QString id : {"01", "03"}) {
            for (const QString tail : {" 1 0", " 2 0", " 4 0.0", " 5 0.0", " 6 0.0", " 7 0.0"})
                expected << "#kvx_write0" + id + tail;
        }
        QCOMPARE(s.take(), expected);
        QList<int> bar;
        for (const QList<QVariant>& p : progress)
            bar << p.first().toInt();
        QCOMPARE(bar, (QList<int>{0, 50, 100, 0}));
        QCOMPARE(s.dialogs.messages, QStringList{"KVX 센서 설정 지우기 완료"});
        QCOMPARE(s.converter().sensor(3).regs[1], QStringLiteral("0"));
        QCOMPARE(s.converter().sensor(2).regs[1], QStringLiteral("1"));
    }

    // Fault 0 leaves every row unchecked. Faults 1 to 3 check only sensor 2, and then refuse the
    // password, refuse every write, or leave its register 2 write unanswered. Each case must
    // return false and raise only its own message.
    void resetFailuresAreNeverCountedAsCleared_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing checked")
            << 0 << QStringList{" 센서수량 = 0, 센서스캔을 먼저 실행하세요."};
        QTest::newRow("write mode refused") << 1 << QStringList{" 셋팅값 지우기 실패"};
        QTest::newRow("a write refused") << 2 << QStringList{"Write mode error"};
        QTest::newRow("a write unanswered") << 3 << QStringList{"지우기 실패"};
    }
    void resetFailuresAreNeverCountedAsCleared() {
        QFETCH(int, fault);
        SimulatedConverter s(2);
        QVERIFY(s.started);
        QVERIFY(kvx::KVXSensorScan(s.kvx, s.node));
        s.dialogs.messages.clear();
        if (fault != 0) s.kvx.table().setSelected(1, true);
        if (fault == 1) s.converter().refusePassword = true;
        if (fault == 2) s.converter().refuseWrites = true;
        if (fault == 3) silence(s, QStringLiteral("#kvx_write002 2"));
        QVERIFY(!kvx::KVXCheckClear(s.kvx, s.node));
        QTEST(s.dialogs.messages, "messages");
    }

    // A save runs saveall, the logger's config save, and a return to read mode. Faults 2 and 3
    // still report the read-mode message before the failure, so the return to read mode happens
    // even when saveall fails. Fault 4 fails after both the saveall and the read-mode messages.
    void savingReportsEachStep_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all saved")
            << 0
            << QStringList{"Save all OK.", "읽기모드 설정완료", "모든 설정값이 저장되었습니다."};
        QTest::newRow("no write mode") << 1 << QStringList{" Fail - Save Step"};
        QTest::newRow("no saveall reply")
            << 2 << QStringList{"읽기모드 설정완료", " Fail - Save Step"};
        QTest::newRow("saveall refused")
            << 3 << QStringList{"읽기모드 설정완료", " Fail - Save Step"};
        QTest::newRow("no logger save reply")
            << 4 << QStringList{"Save all OK.", "읽기모드 설정완료", " Fail - Save Step"};
    }
    void savingReportsEachStep() {
        QFETCH(int, fault);
        SimulatedConverter s(0);
        QVERIFY(s.started);
        // Starting in write mode means the opening read of 254 is enough, and no password write
        // appears in the expected commands; fault 1 starts in read mode with the password refused.
        s.converter().writeMode = fault != 1;
        s.converter().refusePassword = fault == 1;
        if (fault == 2) silence(s, QStringLiteral("#kvx_saveall"));
        if (fault == 3) s.converter().refuseWrites = true;
        if (fault == 4) silence(s, QStringLiteral("#configsave"));
        QCOMPARE(kvx::KVXSensorSave(s.kvx, s.node), fault == 0);
        QTEST(s.dialogs.messages, "messages");
        if (fault == 0) {
            QCOMPARE(s.take(), (QStringList{"#kvx_Read000 254", "#kvx_saveall0", "#configsave0",
                                            "#kvx_read000 254", "#kvx_write000 254"}));
            QCOMPARE(s.rig.state.status(4),
                     QStringLiteral("NXL-CAN 로거의 설정값 저장이 완료되었습니다."));
            QVERIFY(!s.converter().writeMode);
        }
    }
};

// The GUI-less main is enough, because these tests build no widgets.
QTEST_GUILESS_MAIN(tst_Scan)
#include "tst_scan.moc"
