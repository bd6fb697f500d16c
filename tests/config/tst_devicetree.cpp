/*
 * Tests the device tree and how it is stored in Setting.dat. Nodes are addressed by an absolute
 * depth-first index, and the tree limits both the node count and the depth. The tree is rebuilt
 * from the level stored in each record, and damaged levels are mended and reported. Whole trees or
 * single nodes are saved back to the fixed-size file. Each storing test runs in a
 * ProgramFolderFixture, and loadFile reads the written file back slot by slot, so the checks see
 * the bytes on disk rather than the in-memory table.
 */
#include "ConfigTrees.h"
#include "config/DeviceTree.h"
#include "support/ProgramFolderFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lgx::config;
using lgx::test::loggerRecord;
using lgx::test::ProgramFolderFixture;
using lgx::test::shapeOf;
using lgx::test::tableOf;

namespace {

// Decodes the file image directly with decodeRecord, without going through SettingOpen. Record k
// starts at k * kRecordSize.
DeviceTable loadFile(const ProgramFolderFixture& folder) {
    const QByteArray image = folder.read(QStringLiteral("Setting.dat"));
    DeviceTable table;
    for (int k = 0; k < kNodeCount; ++k)
        table[size_t(k)] = decodeRecord(QByteArrayView(image).sliced(k * kRecordSize, kRecordSize));
    return table;
}

// With a null parent the node is added at the top after the last root. Otherwise it becomes the
// parent's last child. The tree's null result for a refused node is passed back unchanged.
DeviceNode* add(DeviceTree& tree, DeviceNode* parent, const QString& name) {
    return parent ? tree.appendChild(parent, name, loggerRecord(name))
                  : tree.appendSibling(nullptr, name, loggerRecord(name));
}

// S with the loggers A and B below it.
DeviceNode* addSiteWithTwoLoggers(DeviceTree& tree) {
    auto* s = add(tree, nullptr, QStringLiteral("S"));
    add(tree, s, QStringLiteral("A"));
    add(tree, s, QStringLiteral("B"));
    return s;
}

} // namespace

class tst_DeviceTree : public QObject {
    Q_OBJECT
private slots:
    void absoluteIndexesFollowDepthFirstOrder() {
        DeviceTree tree;
        auto* s = add(tree, nullptr, QStringLiteral("S"));
        auto* t = add(tree, nullptr, QStringLiteral("T"));
        auto* a = add(tree, s, QStringLiteral("A"));
        auto* b = tree.appendSibling(a, QStringLiteral("B"), loggerRecord(QStringLiteral("B")));
        auto* c = add(tree, t, QStringLiteral("C"));
        QCOMPARE(shapeOf(tree), QStringLiteral("S(A,B),T(C)"));
        QCOMPARE(tree.count(), 5);
        // The absolute index runs depth-first: S, its children A and B, then T and its child C. T
        // was added second but gets index 3.
        const QList<DeviceNode*> expected = {s, a, b, t, c};
        for (int k = 0; k < expected.size(); ++k) {
            QCOMPARE(tree.nodeAt(k), expected[k]);
            QCOMPARE(tree.indexOf(expected[k]), k);
        }
        // Indexes outside 0..count-1 give null.
        QCOMPARE(tree.nodeAt(5), nullptr);
        QCOMPARE(tree.nodeAt(-1), nullptr);
        QCOMPARE(b->depth(), 1);
        // siblingIndex counts among nodes that share a parent, and top-level nodes count too: B is
        // second under S, and T is second at the top.
        QCOMPARE(b->siblingIndex(), 1);
        QCOMPARE(t->siblingIndex(), 1);
        QVERIFY(s->hasChildren() && !c->hasChildren());
    }

    void removingANodeTakesItsSubtreeAndTellsTheMirror() {
        DeviceTree tree;
        auto* s = add(tree, nullptr, QStringLiteral("S"));
        add(tree, add(tree, s, QStringLiteral("A")), QStringLiteral("A1"));
        add(tree, nullptr, QStringLiteral("T"));
        QSignalSpy changed(&tree, &DeviceTree::structureChanged);
        tree.remove(s);
        QCOMPARE(shapeOf(tree), QStringLiteral("T"));
        // Removing S takes A and A1 with it, and structureChanged is emitted once for the whole
        // subtree.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tree.nodeAt(0)->siblingIndex(), 0);
    }

    void theTreeRefusesA256thNodeAndAFifthLevel() {
        DeviceTree tree;
        // fillFullTree reaches kNodeCount, 255 nodes, so one more top-level node is refused and
        // the count does not change.
        lgx::test::fillFullTree(tree);
        QCOMPARE(tree.count(), kNodeCount);
        QCOMPARE(add(tree, nullptr, QStringLiteral("X")), nullptr);
        QCOMPARE(tree.count(), kNodeCount);
        DeviceTree deep;
        auto* n = add(deep, nullptr, QStringLiteral("L0"));
        // Levels 0 to 3 are allowed. Below a depth-3 node a child is refused, and so is
        // appendChild with no parent, while a sibling at depth 3 is accepted.
        for (int level = 1; level <= 3; ++level)
            n = add(deep, n, QStringLiteral("L%1").arg(level));
        QCOMPARE(n->depth(), 3);
        QCOMPARE(add(deep, n, QStringLiteral("L4")), nullptr);
        QCOMPARE(deep.appendChild(nullptr, QStringLiteral("X"), {}), nullptr);
        QVERIFY(deep.appendSibling(n, QStringLiteral("L3b"), {}) != nullptr);
    }

    void aThreeNodeTreeIsStoredAsThreeSlotsAndReloadsTheSame() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        addSiteWithTwoLoggers(tree);
        DeviceTable table;
        // AllSettingSave writes the full-size file even for three nodes, and fills the table it is
        // given along the way.
        QVERIFY(AllSettingSave(tree, table));
        QCOMPARE(folder.read(QStringLiteral("Setting.dat")).size(), kSettingsFileSize);
        const DeviceTable file = loadFile(folder);
        // For S(A,B), S is level 0 with parent -1. A and B are level 1 with sibling indexes 0 and
        // 1 and parent slot 0.
        const int levels[] = {0, 1, 1}, indexes[] = {0, 0, 1}, parents[] = {-1, 0, 0};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(file[k].DeviceSet.TreeLevel, levels[k]);
            QCOMPARE(file[k].DeviceSet.TreeIndex, indexes[k]);
            QCOMPARE(file[k].DeviceSet.TreeParentsIndex, parents[k]);
        }
        // The slots after the tree equal unusedRecord, whose schedule defaults are an interval of
        // 60 and a delay of 5.
        for (int k = 3; k < kNodeCount; ++k) {
            QCOMPARE(file[k], unusedRecord());
            QCOMPARE(file[k].ScheduleSet.intervalMin, 60);
            QCOMPARE(file[k].ScheduleSet.DelayMin, 5);
        }
        DeviceTree reloaded;
        DeviceTable loaded;
        // SettingInsertTreeView fills both the tree and the table from the file, and a clean file
        // reports no problems.
        const LoadReport report = SettingInsertTreeView(reloaded, loaded);
        QVERIFY(report.problems.isEmpty());
        QCOMPARE(shapeOf(reloaded), QStringLiteral("S(A,B)"));
        QCOMPARE(reloaded.nodeAt(2)->data, file[2]);
    }

    // Each row gives the stored levels of records A, B, C and so on in slot order, with the shape
    // they build. A level one deeper makes a child, an equal level makes a sibling, and a lower
    // level climbs back up to the matching ancestor.
    void theLevelsOfTheRecordsBuildTheTree_data() {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("problems");
        QTest::newRow("0,1,2,2,1,0,1")
            << QList<int>{0, 1, 2, 2, 1, 0, 1} << QStringLiteral("A(B(C,D),E),F(G)") << 0;
        QTest::newRow("level 3 after level 3 is its sibling")
            << QList<int>{0, 1, 2, 3, 3, 1} << QStringLiteral("A(B(C(D,E)),F)") << 0;
        QTest::newRow("back up two levels")
            << QList<int>{0, 1, 2, 3, 1, 2} << QStringLiteral("A(B(C(D)),E(F))") << 0;
        // Damaged files: each mended level is reported.
        QTest::newRow("first record not on top") << QList<int>{2, 1} << QStringLiteral("A(B)") << 1;
        // The jump from 0 to 2 is read as 1 and reported once. C, at level 2 after B's mended
        // level 1, then becomes B's child.
        QTest::newRow("jump of two is read as one")
            << QList<int>{0, 2, 2} << QStringLiteral("A(B(C))") << 1;
        // Levels 4 and 9 are each read as 3, which makes E and F siblings of D. That gives two
        // reported problems.
        QTest::newRow("level above 3")
            << QList<int>{0, 1, 2, 3, 4, 9} << QStringLiteral("A(B(C(D,E,F)))") << 2;
        // -1 is read as the top level, so C starts a new root and D hangs under it.
        QTest::newRow("negative level is top")
            << QList<int>{0, 1, -1, 1} << QStringLiteral("A(B),C(D)") << 1;
    }
    void theLevelsOfTheRecordsBuildTheTree() {
        QFETCH(QList<int>, levels);
        QFETCH(QString, shape);
        QFETCH(int, problems);
        QStringList names;
        for (int k = 0; k < levels.size(); ++k)
            names << QString(QLatin1Char(char('A' + k)));
        DeviceTree tree;
        QSignalSpy changed(&tree, &DeviceTree::structureChanged);
        QStringList found;
        // found gets one message per mended record, and the whole build emits structureChanged
        // exactly once.
        buildTreeFromTable(tree, tableOf(names, levels), &found);
        QCOMPARE(shapeOf(tree), shape);
        QCOMPARE(found.size(), problems);
        QCOMPARE(changed.count(), 1);
    }

    void aNodeRenamedToNothingKeepsItsPlaceAndItsChildren() {
        DeviceTable table = tableOf({QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("T"),
                                     QStringLiteral("B"), QStringLiteral("C")},
                                    {0, 1, 0, 1, 1});
        // Slot 2 loses its name. The build calls it NoName2 after its slot, keeps its other fields
        // and its children B and C, and reports the renaming once.
        table[2].DeviceSet.DeviceName.clear();
        DeviceTree tree;
        QStringList problems;
        buildTreeFromTable(tree, table, &problems);
        QCOMPARE(shapeOf(tree), QStringLiteral("S(A),NoName2(B,C)"));
        QCOMPARE(tree.nodeAt(2)->data.DeviceSet.DeviceName, QStringLiteral("NoName2"));
        QCOMPARE(tree.nodeAt(2)->data.ModemSet.CallCMD, table[2].ModemSet.CallCMD);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains(QLatin1String("NoName2")));
    }

    void damagedLevelsInTheFileAreMendedAndReported() {
        ProgramFolderFixture folder;
        DeviceTable table = tableOf({QStringLiteral("A"), QStringLiteral("B")}, {0, 7});
        QVERIFY(SettingSave(table));
        DeviceTree tree;
        const LoadReport report = SettingInsertTreeView(tree, table);
        QCOMPARE(shapeOf(tree), QStringLiteral("A(B)"));
        QCOMPARE(report.problems.size(), 1);
        // A level 7 after level 0 loads as A's child, and the message names the bad value. Saving
        // again writes the mended level 1.
        QVERIFY(report.problems[0].contains(QLatin1String("7")));
        QVERIFY(AllSettingSave(tree, table));
        QCOMPARE(loadFile(folder)[1].DeviceSet.TreeLevel, 1);
    }

    void deletingMovesLaterRecordsUpAndLeavesTheKvxResultsInTheirSlots() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        auto* s = addSiteWithTwoLoggers(tree);
        add(tree, add(tree, nullptr, QStringLiteral("T")), QStringLiteral("C"));
        DeviceTable table;
        for (int k = 0; k < 5; ++k)
            table[k].SaveFileSet.KVXFileName = QStringLiteral("kvx%1").arg(k);
        // The KVX result name comes from the table slot, not from the node, so this value never
        // reaches the file.
        tree.nodeAt(3)->data.SaveFileSet.KVXFileName = QStringLiteral("never stored");
        QVERIFY(AllSettingSave(tree, table));
        // After S and its loggers are removed, T moves to slot 0 and C to slot 1 with parent index
        // 0. Slots 2 and 3 become unused, yet every slot keeps its own KVX name.
        tree.remove(s);
        QVERIFY(AllSettingSave(tree, table));
        const DeviceTable file = loadFile(folder);
        QCOMPARE(file[0].DeviceSet.DeviceName, QStringLiteral("T"));
        QCOMPARE(file[1].DeviceSet.DeviceName, QStringLiteral("C"));
        QCOMPARE(file[1].DeviceSet.TreeParentsIndex, 0);
        for (int k = 0; k < 5; ++k)
            QCOMPARE(file[k].SaveFileSet.KVXFileName, QStringLiteral("kvx%1").arg(k));
        QVERIFY(!file[2].used() && !file[3].used());
    }

    void savingOneNodeRebuildsOnlyItsSlot() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        auto* s = add(tree, nullptr, QStringLiteral("S"));
        auto* a = add(tree, s, QStringLiteral("A"));
        DeviceTable table;
        QVERIFY(AllSettingSave(tree, table));
        s->data.ModemSet.ModemNo = QStringLiteral("not yet applied");
        a->data.DeviceSet.DeviceName = QString(120, QLatin1Char('P'));
        // Only slot 1 is rebuilt, in the file and in the table. S's unapplied ModemNo stays out of
        // slot 0, and A's 120-character name is cut to 100 in both.
        QVERIFY(NodeSettingSave(tree, table, 1));
        const DeviceTable file = loadFile(folder);
        QCOMPARE(file[1].DeviceSet.DeviceName, QString(100, QLatin1Char('P')));
        QCOMPARE(table[1].DeviceSet.DeviceName, QString(100, QLatin1Char('P')));
        QVERIFY(file[0].ModemSet.ModemNo.isEmpty());
        // Slot numbers outside 0..kNodeCount-1 are refused.
        QVERIFY(!NodeSettingSave(tree, table, -1));
        QVERIFY(!NodeSettingSave(tree, table, kNodeCount));
    }

    void aFullTreeRoundTripsThroughTheFile() {
        ProgramFolderFixture folder;
        DeviceTree tree;
        lgx::test::fillFullTree(tree);
        DeviceTable table;
        QVERIFY(AllSettingSave(tree, table));
        DeviceTree reloaded;
        DeviceTable loaded;
        QVERIFY(SettingInsertTreeView(reloaded, loaded).problems.isEmpty());
        QCOMPARE(shapeOf(reloaded), shapeOf(tree));
        // All 255 nodes come back with the same shape, and the loaded table equals the saved
        // table.
        QVERIFY(loaded == table);
    }
};

QTEST_GUILESS_MAIN(tst_DeviceTree)
#include "tst_devicetree.moc"
