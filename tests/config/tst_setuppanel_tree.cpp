// The device tree of the main window: start-up from "Setting.dat", add, add below, the node limit
// and delete, driven through the window's buttons and read back from the stored file.
#include "app/ui/Wiring.h"
#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "config/SetupPanelHarness.h"
#include "config/SetupRules.h"
#include "config/ui/SetupPage.h"
#include "link/ui/TerminalPage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace lgx;
using test::SetupPanelHarness;

// Qt Test fixture for the device tree: each case stores a settings table, starts the panel through
// the harness, drives the window's buttons and then compares the tree view, the model, the dialogs
// and the bytes of the stored file. Shapes are written as a name followed by its children in
// parentheses, with siblings separated by commas.
class tst_SetupPanelTree : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and before every data row, so each case starts
    // from a fresh harness and no tree, selection or dialog queue carries over.
    void init() { h = std::make_unique<SetupPanelHarness>(); }
    // Resetting the pointer destroys the harness after each case, before the next init builds a
    // new one.
    void cleanup() { h.reset(); }

    // ---- start-up

    void startUpWithoutSettingsFileShowsAnEmptyTreeAndCreatesNoFile() {
        // No store call comes before start, so start-up runs with no settings file present.
        h->start();
        QCOMPARE(h->model()->rowCount(), 0);
        QCOMPARE(h->tree.count(), 0);
        // A selected index of -1 means no node is selected.
        QCOMPARE(h->state.nodes.Selected_index, -1);
        QVERIFY(h->window.lbeDeviceInfo->text().isEmpty());
        // Start-up only reads: an empty tree must not make it write a settings file.
        QVERIFY(!QFile::exists(config::settingsPath()));
    }

    void aDamagedSettingsFileIsReportedInTheEventLog() {
        QVERIFY(h->store(test::standardTable()));
        // Overwriting Setting.dat with only its first 3000 bytes leaves a truncated file, and the
        // expected log entry quotes that size.
        QVERIFY(h->home.write(QStringLiteral("Setting.dat"), h->settingsBytes().left(3000)));
        h->start();
        // The log bytes are passed through CodePage::decode before the Korean text is matched, and
        // QVERIFY2 prints the whole log if the match fails.
        const QString log = common::CodePage::decode(h->home.read(QStringLiteral("LogFile.Log")));
        QVERIFY2(log.contains(QStringLiteral("설정 파일 손상 복구: Setting.dat 크기 3000")),
                 qPrintable(log));
    }

    void startUpRebuildsTheStoredTreeWithSitePicturesAndSelectsNothing() {
        QVERIFY(h->store(test::standardTable()));
        // The bytes are taken before start so the last check can prove that start-up leaves the
        // file exactly as it was.
        const QByteArray before = h->settingsBytes();
        h->start();
        QCOMPARE(h->viewShape(), test::kStandardShape);
        QCOMPARE(h->modelShape(), test::kStandardShape);
        // Nodes with children show picture 3 and leaves show picture 1: S1, S2, G and C get 3,
        // while A, B, D and E get 1.
        for (const QModelIndex& row : h->rows())
            QCOMPARE(h->picture(row), h->model()->rowCount(row) > 0 ? 3 : 1);
        QVERIFY(!h->current().isValid());
        QVERIFY(!h->view()->selectionModel()->hasSelection());
        QCOMPARE(h->state.nodes.Selected_index, -1);
        // With nothing selected, the name label falls back to the text "Device Name".
        QCOMPARE(h->window.lbeSelectedDeviceName->text(), QStringLiteral("Device Name"));
        QVERIFY(h->window.lbeDeviceInfo->text().isEmpty());
        QCOMPARE(h->window.PageControl1->currentWidget(), h->window.tabSetup);
        // Start-up rebuilds records in memory, but the stored file stays unchanged byte for byte.
        QCOMPARE(h->settingsBytes(), before);
    }

    // Each row names one node of the standard table and lists the values its record must hold
    // after the start-up apply pass.
    void startUpApplyPassRebuildsEachNodesRecordFromThePanel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("modemNo");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("schedule");
        // Grouping nodes are shown with a cleared panel: empty texts and the defaults 60 and 5.
        QTest::newRow("site S1") << "S1" << 0 << ""
                                 << "" << 60 << 5 << false;
        QTest::newRow("level-1 group G") << "G" << 1 << ""
                                         << "" << 60 << 5 << false;
        QTest::newRow("level-2 group C") << "C" << 2 << ""
                                         << "" << 60 << 5 << false;
        // Loggers keep their own port and modem number, with interval 30, delay 7 and scheduled
        // download on.
        QTest::newRow("logger A") << "A" << 1 << "20002"
                                  << "010-1234-5671" << 30 << 7 << true;
        QTest::newRow("level-3 logger D") << "D" << 3 << "20006"
                                          << "010-1234-5675" << 30 << 7 << true;
        QTest::newRow("logger E") << "E" << 1 << "20008"
                                  << "010-1234-5677" << 30 << 7 << true;
    }
    void startUpApplyPassRebuildsEachNodesRecordFromThePanel() {
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(QString, port);
        QFETCH(QString, modemNo);
        QFETCH(int, interval);
        QFETCH(int, delay);
        QFETCH(bool, schedule);
        QVERIFY(h->store(test::standardTable()));
        h->start();
        const config::DeviceNode* node = h->node(name);
        QVERIFY(node);
        const config::Setup& r = node->data;
        // Here "site" means any node with children, so the groups G and C take the same branch as
        // S1.
        const bool site = node->hasChildren();
        QCOMPARE(r.DeviceSet.DeviceName, name);
        QCOMPARE(r.DeviceSet.TreeLevel, level);
        QCOMPARE(r.ModemSet.CallCMD, port);
        QCOMPARE(r.ModemSet.ModemNo, modemNo);
        // Nodes with children get an empty modem type, baud rate, save path and file name and zero
        // communication and COM port. A leaf such as A gets "MTX-415-TCP", 3, 4, "9600", "/data/A"
        // and "A".
        QCOMPARE(r.ModemSet.ModemType, site ? QString() : QStringLiteral("MTX-415-TCP"));
        QCOMPARE(r.DeviceSet.Communication, site ? 0 : 3);
        QCOMPARE(r.PortSet.COMPORT, site ? 0 : 4);
        QCOMPARE(r.PortSet.Baudrate, site ? QString() : QStringLiteral("9600"));
        QCOMPARE(r.SaveFileSet.SavePath, site ? QString() : QStringLiteral("/data/") + name);
        QCOMPARE(r.SaveFileSet.FileName1, site ? QString() : name);
        QCOMPARE(r.ScheduleSet.intervalMin, interval);
        QCOMPARE(r.ScheduleSet.DelayMin, delay);
        QCOMPARE(r.ScheduleSet.SchDown, schedule);
        // Apply never keeps these: the pass really rebuilt the record.
        QVERIFY(r.PortSet.Parity.isEmpty() && r.PortSet.StopBits.isEmpty());
        // Every node, groups included, gets a KVX path built from its name: D gives the
        // program-folder file "sKVX_D.dat".
        QCOMPARE(r.KVXSetPath, common::ProgramFolder::file(QStringLiteral("sKVX_") + name +
                                                           QStringLiteral(".dat")));
    }

    // Builds the real window and Wiring without the harness, so the tree is loaded through the
    // same connections the application uses.
    void theWholeWiringLoadsTheStoredTreeAtStartUp() {
        QVERIFY(h->store(test::standardTable()));
        app::RunState state;
        app::ui::TfLGX710_Main window(state);
        app::ui::Wiring wiring(window, state);
        window.show();
        QAbstractItemModel* model = window.ProjectView->model();
        QVERIFY(model);
        // The first top-level row is S1, and its subtree must match. The row count of 2 covers S1
        // and S2.
        QCOMPARE(SetupPanelHarness::shapeOf(model->index(0, 0)), QStringLiteral("S1(A,G(B,C(D)))"));
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(state.nodes.Selected_index, -1);
        QVERIFY(!window.ProjectView->currentIndex().isValid());
    }

    // ---- add and add below

    void addOnAnEmptyTreeStoresATopLevelNewDevice() {
        h->start();
        QTest::mouseClick(h->window.btnDeviceAdd, Qt::LeftButton);
        QCOMPARE(h->viewShape(), QStringLiteral("NewDevice"));
        // Even with a single node, the file is written at the full fixed size kSettingsFileSize.
        QCOMPARE(QFileInfo(config::settingsPath()).size(), qint64(config::kSettingsFileSize));
        const config::Setup s = h->storedSlot(0);
        QCOMPARE(s.DeviceSet.DeviceName, QStringLiteral("NewDevice"));
        QCOMPARE(s.DeviceSet.TreeLevel, 0);
        // A top-level node stores -1 as its parent index.
        QCOMPARE(s.DeviceSet.TreeParentsIndex, -1);
        QCOMPARE(s.DeviceSet.LogID, QStringLiteral("00"));
        QCOMPARE(s.ModemSet.ModemType, QStringLiteral("MTX-415-TCP"));
        QCOMPARE(s.ModemSet.CallCMD, QStringLiteral("20001"));
        QCOMPARE(s.ScheduleSet.intervalMin, 60);
        QCOMPARE(s.ScheduleSet.DelayMin, 5);
        QCOMPARE(s.PortSet.Baudrate, QStringLiteral("115200"));
        QCOMPARE(s.PortSet.Parity, QStringLiteral("None"));
        QCOMPARE(s.SaveFileSet.FileName1, QStringLiteral("NewDevice"));
        QCOMPARE(s.SaveFileSet.FileName2, QStringLiteral("NewDevice_backup"));
        // The default save path is the program folder's "Data" entry, not the "/data/<name>" form
        // used in the standard table.
        QCOMPARE(s.SaveFileSet.SavePath, common::ProgramFolder::file(QStringLiteral("Data")));
        // Only slot 0 is filled; the next slot must stay unused.
        QVERIFY(!h->storedSlot(1).used());
        // Adding a node does not select it, and no message dialog appears.
        QCOMPARE(h->state.nodes.Selected_index, -1);
        QVERIFY(h->dialogs.messages.isEmpty());
    }

    // Columns: the button's object name, the node clicked first (empty for none), the expected
    // shape, and the expected message (empty for none).
    void addButtonsPlaceTheNewNodeOrRefuse_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("message");
        const QString same = test::kStandardShape;
        // With nothing selected, Add appends a top-level node after S2.
        QTest::newRow("add, nothing selected") << "btnDeviceAdd"
                                               << "" << same + ",NewDevice"
                                               << "";
        // Add puts the new node last among the selected node's siblings: A's parent is S1, so
        // NewDevice comes after G.
        QTest::newRow("add beside a level-1 logger") << "btnDeviceAdd"
                                                     << "A"
                                                     << "S1(A,G(B,C(D)),NewDevice),S2(E)"
                                                     << "";
        // D sits under C, so the new node becomes C's last child, at level 3.
        QTest::newRow("add beside a level-3 logger") << "btnDeviceAdd"
                                                     << "D"
                                                     << "S1(A,G(B,C(D,NewDevice))),S2(E)"
                                                     << "";
        // Add below appends the new node as the last child of the selected node.
        QTest::newRow("add below a site") << "btnDeviceSubAdd"
                                          << "S2"
                                          << "S1(A,G(B,C(D))),S2(E,NewDevice)"
                                          << "";
        // B is at level 2, so its new child is at level 3.
        QTest::newRow("add below a level-2 logger gives level 3")
            << "btnDeviceSubAdd"
            << "B"
            << "S1(A,G(B(NewDevice),C(D))),S2(E)"
            << "";
        // D is already at level 3, so no deeper node is allowed: the tree stays the same and the
        // kNoDeeperLevel message is shown.
        QTest::newRow("add below a level-3 logger is refused")
            << "btnDeviceSubAdd"
            << "D" << same << config::kNoDeeperLevel;
        // The expected shape is the standard one with no message, so the tree and the file stay
        // unchanged.
        QTest::newRow("add below with nothing selected adds and says nothing") << "btnDeviceSubAdd"
                                                                               << "" << same << "";
    }
    void addButtonsPlaceTheNewNodeOrRefuse() {
        QFETCH(QString, button);
        QFETCH(QString, selected);
        QFETCH(QString, shape);
        QFETCH(QString, message);
        QVERIFY(h->store(test::standardTable()));
        h->start();
        // An empty name means no click, so no node is selected.
        if (!selected.isEmpty()) h->click(selected);
        const QByteArray before = h->settingsBytes();
        // The button is found by its object name, taken from the data row.
        QTest::mouseClick(h->window.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(h->viewShape(), shape);
        QCOMPARE(h->modelShape(), shape);
        QCOMPARE(h->dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(h->window.PageControl1->currentWidget(), h->window.tabSetup);
        // An unchanged shape means nothing was added, so the stored bytes must be identical and
        // the remaining checks are skipped.
        if (shape == test::kStandardShape) {
            QCOMPARE(h->settingsBytes(), before);
            return;
        }
        QStringList order;
        h->tree.forEach([&](config::DeviceNode* n) { order << n->text; });
        // The stored slots follow the tree's forEach order, so any insertion shifts every later
        // record down one slot.
        QCOMPARE(h->storedNames(), order);
        const config::DeviceNode* added = h->node(QStringLiteral("NewDevice"));
        // The level written to the new node's slot equals its depth; under B this is 3.
        QCOMPARE(h->storedSlot(h->tree.indexOf(added)).DeviceSet.TreeLevel, added->depth());
        if (!selected.isEmpty()) {
            // The selection stays and the panel shows it again.
            QCOMPARE(h->current(), QModelIndex(h->item(selected)));
            QCOMPARE(h->state.nodes.Selected_index, h->tree.indexOf(h->node(selected)));
        }
        // Add below expands the parent and gives it the picture 3, because it now has a child.
        if (button == QLatin1String("btnDeviceSubAdd")) {
            QVERIFY(h->view()->isExpanded(h->item(selected)));
            QCOMPARE(h->picture(h->item(selected)), 3);
        }
    }

    void addBelowTakesPortModemTypeAndTimesFromThePanel() {
        QVERIFY(h->store(test::standardTable()));
        h->start();
        // E is a level-1 logger under S2 with port 20008.
        h->click(QStringLiteral("E"));
        h->window.tabSetup->edtInterval->setText(QStringLiteral("45"));
        // "x" is not a number, so the delay falls back to 5, while the valid interval 45 is kept.
        h->window.tabSetup->edtDelay->setText(QStringLiteral("x"));
        h->window.tabSetup->clbModemType->setEditText(QStringLiteral("MTX-415"));
        QTest::mouseClick(h->window.btnDeviceSubAdd, Qt::LeftButton);
        // The standard table fills slots 0 to 7 (S1, A, G, B, C, D, S2, E), so E's new last child
        // lands in slot 8.
        const config::Setup s = h->storedSlot(8);
        QCOMPARE(s.DeviceSet.DeviceName, QStringLiteral("NewDevice"));
        QCOMPARE(s.DeviceSet.TreeLevel, 2);
        // A node added below gets an empty LogID, unlike the "00" of a top-level add.
        QCOMPARE(s.DeviceSet.LogID, QString());
        // The port is copied from E's panel.
        QCOMPARE(s.ModemSet.CallCMD, QStringLiteral("20008"));
        QCOMPARE(s.ModemSet.ModemType, QStringLiteral("MTX-415"));
        QCOMPARE(s.ScheduleSet.intervalMin, 45);
        QCOMPARE(s.ScheduleSet.DelayMin, 5);
        // E now groups a node: the panel is cleared for it.
        QVERIFY(h->window.tabSetup->edtInterval->text().isEmpty());
        // The interval field is both cleared and disabled.
        QVERIFY(!h->window.tabSetup->edtInterval->isEnabled());
    }

    // Rows start from 254 or 255 stored nodes. One more node is allowed only while the total stays
    // at most 255.
    void theNodeLimitAllows255NodesAndNoMore_data() {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("added");
        QTest::newRow("254 nodes, add") << 254 << "btnDeviceAdd" << true;
        QTest::newRow("254 nodes, add below") << 254 << "btnDeviceSubAdd" << true;
        QTest::newRow("255 nodes, add") << 255 << "btnDeviceAdd" << false;
        QTest::newRow("255 nodes, add below") << 255 << "btnDeviceSubAdd" << false;
    }
    void theNodeLimitAllows255NodesAndNoMore() {
        QFETCH(int, nodes);
        QFETCH(QString, button);
        QFETCH(bool, added);
        {
            config::DeviceTree full;
            test::fillFullTree(full);
            // Removing the last node turns the full tree into the 254-node case.
            if (nodes < full.count()) full.remove(full.nodeAt(full.count() - 1));
            config::DeviceTable table{};
            // The tree is saved with AllSettingSave before start so that start-up loads it. The
            // block frees the temporary tree and table before the harness starts.
            QVERIFY(config::AllSettingSave(full, table));
        }
        h->start();
        QCOMPARE(h->tree.count(), nodes);
        // Selecting Site3 gives both buttons a target.
        h->click(QStringLiteral("Site3"));
        const QByteArray before = h->settingsBytes();
        QTest::mouseClick(h->window.findChild<QPushButton*>(button), Qt::LeftButton);
        if (added) {
            // Going from 254 to 255 nodes is accepted silently and the new node is stored.
            QCOMPARE(h->tree.count(), 255);
            QVERIFY(h->dialogs.messages.isEmpty());
            QCOMPARE(h->storedNames().size(), 255);
            QVERIFY(h->storedNames().contains(QStringLiteral("NewDevice")));
        } else {
            // At 255 nodes, either button shows exactly this refusal message and leaves the tree
            // and the file untouched.
            QCOMPARE(h->dialogs.messages,
                     QStringList{QStringLiteral("등록 최대치 초과 하였습니다.")});
            QCOMPARE(h->tree.count(), 255);
            QVERIFY(!h->item(QStringLiteral("NewDevice")).isValid());
            QCOMPARE(h->settingsBytes(), before);
        }
    }

    // ---- delete

    void deleteAsksAndRemovesTheSubtreeOnlyOnYes_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("stored");
        // These are all eight names in stored slot order.
        const QStringList all{"S1", "A", "G", "B", "C", "D", "S2", "E"};
        QTest::newRow("No keeps the site") << "S1" << false << test::kStandardShape << all;
        // Deleting a site removes its whole subtree: S1 takes A, G, B, C and D with it.
        QTest::newRow("Yes on a site") << "S1" << true << "S2(E)" << QStringList{"S2", "E"};
        // Deleting G also removes B, C and D.
        QTest::newRow("Yes on a group")
            << "G" << true << "S1(A),S2(E)" << QStringList{"S1", "A", "S2", "E"};
        QTest::newRow("Yes on a level-3 logger")
            << "D" << true << "S1(A,G(B,C)),S2(E)"
            << QStringList{"S1", "A", "G", "B", "C", "S2", "E"};
    }
    void deleteAsksAndRemovesTheSubtreeOnlyOnYes() {
        QFETCH(QString, selected);
        QFETCH(bool, yes);
        QFETCH(QString, shape);
        QFETCH(QStringList, stored);
        QVERIFY(h->store(test::standardTable()));
        h->start();
        h->click(selected);
        // The selected index is kept so the No case can check that it survives unchanged.
        const int index = h->state.nodes.Selected_index;
        // The queued answer is what the question dialog returns: true for Yes, false for No.
        h->dialogs.answers.enqueue(yes);
        // Switching to the terminal tab first shows that delete brings the setup tab back for
        // either answer.
        h->window.PageControl1->setCurrentWidget(h->window.tabTerminal);
        QTest::mouseClick(h->window.btnDeviceDel, Qt::LeftButton);
        // Exactly one question is asked, with this text, shown at offset (300, 100).
        QCOMPARE(h->dialogs.questions,
                 QStringList{QStringLiteral("Are you sure you want to delete the List?\n")});
        QCOMPARE(h->dialogs.lastQuestionOffset, QPoint(300, 100));
        QCOMPARE(h->window.PageControl1->currentWidget(), h->window.tabSetup);
        QCOMPARE(h->viewShape(), shape);
        QCOMPARE(h->modelShape(), shape);
        QCOMPARE(h->storedNames(), stored);
        // Yes clears the selection, while No keeps the old index.
        QCOMPARE(h->state.nodes.Selected_index, yes ? -1 : index);
        // The monitoring timer must be active after delete, whatever the answer.
        QVERIFY(h->window.tmrMonitoring.isActive());
        if (yes) {
            // Nothing is selected now, and the display shows no deleted node.
            QVERIFY(!h->current().isValid());
            QCOMPARE(h->window.lbeSelectedDeviceName->text(), QStringLiteral("Device Name"));
            QVERIFY(h->window.lbeDeviceInfo->text().isEmpty());
            // With nothing selected, the title falls back to the version string.
            QCOMPARE(h->window.windowTitle(), h->state.Version);
            // The levels follow the remaining tree, slot by slot.
            const config::DeviceTable table = h->storedTable();
            // Each remaining slot stores the depth of the tree node with the same index.
            for (int k = 0; k < h->tree.count(); ++k)
                QCOMPARE(table[size_t(k)].DeviceSet.TreeLevel, h->tree.nodeAt(k)->depth());
            // The slot just past the last remaining node is cleared to defaults: after deleting G,
            // four names remain, so slot 4 is unused and holds an interval of 60.
            QVERIFY(!table[size_t(stored.size())].used());
            QCOMPARE(table[size_t(stored.size())].ScheduleSet.intervalMin, 60);
        }
    }

    // With no node selected, delete asks no question and the stored bytes stay the same.
    void deleteWithNothingSelectedAsksNothing() {
        QVERIFY(h->store(test::standardTable()));
        h->start();
        const QByteArray before = h->settingsBytes();
        QTest::mouseClick(h->window.btnDeviceDel, Qt::LeftButton);
        QVERIFY(h->dialogs.questions.isEmpty());
        QCOMPARE(h->viewShape(), test::kStandardShape);
        QCOMPARE(h->settingsBytes(), before);
    }

private:
    // Created in init and destroyed in cleanup, so each case owns a fresh harness.
    std::unique_ptr<SetupPanelHarness> h;
};

// QTEST_MAIN supplies main, creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_SetupPanelTree)
#include "tst_setuppanel_tree.moc"
