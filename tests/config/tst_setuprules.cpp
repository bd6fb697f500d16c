/*
 * Checks the setup page's rules that turn a panel of typed text into a stored Setup record and
 * back, with no window involved. Most tests build a small DeviceTree, fill a SetupPanel from
 * loggerPanel, hand it with a name and a node to SetUpApply or to the new-node builders, and
 * compare the result field by field. Tests that save, read or build file paths first open a
 * ProgramFolderFixture, so the KVX path and the device table resolve inside it. Data-driven slots
 * pair a _data table with a body that fetches its columns, and the body runs once per row.
 */
#include "ConfigTrees.h"
#include "config/SetupRules.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace lgx::config;
using lgx::test::loggerRecord;
using lgx::test::ProgramFolderFixture;

namespace {

// Gives every panel field its own distinct value, so each Setup field checked below can be traced
// back to the one panel field that produced it. The modem type is the TCP kind, so SetUpApply is
// expected to give Communication 3.
SetupPanel loggerPanel() {
    SetupPanel p;
    p.LogID = QStringLiteral("03");
    p.ModemType = QStringLiteral("MTX-415-TCP");
    p.ModemNo = QStringLiteral("010-5555-0000");
    p.TCPPortNo = QStringLiteral("20005");
    p.PortNo = QStringLiteral("COM4");
    p.Baudrate = QStringLiteral("115200");
    p.SchDown = true;
    p.SensorNoCheck = true;
    p.DeleteData = true;
    p.AppendData = false;
    p.KVXCal = true;
    p.Interval = QStringLiteral("30");
    p.Delay = QStringLiteral("2");
    p.SaveFolder = QStringLiteral("D:\\Data Folder");
    p.SaveFile1 = QStringLiteral("CR000");
    p.SaveFile2 = QStringLiteral("CR001");
    return p;
}

} // namespace

class tst_SetupRules : public QObject {
    Q_OBJECT
private slots:
    // The tree positions come from where the node sits. Y is the second child (index 1) of S1, and
    // S1 is the second top-level node (index 1). So the record is expected at level 1, index 1,
    // parent index 1.
    void applyBuildsTheRecordFromThePanelAndTheNodesPlace() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        // S0 exists only to push S1 to top-level index 1, so that a parent index of 0 could not
        // pass by chance.
        tree.appendSibling(nullptr, QStringLiteral("S0"), {});
        auto* s = tree.appendSibling(nullptr, QStringLiteral("S1"), {});
        // X takes child index 0, which leaves Y at index 1.
        tree.appendChild(s, QStringLiteral("X"), {});
        auto* node = tree.appendChild(s, QStringLiteral("Y"), {});
        const Setup r = SetUpApply(loggerPanel(), QStringLiteral("터널 1"), *node);
        QCOMPARE(r.DeviceSet.TreeLevel, 1);
        QCOMPARE(r.DeviceSet.TreeIndex, 1);
        QCOMPARE(r.DeviceSet.TreeParentsIndex, 1);
        QCOMPARE(r.DeviceSet.DeviceName, QStringLiteral("터널 1"));
        QCOMPARE(r.DeviceSet.LogID, QStringLiteral("03"));
        // MTX-415-TCP maps to 3, as the table in theModemTypeGivesTheLinkKind also shows.
        QCOMPARE(r.DeviceSet.Communication, 3);
        // The text COM4 becomes port number 4. Only the baud rate is copied as text, and the two
        // remaining fields are expected to stay default.
        QCOMPARE(r.PortSet, (Setup::PortInfo{4, QStringLiteral("115200"), {}, {}}));
        // The modem number, the type and the TCP port text all go into the modem record. TCPIPSet
        // is expected to stay at its default.
        QCOMPARE(r.ModemSet, (Setup::Modem{QStringLiteral("010-5555-0000"),
                                           QStringLiteral("MTX-415-TCP"),
                                           {},
                                           QStringLiteral("20005"),
                                           {}}));
        QCOMPARE(r.TCPIPSet, Setup::TCPIP{});
        // The Interval text "30" and the Delay text "2" are parsed to the minutes 30 and 2. The
        // flags come from the panel's check boxes.
        QCOMPARE(r.ScheduleSet, (Setup::Schedule{true, true, false, true, false, 30, 2, true}));
        QCOMPARE(r.SaveFileSet, (Setup::SaveFile{QStringLiteral("D:\\Data Folder"),
                                                 QStringLiteral("CR000"),
                                                 QStringLiteral("CR001"),
                                                 {},
                                                 {}}));
        // The KVX path is expected to be sKVX_<device name>.dat inside the program folder.
        QCOMPARE(r.KVXSetPath, folder.path(QStringLiteral("sKVX_터널 1.dat")));
    }

    // A top-level node has no parent, so TreeParentsIndex is expected to be -1 instead of a
    // position.
    void applyOfATopLevelNodeHasNoParentPosition() {
        DeviceTree tree;
        auto* n = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        QCOMPARE(SetUpApply(loggerPanel(), QStringLiteral("S"), *n).DeviceSet.TreeParentsIndex, -1);
    }

    // A 120-character name is expected to be cut to 100 characters, and the log ID "123" to "12".
    // The KVX path uses the cut name, so the cut must happen before that path is built.
    void applyCutsTheNameAndTheLogId() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        auto* n = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        SetupPanel p = loggerPanel();
        p.LogID = QStringLiteral("123");
        const Setup r = SetUpApply(p, QString(120, QLatin1Char('N')), *n);
        QCOMPARE(r.DeviceSet.DeviceName, QString(100, QLatin1Char('N')));
        QCOMPARE(r.DeviceSet.LogID, QStringLiteral("12"));
        QCOMPARE(r.KVXSetPath,
                 folder.path(QStringLiteral("sKVX_") + QString(100, QLatin1Char('N')) +
                             QStringLiteral(".dat")));
    }

    // Only the exact texts MTX-415-TCP (3) and MTX-415 (2) select a modem link. A trailing blank,
    // an extra word or an empty text all give 0, so the match is on the whole text, not on a
    // prefix or a substring.
    void theModemTypeGivesTheLinkKind_data() {
        QTest::addColumn<QString>("modemType");
        QTest::addColumn<int>("communication");
        QTest::newRow("MTX-415-TCP") << QStringLiteral("MTX-415-TCP") << 3;
        QTest::newRow("MTX-415") << QStringLiteral("MTX-415") << 2;
        QTest::newRow("contains Direct") << QStringLiteral("MTX-415-TCP Direct") << 0;
        QTest::newRow("other") << QStringLiteral("LTE-100") << 0;
        QTest::newRow("MTX-415 with blank") << QStringLiteral("MTX-415 ") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void theModemTypeGivesTheLinkKind() {
        QFETCH(QString, modemType);
        QFETCH(int, communication);
        QCOMPARE(communicationOf(modemType), communication);
    }

    // The COM prefix may be in any case, or missing when the text is a bare number: Com12 gives 12
    // and 7 gives 7. A non-numeric tail, an empty text or a device path all give 0.
    void theSerialPortTextGivesThePortNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("com7") << QStringLiteral("com7") << 7;
        QTest::newRow("COM7") << QStringLiteral("COM7") << 7;
        QTest::newRow("Com12") << QStringLiteral("Com12") << 12;
        QTest::newRow("7") << QStringLiteral("7") << 7;
        QTest::newRow("COMx") << QStringLiteral("COMx") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("pty path") << QStringLiteral("/tmp/ttyA") << 0;
    }
    void theSerialPortTextGivesThePortNumber() {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(comPortOf(text), port);
    }

    // Interval falls back to 60 and Delay to 5 whenever the text is not a whole number, and a
    // number followed by a unit counts as not a number. SetUpApply and newNodeForAddBelow are both
    // checked, so the two paths must keep the same fallbacks.
    void intervalAndDelayFallBackWhenNotNumbers_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<int>("intervalMin");
        QTest::addColumn<int>("delayMin");
        QTest::newRow("numbers") << QStringLiteral("10") << QStringLiteral("3") << 10 << 3;
        QTest::newRow("words") << QStringLiteral("ten") << QStringLiteral("three") << 60 << 5;
        QTest::newRow("empty") << QString() << QString() << 60 << 5;
        QTest::newRow("number with unit")
            << QStringLiteral("30분") << QStringLiteral("5") << 60 << 5;
    }
    void intervalAndDelayFallBackWhenNotNumbers() {
        QFETCH(QString, interval);
        QFETCH(QString, delay);
        QFETCH(int, intervalMin);
        QFETCH(int, delayMin);
        DeviceTree tree;
        auto* parent = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        SetupPanel p = loggerPanel();
        p.Interval = interval;
        p.Delay = delay;
        const Setup applied = SetUpApply(p, QStringLiteral("S"), *parent);
        QCOMPARE(applied.ScheduleSet.intervalMin, intervalMin);
        QCOMPARE(applied.ScheduleSet.DelayMin, delayMin);
        const Setup below = newNodeForAddBelow(p, *parent);
        QCOMPARE(below.ScheduleSet.intervalMin, intervalMin);
        QCOMPARE(below.ScheduleSet.DelayMin, delayMin);
    }

    // Round trip: panelFromSetup turns port 4 back into "COM4" and the minutes into "30". Applying
    // that panel again must give a record equal to the first one.
    void thePanelShowsTheRecordAndApplyGivesItBack() {
        DeviceTree tree;
        auto* n = tree.appendSibling(nullptr, QStringLiteral("P01"), {});
        const SetupPanel p = loggerPanel();
        const Setup r = SetUpApply(p, QStringLiteral("P01"), *n);
        const SetupPanel shown = panelFromSetup(r);
        QCOMPARE(shown.PortNo, QStringLiteral("COM4"));
        QCOMPARE(shown.Interval, QStringLiteral("30"));
        QCOMPARE(SetUpApply(shown, QStringLiteral("P01"), *n), r);
    }

    // Link code 0 is named Serial, 3 TCP and 2 LTE. The serial row ends after the link name, while
    // the other rows add the modem number.
    void theDeviceInfoLineNamesTheLink_data() {
        QTest::addColumn<int>("communication");
        QTest::addColumn<QString>("line");
        QTest::newRow("serial") << 0
                                << QStringLiteral(
                                       "LogID: 01  PortNo: 20005  Communication: Serial");
        QTest::newRow("tcp") << 3
                             << QStringLiteral(
                                    "LogID: 01  PortNo: 20005  Communication: TCP  ModemNo: 010-1");
        QTest::newRow("lte") << 2
                             << QStringLiteral(
                                    "LogID: 01  PortNo: 20005  Communication: LTE  ModemNo: 010-1");
        // Code 9 is not a known link: its name comes out blank, but the modem number still
        // follows. Only code 0 leaves the modem number out.
        QTest::newRow("unknown")
            << 9 << QStringLiteral("LogID: 01  PortNo: 20005  Communication:   ModemNo: 010-1");
    }
    void theDeviceInfoLineNamesTheLink() {
        QFETCH(int, communication);
        QFETCH(QString, line);
        Setup s = loggerRecord(QStringLiteral("A"));
        s.DeviceSet.Communication = communication;
        s.ModemSet.ModemNo = QStringLiteral("010-1");
        QCOMPARE(deviceInfoText(s), line);
    }

    // panelForRename is expected to derive both data file names from the new name, adding _backup
    // for the second one. Saving the node and reading the table back from disk shows that the
    // names survive the file.
    void renamingALoggerRenamesItsDataFiles() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        auto* n = tree.appendSibling(nullptr, QStringLiteral("Old"), {});
        DeviceTable table;
        const SetupPanel p = panelForRename(loggerPanel(), QStringLiteral("P01"));
        tree.rename(n, QStringLiteral("P01"));
        n->data = SetUpApply(p, QStringLiteral("P01"), *n);
        // NodeSettingSave stores the node at its tree index. SettingOpen then reloads into a
        // separate table, so the checks below read what was written to disk.
        QVERIFY(NodeSettingSave(tree, table, tree.indexOf(n)));
        DeviceTable file;
        SettingOpen(file);
        QCOMPARE(n->text, QStringLiteral("P01"));
        QCOMPARE(file[0].SaveFileSet.FileName1, QStringLiteral("P01"));
        QCOMPARE(file[0].SaveFileSet.FileName2, QStringLiteral("P01_backup"));
        QCOMPARE(file[0].DeviceSet.DeviceName, QStringLiteral("P01"));
    }

    // With nothing selected on an empty tree, addRefusal gives nullopt, which means the add is
    // allowed.
    void addOnAnEmptyTreeStoresANewDevice() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        DeviceTable table;
        QCOMPARE(addRefusal(tree, nullptr, false), std::nullopt);
        SetupPanel p = loggerPanel();
        // newNodeForAdd does not use the panel's interval, delay or TCP port. The stored record
        // gets 60, 5 and CallCMD 20001 instead.
        const Setup r = newNodeForAdd(p, QStringLiteral("00"), QStringLiteral("MTX-415-TCP"));
        QVERIFY(tree.appendSibling(nullptr, kNewDeviceName, r));
        QVERIFY(AllSettingSave(tree, table));
        DeviceTable file;
        SettingOpen(file);
        const Setup& s = file[0];
        QCOMPARE(s.DeviceSet.DeviceName, QStringLiteral("NewDevice"));
        QCOMPARE(s.DeviceSet.TreeParentsIndex, -1);
        QCOMPARE(s.ModemSet.CallCMD, QStringLiteral("20001"));
        QCOMPARE(s.ScheduleSet.intervalMin, 60);
        QCOMPARE(s.ScheduleSet.DelayMin, 5);
        // Only one record was stored, so the next slot must read back unused.
        QVERIFY(!file[1].used());
    }

    // Spells out every field that both builders set, so an extra or changed field in either
    // builder fails here. newNodeForAdd gives positions -1, the given log ID and modem type,
    // CallCMD 20001 and the 60/5 defaults. newNodeForAddBelow takes its positions from parent S1,
    // leaves the log ID empty, and copies the modem type, TCP port, interval, delay and KVX flag
    // from the panel.
    void theNewNodeRecordsFollowTheirTable() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        tree.appendSibling(nullptr, QStringLiteral("S0"), {});
        auto* parent = tree.appendSibling(nullptr, QStringLiteral("S1"), {});
        const SetupPanel p = loggerPanel();
        const Setup add = newNodeForAdd(p, QStringLiteral("00"), QStringLiteral("MTX-415-TCP"));
        Setup common;
        common.DeviceSet.DeviceName = QStringLiteral("NewDevice");
        // Both builders share these fields: port 0, the fixed serial texts, the panel's modem
        // number, and data files named after NewDevice in the program folder's Data folder.
        common.PortSet = {0, QStringLiteral("115200"), QStringLiteral("None"), QStringLiteral("1")};
        common.ModemSet.ModemNo = p.ModemNo;
        common.ScheduleSet.SensorNoCheck = true;
        common.ScheduleSet.DeleteDATAAfter = true;
        common.SaveFileSet.SavePath = folder.path(QStringLiteral("Data"));
        common.SaveFileSet.FileName1 = QStringLiteral("NewDevice");
        common.SaveFileSet.FileName2 = QStringLiteral("NewDevice_backup");

        Setup expectAdd = common;
        expectAdd.DeviceSet = {-1, -1, -1, QStringLiteral("NewDevice"), QStringLiteral("00"), 0};
        expectAdd.ModemSet.ModemType = QStringLiteral("MTX-415-TCP");
        expectAdd.ModemSet.CallCMD = QStringLiteral("20001");
        expectAdd.ScheduleSet.intervalMin = 60;
        expectAdd.ScheduleSet.DelayMin = 5;
        QCOMPARE(add, expectAdd);

        Setup expectBelow = common;
        expectBelow.DeviceSet = {1, 2, 1, QStringLiteral("NewDevice"), {}, 0};
        expectBelow.ModemSet.ModemType = p.ModemType;
        expectBelow.ModemSet.CallCMD = p.TCPPortNo;
        expectBelow.ScheduleSet.intervalMin = 30;
        expectBelow.ScheduleSet.DelayMin = 2;
        expectBelow.ScheduleSet.KVXCal = true;
        QCOMPARE(newNodeForAddBelow(p, *parent), expectBelow);
    }

    // A full tree refuses every add with kTooManyNodes, even a child add, so the count limit is
    // checked before the depth limit.
    void addsAreRefusedAtTheLimitsInOrder() {
        DeviceTree full;
        lgx::test::fillFullTree(full);
        DeviceNode* logger = full.nodeAt(1);
        QCOMPARE(addRefusal(full, logger, false), kTooManyNodes);
        QCOMPARE(addRefusal(full, logger, true), kTooManyNodes);
        QCOMPARE(kTooManyNodes, QStringLiteral("등록 최대치 초과 하였습니다."));

        // Removing one node frees one slot. The next sibling add is accepted and fills the tree
        // back to kNodeCount.
        full.remove(full.nodeAt(254));
        QCOMPARE(addRefusal(full, logger, false), std::nullopt);
        QVERIFY(full.appendSibling(logger, kNewDeviceName, {}));
        QCOMPARE(full.count(), kNodeCount);

        // The chain L0 to L3 tests depth: a node at level 2 may still take a child, and a node at
        // level 3 may not.
        DeviceTree deep;
        DeviceNode* n = deep.appendSibling(nullptr, QStringLiteral("L0"), {});
        for (int level = 1; level <= 2; ++level)
            n = deep.appendChild(n, QStringLiteral("L%1").arg(level), {});
        QCOMPARE(addRefusal(deep, n, true), std::nullopt); // level 2 may get a level-3 child
        n = deep.appendChild(n, QStringLiteral("L3"), {});
        QCOMPARE(addRefusal(deep, n, true), kNoDeeperLevel);
        QCOMPARE(kNoDeeperLevel, QStringLiteral("하위레벨을 더이상 추가할 수 없습니다."));
        QCOMPARE(addRefusal(deep, n, false), std::nullopt);   // a sibling stays on level 3
        QCOMPARE(addRefusal(deep, nullptr, true), QString()); // nothing selected: nothing, silently
    }

    // With base B, the accepted TCP ports run from B+1 to B+254. Only numbers above B+254 are
    // refused, with a message naming that range. The base itself, lower ports, empty text and
    // non-numbers give no refusal. A number beyond int range is still refused, so it must not be
    // read as a wrapped or zero value.
    void portsBeyondTheLastSlotAreRefused_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("refusal");
        const QString range = QStringLiteral("TCP 포트 번호는 20001 ~ 20254 범위여야 합니다.");
        QTest::newRow("first slot") << QStringLiteral("20001") << 20000 << QString();
        QTest::newRow("last slot") << QStringLiteral("20254") << 20000 << QString();
        QTest::newRow("one beyond") << QStringLiteral("20255") << 20000 << range;
        QTest::newRow("far beyond") << QStringLiteral("65535") << 20000 << range;
        QTest::newRow("beyond int") << QStringLiteral("99999999999") << 20000 << range;
        QTest::newRow("other base")
            << QStringLiteral("21300") << 21000
            << QStringLiteral("TCP 포트 번호는 21001 ~ 21254 범위여야 합니다.");
        QTest::newRow("the base itself") << QStringLiteral("20000") << 20000 << QString();
        QTest::newRow("below the base") << QStringLiteral("80") << 20000 << QString();
        QTest::newRow("empty") << QString() << 20000 << QString();
        QTest::newRow("not a number") << QStringLiteral("abc") << 20000 << QString();
    }
    void portsBeyondTheLastSlotAreRefused() {
        QFETCH(QString, port);
        QFETCH(int, base);
        QFETCH(QString, refusal);
        // value_or(QString()) lets "no refusal" compare equal to the empty refusal column.
        QCOMPARE(portRefusal(port, base).value_or(QString()), refusal);
    }
};

// Runs the slots under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_SetupRules)
#include "tst_setuprules.moc"
