// The setup panel: what a click on a node shows, what Apply and rename store in "Setting.dat", the
// save-folder picker and the Ctrl+Enter switch of the version maker button.
#include "common/ProgramFolder.h"
#include "config/SetupPanelHarness.h"
#include "config/ui/SetupPage.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "link/SerialPortNames.h"
#include "link/ui/TerminalPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace lgx;
using test::SetupPanelHarness;

namespace {
// Slot of logger A in the standard tree S1(A,G(B,C(D))),S2(E).
constexpr int kSlotA = 1;

// Every byte of the file except record k.
QByteArray withoutRecord(QByteArray image, int k) {
    // image arrives as a copy. Cutting slot k's kRecordSize bytes lets two images be compared for
    // every other record, and qsizetype keeps k * kRecordSize in the wide index type.
    return image.remove(qsizetype(k) * config::kRecordSize, config::kRecordSize);
}
} // namespace

class tst_SetupPanel : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Each test starts with the standard table stored, the window started and nothing
        // selected.
        h = std::make_unique<SetupPanelHarness>();
        QVERIFY(h->store(test::standardTable()));
        h->start();
    }
    void cleanup() { h.reset(); }

    // ---- showing a node

    void theKvxGroupShowsOnlyForALoggerWithKvxAutoCalculation() {
        // The KVX group follows the stored record, not the checkbox. Checking the box shows
        // nothing until Apply stores it. S1 and B hide the group, and A shows it again on return.
        QVERIFY(!h->window.tabSetup->grbKVXSetting->isVisible()); // at start, nothing selected
        h->click(QStringLiteral("A"));
        QVERIFY(!h->window.tabSetup->grbKVXSetting->isVisible());
        h->window.tabSetup->ckbKVXCal->setChecked(true);
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        QVERIFY(h->window.tabSetup->grbKVXSetting->isVisible());
        h->click(QStringLiteral("S1"));
        QVERIFY(!h->window.tabSetup->grbKVXSetting->isVisible());
        h->click(QStringLiteral("B"));
        QVERIFY(!h->window.tabSetup->grbKVXSetting->isVisible());
        h->click(QStringLiteral("A"));
        QVERIFY(h->window.tabSetup->grbKVXSetting->isVisible());
    }

    void clickingALoggerFillsThePanelAndTheLabels() {
        h->click(QStringLiteral("A"));
        // Logger A lives in slot 1 and its stored values fill both the setup and terminal tabs.
        QCOMPARE(h->state.nodes.Selected_index, kSlotA);
        auto& w = h->window;
        QCOMPARE(
            w.lbeDeviceInfo->text(),
            QStringLiteral("LogID: 01  PortNo: 20002  Communication: TCP  ModemNo: 010-1234-5671"));
        QVERIFY(!w.lbeDeviceInfo->isHidden());
        QCOMPARE(w.windowTitle(), QStringLiteral("LGX710_TCP Ver1.6.0 -230608 - A"));
        QCOMPARE(w.lbeClickName->text(), QStringLiteral("A"));
        QCOMPARE(w.lbeSelectedDeviceName->text(), QStringLiteral("A"));
        QCOMPARE(w.tabSetup->clbLogID->currentText(), QStringLiteral("01"));
        QCOMPARE(w.tabSetup->cbbTCPPortNo->currentText(), QStringLiteral("20002"));
        // "COM4" names the fourth listed port, when there is one; otherwise the box stays empty.
        QCOMPARE(w.tabTerminal->cbbPortno->currentText(),
                 link::deviceOfStoredPort(QStringLiteral("COM4"), link::listedSerialPorts()));
        QCOMPARE(w.tabTerminal->cbbBaudrate->currentText(), QStringLiteral("9600"));
        QCOMPARE(w.tabSetup->edtInterval->text(), QStringLiteral("30"));
        QCOMPARE(w.tabSetup->edtDelay->text(), QStringLiteral("7"));
        QCOMPARE(w.tabSetup->edtSaveFolder->text(), QStringLiteral("/data/A"));
        QCOMPARE(w.tabSetup->edtSaveFile2->text(), QStringLiteral("A_backup"));
        QVERIFY(w.tabSetup->ckbScheduleDownload->isChecked());
        // All of these must be enabled for a logger, the opposite of the grouping-node case below.
        for (QWidget* c : std::initializer_list<QWidget*>{
                 w.tabSetup->edtModemNo, w.tabSetup->cbbTCPPortNo, w.tabSetup->clbLogID,
                 w.tabSetup->edtInterval, w.tabSetup->ckbSensorNoCheck})
            QVERIFY(c->isEnabled());
    }

    void theInformationLineNamesTheLink_data() {
        // The word after "Communication: " depends on the modem type: a type ending in -TCP gives
        // TCP, the other modem type gives LTE, and a direct line gives Serial with no ModemNo.
        QTest::addColumn<QString>("modemType");
        QTest::addColumn<QString>("info");
        const QString head = QStringLiteral("LogID: 01  PortNo: 20002  Communication: ");
        QTest::newRow("TCP modem") << "MTX-415-TCP" << head + "TCP  ModemNo: 010-1234-5671";
        QTest::newRow("LTE modem") << "MTX-415" << head + "LTE  ModemNo: 010-1234-5671";
        QTest::newRow("direct line") << "Direct RS232" << head + "Serial";
    }
    void theInformationLineNamesTheLink() {
        QFETCH(QString, modemType);
        QFETCH(QString, info);
        h->click(QStringLiteral("A"));
        h->window.tabSetup->clbModemType->setEditText(modemType);
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        // Clicking away to E and back rebuilds the line from the stored record, not from the
        // panel's edited text.
        h->click(QStringLiteral("E"));
        h->click(QStringLiteral("A"));
        QCOMPARE(h->window.lbeDeviceInfo->text(), info);
    }

    // G is a grouping node in slot 2. Its panel is emptied and disabled, and the unapplied KVX
    // check made on A is dropped. The LogID box keeps "01" while disabled.
    void clickingAGroupingNodeEmptiesAndDisablesThePanel() {
        h->click(QStringLiteral("A"));
        h->window.tabSetup->ckbKVXCal->setChecked(true);
        h->click(QStringLiteral("G"));
        auto& w = h->window;
        QCOMPARE(h->state.nodes.Selected_index, 2);
        QVERIFY(w.lbeDeviceInfo->isHidden());
        QCOMPARE(w.lbeSelectedDeviceName->text(), QStringLiteral("G"));
        QCOMPARE(w.lbeClickName->text(), QStringLiteral("G"));
        QVERIFY(!w.tabSetup->ckbKVXCal->isChecked());
        for (QLineEdit* e :
             {w.tabSetup->edtModemNo, w.tabSetup->edtInterval, w.tabSetup->edtDelay,
              w.tabSetup->edtSaveFolder, w.tabSetup->edtSaveFile1, w.tabSetup->edtSaveFile2}) {
            QVERIFY2(e->text().isEmpty() && !e->isEnabled(), qPrintable(e->objectName()));
        }
        for (QComboBox* c : {w.tabSetup->cbbTCPPortNo, w.tabSetup->clbModemType,
                             w.tabTerminal->cbbPortno, w.tabTerminal->cbbBaudrate})
            QVERIFY2(c->currentText().isEmpty() && !c->isEnabled(), qPrintable(c->objectName()));
        for (QCheckBox* c :
             {w.tabSetup->ckbScheduleDownload, w.tabSetup->ckbSensorNoCheck, w.tabSetup->ckbKVXCal})
            QVERIFY(!c->isChecked() && !c->isEnabled());
        QVERIFY(!w.tabSetup->clbLogID->isEnabled());
        QCOMPARE(w.tabSetup->clbLogID->currentText(), QStringLiteral("01"));
    }

    void otherPagesFollowTheShownNodeAndMayDisableTheSettingsBox() {
        // nodeShown fires once per shown node with its slot. setSetupEnabled, reached through
        // SetupAccess, turns the whole settings box on or off for other pages.
        QSignalSpy shown(&h->controller, &config::ui::DeviceSetupController::nodeShown);
        h->click(QStringLiteral("A"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toInt(), kSlotA);
        config::ui::SetupAccess& setup = *h->window.tabSetup;
        setup.setSetupEnabled(false);
        QVERIFY(!h->window.tabSetup->grbSetup->isEnabled());
        setup.setSetupEnabled(true);
        QVERIFY(h->window.tabSetup->grbSetup->isEnabled());
    }

    void releasingAnArrowKeyShowsTheNodeItMovedTo() {
        // Releasing Down moves from S1 to A and shows A's panel. Up returns to S1, slot 0, whose
        // panel is disabled again.
        h->click(QStringLiteral("S1"));
        QVERIFY(h->window.lbeDeviceInfo->isHidden());
        QTest::keyClick(h->view(), Qt::Key_Down);
        QCOMPARE(h->current(), QModelIndex(h->item(QStringLiteral("A"))));
        QCOMPARE(h->state.nodes.Selected_index, kSlotA);
        QVERIFY(!h->window.lbeDeviceInfo->isHidden());
        QCOMPARE(h->window.lbeClickName->text(), QStringLiteral("A"));
        QCOMPARE(h->window.tabSetup->cbbTCPPortNo->currentText(), QStringLiteral("20002"));
        QTest::keyClick(h->view(), Qt::Key_Up);
        QCOMPARE(h->state.nodes.Selected_index, 0);
        QVERIFY(h->window.lbeDeviceInfo->isHidden());
        QVERIFY(!h->window.tabSetup->edtModemNo->isEnabled());
    }

    // ---- Apply

    void applyStoresTheLinkKindPortNumberAndTimes_data() {
        // Stored Communication is 2 for the LTE modem type, 3 for the TCP one and 0 for any other.
        // COMPORT takes the number after "COM" in any case, or a bare number, and "COMx" gives 0.
        // An interval that is not a number falls back to 60, and an empty delay to 5.
        QTest::addColumn<QString>("modemType");
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<int>("communication");
        QTest::addColumn<int>("comport");
        QTest::addColumn<int>("intervalMin");
        QTest::addColumn<int>("delayMin");
        QTest::newRow("LTE modem, com7") << "MTX-415"
                                         << "com7"
                                         << "15"
                                         << "2" << 2 << 7 << 15 << 2;
        QTest::newRow("TCP modem, COM7") << "MTX-415-TCP"
                                         << "COM7"
                                         << "10"
                                         << "3" << 3 << 7 << 10 << 3;
        QTest::newRow("direct line, bare 7") << "Direct TCP"
                                             << "7"
                                             << "60"
                                             << "5" << 0 << 7 << 60 << 5;
        QTest::newRow("other type, COMx") << "LTE-X"
                                          << "COMx"
                                          << "20"
                                          << "1" << 0 << 0 << 20 << 1;
        QTest::newRow("interval not a number") << "MTX-415-TCP"
                                               << "COM1"
                                               << "ten"
                                               << "5" << 3 << 1 << 60 << 5;
        QTest::newRow("delay empty") << "MTX-415-TCP"
                                     << "COM1"
                                     << "30"
                                     << "" << 3 << 1 << 30 << 5;
    }
    void applyStoresTheLinkKindPortNumberAndTimes() {
        QFETCH(QString, modemType);
        QFETCH(QString, portText);
        QFETCH(QString, interval);
        QFETCH(QString, delay);
        QFETCH(int, communication);
        QFETCH(int, comport);
        QFETCH(int, intervalMin);
        QFETCH(int, delayMin);
        h->click(QStringLiteral("A"));
        h->window.tabSetup->clbModemType->setEditText(modemType);
        h->window.tabTerminal->cbbPortno->setEditText(portText);
        h->window.tabSetup->edtInterval->setText(interval);
        h->window.tabSetup->edtDelay->setText(delay);
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        const config::Setup s = h->storedSlot(kSlotA);
        QCOMPARE(s.ModemSet.ModemType, modemType);
        QCOMPARE(s.DeviceSet.Communication, communication);
        QCOMPARE(s.PortSet.COMPORT, comport);
        QCOMPARE(s.ScheduleSet.intervalMin, intervalMin);
        QCOMPARE(s.ScheduleSet.DelayMin, delayMin);
        // The node in the tree gets the same Communication as the stored slot.
        QCOMPARE(h->node(QStringLiteral("A"))->data.DeviceSet.Communication, communication);
    }

    void thePortBoxNeverShowsANameThatCannotOpenAndKeepsTheStoredPort() {
        // With four or more listed ports, "COM4" would name a real device and the box would show
        // it, so the test only runs below that.
        if (link::listedSerialPorts().size() >= 4) QSKIP("this machine lists a fourth serial port");
        auto& w = h->window;
        w.tabTerminal->cbbPortno->setEditText(QStringLiteral("/tmp/ttyA")); // the operator's choice
        h->click(QStringLiteral("A"));                                      // stored: COM4
        // A stored port with no listed device leaves the operator's text in the box. Apply then
        // keeps COMPORT 4 while still storing the new interval.
        QCOMPARE(w.tabTerminal->cbbPortno->currentText(), QStringLiteral("/tmp/ttyA"));
        w.tabSetup->edtInterval->setText(QStringLiteral("45"));
        QTest::mouseClick(w.tabSetup->btnApply, Qt::LeftButton);
        QCOMPARE(h->storedSlot(kSlotA).PortSet.COMPORT, 4); // the box was not touched
        QCOMPARE(h->storedSlot(kSlotA).ScheduleSet.intervalMin, 45);
    }

    void afterApplyTheInfoLineShowsWhatWasStored() {
        h->click(QStringLiteral("A"));
        h->window.tabSetup->edtModemNo->setText(QStringLiteral("010-9999-0000"));
        h->window.tabSetup->clbModemType->setEditText(QStringLiteral("MTX-415"));
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        // The label is rebuilt after Apply, so it shows the new ModemNo and the link word for the
        // new type.
        QCOMPARE(
            h->window.lbeDeviceInfo->text(),
            QStringLiteral("LogID: 01  PortNo: 20002  Communication: LTE  ModemNo: 010-9999-0000"));
        QCOMPARE(h->window.lbeSelectedDeviceName->text(), QStringLiteral("A"));
    }

    void applyStoresEveryPanelFieldIntoTheNodesSlotOnly() {
        const QByteArray before = h->settingsBytes();
        h->click(QStringLiteral("A"));
        auto& w = h->window;
        w.tabSetup->clbLogID->setEditText(QStringLiteral("12"));
        w.tabSetup->edtModemNo->setText(QStringLiteral("010-9999-0000"));
        w.tabSetup->cbbTCPPortNo->setEditText(QStringLiteral("20100"));
        w.tabTerminal->cbbBaudrate->setEditText(QStringLiteral("115200"));
        w.tabSetup->ckbScheduleDownload->setChecked(false);
        w.tabSetup->ckbSensorNoCheck->setChecked(true);
        w.tabSetup->ckbKVXCal->setChecked(true);
        w.tabSetup->edtSaveFolder->setText(QStringLiteral("/data/계측 A"));
        w.tabSetup->edtSaveFile1->setText(QStringLiteral("CR100"));
        w.tabSetup->edtSaveFile2->setText(QStringLiteral("CR101"));
        QTest::mouseClick(w.tabSetup->btnApply, Qt::LeftButton);
        // The tree position is kept from the node, the TCP port is stored in CallCMD, Parity,
        // StopBits and CheckSum stay empty or false, and KVXSetPath becomes sKVX_<name>.dat in the
        // program folder.
        const config::Setup s = h->storedSlot(kSlotA);
        QCOMPARE(s.DeviceSet.DeviceName, QStringLiteral("A"));
        QCOMPARE(s.DeviceSet.TreeLevel, 1);
        QCOMPARE(s.DeviceSet.TreeIndex, 0);
        QCOMPARE(s.DeviceSet.TreeParentsIndex, 0);
        QCOMPARE(s.DeviceSet.LogID, QStringLiteral("12"));
        QCOMPARE(s.ModemSet.ModemNo, QStringLiteral("010-9999-0000"));
        QCOMPARE(s.ModemSet.CallCMD, QStringLiteral("20100"));
        QCOMPARE(s.PortSet.Baudrate, QStringLiteral("115200"));
        QVERIFY(s.PortSet.Parity.isEmpty() && s.PortSet.StopBits.isEmpty());
        QVERIFY(!s.ScheduleSet.SchDown && s.ScheduleSet.SensorNoCheck && s.ScheduleSet.KVXCal);
        QVERIFY(!s.ScheduleSet.CheckSum);
        QCOMPARE(s.SaveFileSet.SavePath, QStringLiteral("/data/계측 A"));
        QCOMPARE(s.SaveFileSet.FileName1, QStringLiteral("CR100"));
        QCOMPARE(s.SaveFileSet.FileName2, QStringLiteral("CR101"));
        QCOMPARE(s.KVXSetPath, common::ProgramFolder::file(QStringLiteral("sKVX_A.dat")));
        // All other slots stay byte for byte the same.
        QCOMPARE(withoutRecord(h->settingsBytes(), kSlotA), withoutRecord(before, kSlotA));
        QVERIFY(h->dialogs.messages.isEmpty());
    }

    void applyRefusesAPortBeyondTheLastClientSlot_data() {
        // A logger accepts ports up to 20254. 20255 and 65000 are refused with a message and
        // nothing changes. 20000 is stored but no port is handed on, and a grouping node stores
        // its port without one.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("listened"); // port handed to the server, 0 for none
        QTest::newRow("last slot, logger") << "A"
                                           << "20254" << true << 20254;
        QTest::newRow("one past the last slot") << "A"
                                                << "20255" << false << 0;
        QTest::newRow("far beyond") << "A"
                                    << "65000" << false << 0;
        QTest::newRow("at the base port") << "A"
                                          << "20000" << true << 0;
        QTest::newRow("grouping node opens no port") << "G"
                                                     << "20100" << true << 0;
    }
    void applyRefusesAPortBeyondTheLastClientSlot() {
        QFETCH(QString, selected);
        QFETCH(QString, port);
        QFETCH(bool, stored);
        QFETCH(int, listened);
        QList<int> ports;
        // Collects each port handed on by Apply.
        h->controller.portApplied = [&ports](int p) { ports << p; };
        h->click(selected);
        h->window.tabSetup->cbbTCPPortNo->setEditText(port);
        h->window.tabSetup->edtModemNo->setText(QStringLiteral("new number"));
        const QByteArray before = h->settingsBytes();
        const config::Setup record = h->node(selected)->data;
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        QCOMPARE(ports, listened ? QList<int>{listened} : QList<int>{});
        if (stored) {
            QVERIFY(h->dialogs.messages.isEmpty());
            // An accepted port is stored in CallCMD of the shown slot.
            QCOMPARE(h->storedSlot(h->state.nodes.Selected_index).ModemSet.CallCMD, port);
            return;
        }
        QCOMPARE(h->dialogs.messages,
                 QStringList{QStringLiteral("TCP 포트 번호는 20001 ~ 20254 범위여야 합니다.")});
        QCOMPARE(h->settingsBytes(), before);
        QCOMPARE(h->node(selected)->data, record);
    }

    void applyWithNoNodeShownStoresNothing_data() {
        // Both rows leave no shown node: one with nothing clicked, one after B was deleted with
        // the queued yes answer.
        QTest::addColumn<bool>("afterDelete");
        QTest::newRow("nothing selected since start-up") << false;
        QTest::newRow("after deleting the shown node") << true;
    }
    void applyWithNoNodeShownStoresNothing() {
        QFETCH(bool, afterDelete);
        if (afterDelete) {
            h->click(QStringLiteral("B"));
            h->dialogs.answers.enqueue(true);
            QTest::mouseClick(h->window.btnDeviceDel, Qt::LeftButton);
        }
        const QByteArray before = h->settingsBytes();
        h->window.tabSetup->edtModemNo->setText(QStringLiteral("typed"));
        // Even an out-of-range port gives no message, because Apply has no slot to store into.
        h->window.tabSetup->cbbTCPPortNo->setEditText(QStringLiteral("99999"));
        QTest::mouseClick(h->window.tabSetup->btnApply, Qt::LeftButton);
        QCOMPARE(h->settingsBytes(), before);
        QVERIFY(h->dialogs.messages.isEmpty());
    }

    // ---- rename

    void renamingALoggerStoresItsNameAndDataFilesAtOnce_data() {
        // The same rename comes from the F2 editor or from the model's setData, which is what
        // ending an in-place edit calls.
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("F2 and typing") << true;
        QTest::newRow("end of in-place editing") << false;
    }
    void renamingALoggerStoresItsNameAndDataFilesAtOnce() {
        QFETCH(bool, byKeyboard);
        h->click(QStringLiteral("A"));
        const QPersistentModelIndex item = h->item(QStringLiteral("A"));
        if (byKeyboard) {
            QLineEdit* editor = h->editSelected(QStringLiteral("P01"));
            QVERIFY(editor);
            h->endEdit(editor, Qt::Key_Return);
        } else {
            // The end of in-place editing hands the text to the model.
            QVERIFY(h->model()->setData(item, QStringLiteral("P01")));
        }
        // The rename is stored at once, without Apply. FileName1 becomes the name, FileName2 the
        // name plus "_backup", and KVXSetPath sKVX_<name>.dat. The panel, both labels and the
        // window title follow.
        QCOMPARE(item.data().toString(), QStringLiteral("P01"));
        QCOMPARE(h->modelShape(), QStringLiteral("S1(P01,G(B,C(D))),S2(E)"));
        const config::Setup s = h->storedSlot(kSlotA);
        QCOMPARE(s.DeviceSet.DeviceName, QStringLiteral("P01"));
        QCOMPARE(s.SaveFileSet.FileName1, QStringLiteral("P01"));
        QCOMPARE(s.SaveFileSet.FileName2, QStringLiteral("P01_backup"));
        QCOMPARE(s.KVXSetPath, common::ProgramFolder::file(QStringLiteral("sKVX_P01.dat")));
        QCOMPARE(h->window.tabSetup->edtSaveFile1->text(), QStringLiteral("P01"));
        QCOMPARE(h->window.tabSetup->edtSaveFile2->text(), QStringLiteral("P01_backup"));
        QCOMPARE(h->window.lbeClickName->text(), QStringLiteral("P01"));
        QCOMPARE(h->window.lbeSelectedDeviceName->text(), QStringLiteral("P01"));
        QVERIFY(h->window.windowTitle().endsWith(QStringLiteral(" - P01"))); // the caption follows
    }

    void renamingToAnEmptyTextKeepsTheOldName_data() {
        // Empty and spaces-only text both leave the name, the tree and Setting.dat unchanged.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("only spaces") << "   ";
    }
    void renamingToAnEmptyTextKeepsTheOldName() {
        QFETCH(QString, typed);
        h->click(QStringLiteral("A"));
        const QByteArray before = h->settingsBytes();
        QLineEdit* editor = h->editSelected(typed);
        QVERIFY(editor);
        h->endEdit(editor, Qt::Key_Return);
        QCOMPARE(h->viewShape(), test::kStandardShape);
        QCOMPARE(h->modelShape(), test::kStandardShape);
        QCOMPARE(h->settingsBytes(), before);
        QCOMPARE(h->window.lbeClickName->text(), QStringLiteral("A"));
        QCOMPARE(h->window.tabSetup->edtSaveFile1->text(), QStringLiteral("A"));
    }

    void anEditEndedByMovingToAnotherNodeStillRenames() {
        h->click(QStringLiteral("A"));
        QLineEdit* editor = h->editSelected(QStringLiteral("P01"));
        QVERIFY(editor);
        // Leaving the editor with Down still commits the name while the current item moves to G.
        // CallCMD keeps 20002, and the stored names still count 8, so no record is added.
        h->endEdit(editor, Qt::Key_Down);
        QCOMPARE(h->current(), QModelIndex(h->item(QStringLiteral("G"))));
        QCOMPARE(h->viewShape(), QStringLiteral("S1(P01,G(B,C(D))),S2(E)"));
        QCOMPARE(h->modelShape(), h->viewShape());
        QCOMPARE(h->storedSlot(kSlotA).DeviceSet.DeviceName, QStringLiteral("P01"));
        QCOMPARE(h->storedSlot(kSlotA).SaveFileSet.FileName1, QStringLiteral("P01"));
        QCOMPARE(h->storedSlot(kSlotA).ModemSet.CallCMD, QStringLiteral("20002"));
        QCOMPARE(h->storedNames().size(), 8);
    }

    void aCancelledEditLeavesNoRenamePending() {
        // Escape discards the typed name. A later picture change on A must not act as a pending
        // rename.
        h->click(QStringLiteral("A"));
        QLineEdit* editor = h->editSelected(QStringLiteral("P01"));
        QVERIFY(editor);
        h->endEdit(editor, Qt::Key_Escape);
        QCOMPARE(h->item(QStringLiteral("A")).data().toString(), QStringLiteral("A"));
        // Typed but not applied; a later change of the node's picture (connection display) must
        // neither store the panel nor rename the data files.
        h->window.tabSetup->edtModemNo->setText(QStringLiteral("not applied"));
        h->window.tabSetup->edtSaveFile1->setText(QStringLiteral("CR777"));
        const QByteArray before = h->settingsBytes();
        // Picture 2 is set and shown. Neither the file nor the unapplied FileName1 text in the
        // panel may change.
        h->tree.setPicture(h->node(QStringLiteral("A")), 2);
        QCOMPARE(h->picture(h->item(QStringLiteral("A"))), 2);
        QCOMPARE(h->settingsBytes(), before);
        QCOMPARE(h->window.tabSetup->edtSaveFile1->text(), QStringLiteral("CR777"));
    }

    void renamingWhileNoNodeIsShownKeepsTheOldName() {
        h->click(QStringLiteral("B"));
        h->dialogs.answers.enqueue(true);
        QTest::mouseClick(h->window.btnDeviceDel, Qt::LeftButton);
        // Deleting the shown node leaves Selected_index -1.
        QCOMPARE(h->state.nodes.Selected_index, -1);
        // A delete leaves nothing current; a node made current without a click is not shown.
        QVERIFY(!h->current().isValid());
        h->view()->setCurrentIndex(h->item(QStringLiteral("A")));
        const QPersistentModelIndex current = h->current();
        QVERIFY(current.isValid());
        const QString name = current.data().toString();
        const QByteArray before = h->settingsBytes();
        QLineEdit* editor = h->editSelected(QStringLiteral("P09"));
        QVERIFY(editor);
        // Making A current without a click does not show it, so the edit ends with the old name
        // and an unchanged Setting.dat.
        h->endEdit(editor, Qt::Key_Return);
        QCOMPARE(current.data().toString(), name);
        QCOMPARE(h->modelShape(), h->viewShape());
        QCOMPARE(h->settingsBytes(), before);
    }

    // ---- save folder and the version maker switch

    void theSaveFolderPickerStartsAtAnExistingFolderOnly_data() {
        // The picker opens at the typed folder only when it exists, otherwise at the program
        // folder. A chosen folder replaces the text, and a cancel keeps it.
        QTest::addColumn<QString>("typed"); // "<sub>" stands for an existing subfolder
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("startsThere");
        QTest::newRow("existing folder, chosen") << "<sub>"
                                                 << "/chosen/folder" << true;
        QTest::newRow("missing folder, chosen") << "/no/such/folder"
                                                << "/chosen/folder" << false;
        QTest::newRow("empty, cancelled") << ""
                                          << "" << false;
        QTest::newRow("existing folder, cancelled") << "<sub>"
                                                    << "" << true;
    }
    void theSaveFolderPickerStartsAtAnExistingFolderOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(bool, startsThere);
        // "<sub>" becomes a real subfolder of the temporary home, so the path exists.
        if (typed == QLatin1String("<sub>")) {
            QVERIFY(QDir(h->home.dir.path()).mkpath(QStringLiteral("sub")));
            typed = h->home.path(QStringLiteral("sub"));
        }
        h->window.tabSetup->edtSaveFolder->setText(typed);
        // An empty queue makes the folder dialog return nothing, as on cancel.
        if (!chosen.isEmpty()) h->dialogs.folders.enqueue(chosen);
        QTest::mouseClick(h->window.tabSetup->SpeedButton12, Qt::LeftButton);
        QCOMPARE(h->dialogs.lastFolderTitle, QStringLiteral("Select Folder"));
        QCOMPARE(h->dialogs.lastFolderStart, startsThere ? typed : common::ProgramFolder::path());
        QCOMPARE(h->window.tabSetup->edtSaveFolder->text(), chosen.isEmpty() ? typed : chosen);
    }

    void ctrlEnterInTheSaveFolderTogglesTheVersionMakerButton_data() {
        // Ctrl with Return, or keypad Enter with Ctrl, toggles the button. Plain Return and Ctrl+E
        // do not.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Return alone") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << false;
    }
    void ctrlEnterInTheSaveFolderTogglesTheVersionMakerButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toggles);
        // The button starts hidden. A second toggling press hides it again, and rows that do not
        // toggle leave it hidden both times.
        QVERIFY(h->window.btnUpdate->isHidden());
        const auto press = [&] {
            QTest::keyClick(h->window.tabSetup->edtSaveFolder, Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
        };
        press();
        QCOMPARE(!h->window.btnUpdate->isHidden(), toggles);
        press();
        QVERIFY(h->window.btnUpdate->isHidden());
    }

private:
    // Owned per test function and replaced in init.
    std::unique_ptr<SetupPanelHarness> h;
};

// QTEST_MAIN creates the full application object the panel widgets need.
QTEST_MAIN(tst_SetupPanel)
#include "tst_setuppanel_panel.moc"
