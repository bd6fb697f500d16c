/*
 * Tests the setup page's tree rules that need no window: the start-up apply pass, renaming the
 * shown node, and what a restore leaves behind. Before each slot, init rebuilds the same four-node
 * tree: S at top level with A and G under it, and B under G, each holding a loggerRecord. A's log
 * ID is then changed to 07. The ProgramFolderFixture member lives as long as the test object, so
 * saved tables and KVX paths resolve inside it for every slot.
 */
#include "ConfigTrees.h"
#include "common/ProgramFolder.h"
#include "config/TreeRules.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace lgx::config;
using lgx::test::loggerRecord;
using lgx::test::ProgramFolderFixture;

// The setup page's rules that need no window: the start-up apply pass, renames in place, the
// restore's bookkeeping.
class tst_TreeRules : public QObject {
    Q_OBJECT
    ProgramFolderFixture home;
    DeviceTree tree;
    // Point into tree. init sets them again after each clear, because the old pointers are no
    // longer valid.
    DeviceNode *s = nullptr, *a = nullptr, *g = nullptr, *b = nullptr;

private slots:
    // Runs before every slot, so each slot starts from the same tree whatever the previous one
    // renamed or rebuilt.
    void init() {
        tree.clear();
        s = tree.appendSibling(nullptr, QStringLiteral("S"), loggerRecord(QStringLiteral("S")));
        a = tree.appendChild(s, QStringLiteral("A"),
                             loggerRecord(QStringLiteral("A"), QStringLiteral("20002")));
        g = tree.appendChild(s, QStringLiteral("G"), loggerRecord(QStringLiteral("G")));
        b = tree.appendChild(g, QStringLiteral("B"),
                             loggerRecord(QStringLiteral("B"), QStringLiteral("20003")));
        // A log ID that differs from the others lets the start-up test see which ID G inherits.
        a->data.DeviceSet.LogID = QStringLiteral("07");
    }

    // The pass is expected to walk the nodes in tree order while carrying the log ID shown last.
    // S, first, keeps the given "ID", and G, shown after A, keeps A's "07". The returned text is
    // the ID of B, the last node.
    void theStartUpPassStoresWhatApplyWouldForEveryNode() {
        // Values that are not defaults show that the pass keeps a logger's own port and interval
        // rather than resetting them.
        a->data.PortSet.COMPORT = 4;
        a->data.ScheduleSet.intervalMin = 30;
        const QString shown = startupApplyPass(tree, QStringLiteral("ID"));
        // A logger keeps its record, in the form Apply stores it.
        QCOMPARE(a->data.ModemSet.CallCMD, QStringLiteral("20002"));
        QCOMPARE(a->data.PortSet.COMPORT, 4);
        QCOMPARE(a->data.ScheduleSet.intervalMin, 30);
        QCOMPARE(a->data.DeviceSet.TreeLevel, 1);
        QCOMPARE(a->data.KVXSetPath,
                 lgx::common::ProgramFolder::file(QStringLiteral("sKVX_A.dat")));
        // A site shows a cleared page: only the logger ID shown before it stays.
        QCOMPARE(s->data.DeviceSet.LogID, QStringLiteral("ID"));
        QCOMPARE(g->data.DeviceSet.LogID, QStringLiteral("07"));
        QVERIFY(g->data.ModemSet.CallCMD.isEmpty());
        QCOMPARE(g->data.ScheduleSet.intervalMin, 60);
        QCOMPARE(shown, b->data.DeviceSet.LogID);
    }

    // In tree order A has index 1. A rename is taken only when the shown index is A's and the
    // text, with blanks removed, is not empty.
    void aRenameIsTakenOnlyForTheShownNodeAndANonEmptyName_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the shown node") << 1 << "P01" << true;
        QTest::newRow("nothing shown") << -1 << "P01" << false;
        QTest::newRow("another node shown") << 3 << "P01" << false;
        QTest::newRow("blank name") << 1 << "  " << false;
    }
    void aRenameIsTakenOnlyForTheShownNodeAndANonEmptyName() {
        QFETCH(int, shown);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QCOMPARE(renameTaken(tree, a, shown, text), taken);
    }

    // renameNode is expected to apply the panel as shown, including an unsaved edit such as the
    // typed modem number. It sets the node text, the device name and both data file names from the
    // new name, and returns the panel it applied.
    void aRenameAppliesTheShownPanelWithTheDataFilesRenamed() {
        SetupPanel shown = panelFromSetup(a->data);
        shown.ModemNo = QStringLiteral("typed");
        const SetupPanel applied = renameNode(tree, *a, shown, QStringLiteral("P01"));
        QCOMPARE(a->text, QStringLiteral("P01"));
        QCOMPARE(a->data.DeviceSet.DeviceName, QStringLiteral("P01"));
        QCOMPARE(a->data.SaveFileSet.FileName1, QStringLiteral("P01"));
        QCOMPARE(a->data.SaveFileSet.FileName2, QStringLiteral("P01_backup"));
        QCOMPARE(a->data.ModemSet.ModemNo, QStringLiteral("typed"));
        QCOMPARE(applied.SaveFile2, QStringLiteral("P01_backup"));
    }

    // An empty path, as from a cancelled dialog, is expected to rebuild the tree from the table
    // and clear the shown index to -1. A path to a missing file changes nothing.
    void aRestoreThatRebuildsTheTreeShowsNoNode_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("cancelled dialog rebuilds from the table") << QString() << true;
        QTest::newRow("unreadable file changes nothing") << "missing.csv" << false;
    }
    void aRestoreThatRebuildsTheTreeShowsNoNode() {
        QFETCH(QString, file);
        QFETCH(bool, rebuilt);
        // Every slot is marked unused first, so the save holds exactly the four tree nodes and a
        // rebuild restores only those.
        DeviceTable table{};
        for (Setup& slot : table)
            slot = unusedRecord();
        AllSettingSave(tree, table);
        int shown = 1;
        const QString path = file.isEmpty() ? file : home.path(file);
        const RestoreResult result = SettingRestore(path, tree, table, shown);
        QCOMPARE(result.treeRebuilt, rebuilt);
        QCOMPARE(shown, rebuilt ? -1 : 1);
        // In both cases the tree still holds the same four nodes.
        QCOMPARE(tree.count(), 4);
    }
};

QTEST_GUILESS_MAIN(tst_TreeRules)
#include "tst_treerules.moc"
