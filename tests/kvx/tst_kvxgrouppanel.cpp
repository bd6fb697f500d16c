/*
 * Exercises the KVX group panel through its controller, and the background calculation timer. Most
 * tests build a Rig that owns a window holding the panel, two logger setups, fake dialogs and a
 * KvxPanelHost whose callbacks return the selected setup and count saves and stores. The
 * controller is built last from these pieces. Tests drive widgets or controller calls, then check
 * widget text, the messages the fake dialogs collected, files under the fixture folder and the
 * host counters. Most tests first call showSelected, which loads the selected logger's group file
 * into the widgets.
 */
#include "common/TimeSource.h"
#include "config/Setup.h"
#include "kvx/KVXGroupPanel.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"
#include "kvx/KvxCalTimer.h"
#include "kvx/ui/KvxGroupController.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <vector>

using namespace lgx::kvx;
using lgx::config::Setup;
using lgx::kvx::ui::KvxGroupController;
using lgx::kvx::ui::KvxGroupPanel;
using lgx::kvx::ui::KvxPanelHost;
using lgx::test::FakeDialogs;
using lgx::test::ProgramFolderFixture;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to
// expected content instead of failing here.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so raw files can go into folders such as Data that do not
// exist yet. Returns true only if every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The setup page around the panel: two loggers A and B, data in <home>/Data, results in <home>/KVX.
struct Rig {
    // Fixture folder into which the group files and logger paths of these tests resolve.
    ProgramFolderFixture home;
    FakeDialogs dialogs;
    // Passed by reference to the controller, so a test can set it after construction and the
    // controller sees the new value.
    bool groupListClick = false;
    std::vector<Setup> devices;
    // Index into devices, used by host.selectedDevice and device(). Changing it and then calling
    // showSelected switches loggers.
    int selected = 0;
    // Incremented by host.saveSelected and host.groupsStored. Tests use them to see whether the
    // setup was saved and whether storing the group file was reported.
    int saves = 0, stored = 0;
    QWidget window;
    // The window is the Qt parent and deletes the panel. It must be declared before panel so that
    // it exists when this initializer runs.
    KvxGroupPanel* panel = new KvxGroupPanel(&window);
    // Declared last so it is destroyed first, before the window deletes the panel the controller
    // refers to.
    std::unique_ptr<KvxGroupController> controller;

    Rig() {
        // The second name contains a slash, to check that it never becomes a subfolder. FileName1
        // takes the running count, giving raw0 and raw1.
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B/x")}) {
            Setup s;
            s.DeviceSet.DeviceName = name;
            s.ScheduleSet.SchDown = true;
            s.ScheduleSet.KVXCal = true;
            s.SaveFileSet.SavePath = home.path(QStringLiteral("Data"));
            s.SaveFileSet.FileName1 = QStringLiteral("raw") + QString::number(devices.size());
            s.SaveFileSet.FileName2 = s.SaveFileSet.FileName1 + QStringLiteral("_backup");
            s.SaveFileSet.KVXSavePath = home.path(QStringLiteral("KVX"));
            s.SaveFileSet.KVXFileName = s.SaveFileSet.FileName1 + QStringLiteral("_KVX");
            devices.push_back(s);
        }
        KvxPanelHost host;
        // Returns a pointer into devices. The pointer stays valid because no element is added
        // after the constructor.
        host.selectedDevice = [this] { return &devices[size_t(selected)]; };
        // Device settings are always accepted, so apply never stops on them.
        host.deviceApply = [] { return true; };
        host.saveSelected = [this] { ++saves; };
        host.devices = [this] { return std::span<const Setup>(devices); };
        host.groupsStored = [this] { ++stored; };
        // Built only after devices is filled, because the host callbacks read it.
        controller = std::make_unique<KvxGroupController>(*panel, groupListClick, host);
    }
    Setup& device() { return devices[size_t(selected)]; }
    LoggerPaths paths() { return loggerPaths(device()); }
    // Moves the list row and also calls the controller's handler directly, so the panel shows that
    // group's fields.
    void highlight(int group) {
        panel->clbKVXGroupList->setCurrentRow(group);
        controller->GroupListSelect(group);
    }
    // Qt emits textActivated only on a user choice, not on setCurrentText. The signal is emitted
    // by hand so the controller reacts as it would to a pick.
    void chooseInitTime(const QString& time) {
        panel->cbbKVXInitTime->setCurrentText(time);
        emit panel->cbbKVXInitTime->textActivated(time);
    }
    // Row 0 holds one cell per sensor. The item must already exist at that column.
    void editCell(QTableWidget* grid, int column, const QString& text) {
        grid->item(0, column)->setText(text); // as the grid's editor commits a typed value
    }
};

// Group `index` in use: unit 3, normal mode, `qty` sensors from channel 1, L 1000.
void storeGroup(const QString& device, int index, int qty, float firstReference = 0) {
    auto groups = std::make_unique<KVXGroupList>();
    KVXGroupInfo& g = (*groups)[size_t(index)];
    g.Use_flg = true;
    g.ResultUnit = 3;
    g.Mode = 1;
    g.SensorType = KvxH;
    g.XStartCh = 1;
    g.SensorQtn = qty;
    g.SensorLength = 1000;
    g.SensorInfo[0].P_Offset = firstReference;
    QVERIFY(SettingKVXSave(groupFilePath(device), *groups));
}

} // namespace

class TestKvxGroupPanel : public QObject {
    Q_OBJECT
private slots:
    void selectingALoggerShowsItsGroupsAndALoggerWithoutAFileShowsNone();
    void referencesAreTakenFromTheRawLineOfTheChosenTime();
    void takingReferencesWithoutQuantityOrRawDataSaysWhy();
    void applyRefusesAQuantityOutsideTheRangeAndALengthNotAboveZero_data();
    void applyRefusesAQuantityOutsideTheRangeAndALengthNotAboveZero();
    void applyStoresTheHighlightedGroupAndTheResultLocation();
    void applyRefusesAResultFileThatIsTheRawFile();
    void referencesKeepTheirPrecisionUnlessTheirCellWasEdited();
    void calculateWritesTheResultAndBackupFilesAndReprocessMatchesThem();
    void calculateWithoutAResultLocationSaysSo();
    void anAutomaticTickLeavesTheOperatorsUnsavedEdits();
    void theTimerTicksUntilStoppedAndGoesOnAfterAnError();
};

void TestKvxGroupPanel::selectingALoggerShowsItsGroupsAndALoggerWithoutAFileShowsNone() {
    Rig rig;
    storeGroup(QStringLiteral("A"), 2, 7);
    rig.controller->showSelected();
    QVERIFY(!rig.panel->isHidden());
    // The stored group at index 2 appears checked as the third list item.
    QCOMPARE(rig.panel->clbKVXGroupList->item(2)->checkState(), Qt::Checked);
    QCOMPARE(rig.panel->clbKVXGroupList->currentRow(), 0);
    QCOMPARE(rig.panel->lbeKVXSensorQtn->text(), QStringLiteral("0")); // Group1 is the one shown
    // The result name field is filled from the device's KVXFileName, which Rig set to raw0 plus a
    // suffix.
    QCOMPARE(rig.panel->edtKVXResultFileName->text(), QStringLiteral("raw0_KVX"));
    rig.highlight(2);
    QCOMPARE(rig.panel->lbeKVXSensorQtn->text(), QStringLiteral("7"));

    rig.selected = 1; // "B/x" has no group file
    rig.controller->showSelected();
    // A missing file clears every check and leaves no group in use, so logger A's groups never
    // carry over.
    QCOMPARE(rig.controller->lastLoad(), GroupFileState::Missing);
    for (int g = 0; g < kGroupCount; ++g)
        QCOMPARE(rig.panel->clbKVXGroupList->item(g)->checkState(), Qt::Unchecked);
    QVERIFY(!anyGroupInUse(rig.controller->groups()));

    // With KVXCal off, the panel hides on the next showSelected.
    rig.device().ScheduleSet.KVXCal = false;
    rig.controller->showSelected();
    QVERIFY(rig.panel->isHidden());
}

void TestKvxGroupPanel::referencesAreTakenFromTheRawLineOfTheChosenTime() {
    Rig rig;
    rig.controller->showSelected();
    const QString raw = rig.home.path(QStringLiteral("pick.TXT"));
    // Two raw lines in the time,values layout. The second line's values are the expected
    // references.
    QVERIFY(writeAll(raw, "23-06-08,11:00:00,9,9,9\r\n23-06-08,12:00:00,0.5,1.25,-0.75\r\n"));
    rig.panel->lbeKVXSensorQtn->setText(QStringLiteral("3"));
    rig.panel->lbeKVXStartCh->setText(QStringLiteral("1"));
    rig.dialogs.files.enqueue(raw);
    rig.controller->openRawFile();
    // The fake dialog records the open request, so the default suffix the controller asked for can
    // be checked.
    QCOMPARE(rig.dialogs.lastOpen.defaultSuffix, QStringLiteral("TXT"));
    // One entry per raw line, each holding the date and time fields.
    QCOMPARE(rig.panel->cbbKVXInitTime->count(), 2);
    QCOMPARE(rig.panel->cbbKVXInitTime->itemText(1), QStringLiteral("23-06-08,12:00:00"));

    rig.groupListClick = true; // choosing from the list takes references even after a list click
    rig.chooseInitTime(QStringLiteral("23-06-08,12:00:00"));
    QVERIFY(rig.dialogs.messages.isEmpty());
    // Quantity 3 fills cells 0 to 2 with the raw text as written. The fourth cell, past the
    // quantity, stays empty.
    const QStringList expected{"0.5", "1.25", "-0.75", ""};
    for (int k = 0; k < expected.size(); ++k)
        QCOMPARE(rig.panel->stgKVXOffsetXData->item(0, k)->text(), expected[k]);
    // readPanel parses the cell text back into a float, here the third channel's value.
    QCOMPARE(rig.controller->readPanel().XRef[2], -0.75f);
}

void TestKvxGroupPanel::takingReferencesWithoutQuantityOrRawDataSaysWhy() {
    Rig rig;
    rig.controller->showSelected();
    // The quantity still shows 0 from the empty first group, so this pick reports kQuantityZero.
    rig.chooseInitTime(QStringLiteral("23-06-08,12:00:00"));
    rig.panel->lbeKVXSensorQtn->setText(QStringLiteral("3"));
    // The quantity is now set, but no raw file was opened, so this pick reports kNoRawData. The
    // two messages arrive in that order.
    rig.chooseInitTime(QStringLiteral("23-06-08,12:00:00"));
    QCOMPARE(rig.dialogs.messages, (QStringList{kQuantityZero, kNoRawData}));
}

void TestKvxGroupPanel::applyRefusesAQuantityOutsideTheRangeAndALengthNotAboveZero_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("message");
    // Only 0 to 255 sensors pass, so 256 and -1 are both out of range.
    QTest::newRow("256 sensors") << "256"
                                 << "500" << kQuantityOutOfRange;
    QTest::newRow("negative quantity") << "-1"
                                       << "500" << kQuantityOutOfRange;
    QTest::newRow("L 0") << "3"
                         << "0" << kLengthNotPositive;
    QTest::newRow("negative L") << "3"
                                << "-5" << kLengthNotPositive;
    // Text that does not parse as a number is refused like a length of zero.
    QTest::newRow("unreadable L") << "3"
                                  << "abc" << kLengthNotPositive;
}

void TestKvxGroupPanel::applyRefusesAQuantityOutsideTheRangeAndALengthNotAboveZero() {
    QFETCH(QString, quantity);
    QFETCH(QString, length);
    QFETCH(QString, message);
    Rig rig;
    rig.controller->showSelected();
    rig.panel->lbeKVXSensorQtn->setText(quantity);
    rig.panel->lbeKVXLength->setText(length);
    rig.panel->btnKVXApply->click();
    QCOMPARE(rig.dialogs.messages, QStringList{message});
    // A refused apply writes no group file and does not save the setup.
    QVERIFY(!QFile::exists(groupFilePath(QStringLiteral("A"))));
    QCOMPARE(rig.saves, 0);
}

void TestKvxGroupPanel::applyStoresTheHighlightedGroupAndTheResultLocation() {
    Rig rig;
    rig.selected = 1; // "B/x": the file stays in the program folder
    rig.controller->showSelected();
    rig.highlight(2);
    // Checking the item is what marks the group as in use.
    rig.panel->clbKVXGroupList->item(2)->setCheckState(Qt::Checked);
    // The sensor type is taken from this text and is stored as IpiD.
    rig.panel->cbbKVXSensorType->setEditText(QStringLiteral("IPI-D"));
    rig.panel->rdbKVXCalUnitMM->setChecked(true);
    rig.panel->ckbEndFix->setChecked(true);
    rig.panel->lbeKVXStartCh->setText(QStringLiteral("1"));
    rig.panel->edtYStartNo->setText(QStringLiteral("13"));
    rig.panel->lbeKVXSensorQtn->setText(QStringLiteral("12"));
    rig.panel->lbeKVXLength->setText(QStringLiteral("1000"));
    // Column 11 is the twelfth sensor, the last one within quantity 12.
    rig.editCell(rig.panel->stgKVXOffsetXData, 11, QStringLiteral("1.5"));
    rig.editCell(rig.panel->stgKVXOffsetXData, 12, QStringLiteral("2.5")); // beyond the quantity
    rig.panel->edtKVXResultPath->setText(rig.home.path(QStringLiteral("Out")));
    rig.panel->edtKVXResultFileName->setText(QStringLiteral("res"));
    rig.panel->btnKVXApply->click();
    QVERIFY(rig.dialogs.messages.isEmpty());

    const QString path = groupFilePath(QStringLiteral("B/x"));
    // The group file sits directly in the program folder, the same folder as a plain fixture path.
    QCOMPARE(QFileInfo(path).path(), QFileInfo(rig.home.path(QStringLiteral("x"))).path());
    // Each save writes the whole fixed-size file, not only the changed group.
    QCOMPARE(QFileInfo(path).size(), qint64(kGroupFileSize));
    auto back = std::make_unique<KVXGroupList>();
    QCOMPARE(SettingKVXOpen(path, *back), GroupFileState::Loaded);
    const KVXGroupInfo& g = (*back)[2];
    QVERIFY(g.Use_flg);
    QCOMPARE(g.SensorType, int(IpiD));
    // The mm unit radio is stored as ResultUnit 2, and the end-fix check as Mode 2.
    QCOMPARE(g.ResultUnit, 2);
    QCOMPARE(g.Mode, 2);
    QCOMPARE(g.XStartCh, 1);
    QCOMPARE(g.YStartCh, 13);
    QCOMPARE(g.SensorQtn, 12);
    QCOMPARE(g.SensorLength, 1000);
    QCOMPARE(g.SensorInfo[11].P_Offset, 1.5f);
    // The value typed past the quantity is dropped and stored as zero.
    QCOMPARE(g.SensorInfo[12].P_Offset, 0.0f);
    // Untouched groups keep their default, unused state.
    QVERIFY(!(*back)[0].Use_flg);
    QCOMPARE(rig.device().SaveFileSet.KVXSavePath, rig.home.path(QStringLiteral("Out")));
    QCOMPARE(rig.device().SaveFileSet.KVXFileName, QStringLiteral("res"));
    // One apply saves the setup once and reports the group file stored once.
    QCOMPARE(rig.saves, 1);
    QCOMPARE(rig.stored, 1);
}

void TestKvxGroupPanel::applyRefusesAResultFileThatIsTheRawFile() {
    Rig rig;
    rig.controller->showSelected();
    rig.panel->lbeKVXLength->setText(QStringLiteral("500"));
    // The trailing /. names the same folder as SavePath, so together with FileName1 the result
    // location resolves to the raw file itself.
    rig.panel->edtKVXResultPath->setText(rig.device().SaveFileSet.SavePath + QStringLiteral("/."));
    rig.panel->edtKVXResultFileName->setText(rig.device().SaveFileSet.FileName1);
    rig.panel->btnKVXApply->click();
    QCOMPARE(rig.dialogs.messages, QStringList{kWrongResultLocation});
    // The refused location is cleared both in the field and in the device setup.
    QVERIFY(rig.panel->edtKVXResultPath->text().isEmpty());
    QVERIFY(rig.device().SaveFileSet.KVXFileName.isEmpty());
    QCOMPARE(rig.saves, 1); // the emptied location is stored
    // No group file is written when the location is refused.
    QVERIFY(!QFile::exists(groupFilePath(QStringLiteral("A"))));
}

void TestKvxGroupPanel::referencesKeepTheirPrecisionUnlessTheirCellWasEdited() {
    Rig rig;
    storeGroup(QStringLiteral("A"), 0, 3, 0.123456f);
    rig.controller->showSelected();
    // The cell shows the reference rounded for display, while the group keeps the full float.
    QCOMPARE(rig.panel->stgKVXOffsetXData->item(0, 0)->text(), QStringLiteral("0.123"));
    rig.editCell(rig.panel->stgKVXOffsetXData, 1, QStringLiteral("2.25"));
    // Apply writes back the stored float for an untouched cell and the parsed text only for the
    // edited cell.
    rig.panel->btnKVXApply->click();
    auto back = std::make_unique<KVXGroupList>();
    QCOMPARE(SettingKVXOpen(groupFilePath(QStringLiteral("A")), *back), GroupFileState::Loaded);
    QCOMPARE((*back)[0].SensorInfo[0].P_Offset, 0.123456f);
    QCOMPARE((*back)[0].SensorInfo[1].P_Offset, 2.25f);
}

void TestKvxGroupPanel::calculateWritesTheResultAndBackupFilesAndReprocessMatchesThem() {
    Rig rig;
    storeGroup(QStringLiteral("A"), 0, 3);
    rig.controller->showSelected();
    // The second line holds an unreadable field, to check how such a field appears in the result.
    const QByteArray lines = "23-06-08,12:00:00,1,2,3\r\n23-06-08,13:00:00,x,0,3\r\n";
    QVERIFY(writeAll(rig.paths().raw, lines));
    QVERIFY(writeAll(rig.paths().rawBackup, lines));
    // Spies on the signal that ends the run. Its argument tells whether the run succeeded.
    QSignalSpy finished(rig.controller.get(), &KvxGroupController::calculationFinished);
    rig.panel->btnKVXCal->click();
    QVERIFY(!rig.panel->btnKVXCal->isEnabled()); // the run goes on in slices from the event loop
    // The wait runs the event loop, which lets the sliced run progress.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), true);
    const QByteArray expected = "23-06-08,12:00:00,17.4524,34.8995,52.336\r\n"
                                "23-06-08,13:00:00,0.000,0.000,52.336\r\n";
    // The result file and its backup hold the same text.
    QCOMPARE(readAll(rig.paths().result), expected);
    QCOMPARE(readAll(rig.paths().resultBackup), expected);
    // After a successful run the raw file no longer exists.
    QVERIFY(!QFile::exists(rig.paths().raw));
    QVERIFY(rig.panel->btnKVXCal->isEnabled());
    QVERIFY(rig.dialogs.messages.isEmpty());

    rig.dialogs.saveFiles.enqueue(rig.paths().result); // never the existing result file
    // reprocess asks for the target through the save dialog and refuses the current result file.
    rig.controller->reprocess();
    QCOMPARE(rig.dialogs.messages, QStringList{kWrongResultLocation});
    QCOMPARE(readAll(rig.paths().result), expected);
    const QString out = rig.home.path(QStringLiteral("history.TXT"));
    QVERIFY(writeAll(out, "old\r\n")); // the dialog asked before replacing it
    rig.dialogs.saveFiles.enqueue(out);
    // A new target that already exists is overwritten with the recomputed text, and no further
    // message is added.
    rig.controller->reprocess();
    QCOMPARE(rig.dialogs.messages.size(), 1);
    QCOMPARE(readAll(out), expected);
}

void TestKvxGroupPanel::calculateWithoutAResultLocationSaysSo() {
    Rig rig;
    storeGroup(QStringLiteral("A"), 0, 3);
    // Clearing the result folder makes the calculation refuse before it starts.
    rig.device().SaveFileSet.KVXSavePath.clear();
    rig.controller->showSelected();
    QVERIFY(writeAll(rig.paths().raw, "23-06-08,12:00:00,1,2,3\r\n"));
    rig.panel->btnKVXCal->click();
    QCOMPARE(rig.dialogs.messages, QStringList{kEmptyResultLocation});
    // Nothing runs, so the raw file is kept and no calculation is in progress.
    QVERIFY(QFile::exists(rig.paths().raw));
    QVERIFY(!rig.controller->calculating());
}

void TestKvxGroupPanel::anAutomaticTickLeavesTheOperatorsUnsavedEdits() {
    Rig rig;
    storeGroup(QStringLiteral("A"), 0, 3);
    // Logger B/x gets a group too, so the tick has work for both loggers.
    storeGroup(QStringLiteral("B/x"), 1, 2);
    rig.controller->showSelected();
    rig.panel->lbeKVXSensorQtn->setText(QStringLiteral("5"));
    rig.editCell(rig.panel->stgKVXOffsetXData, 0, QStringLiteral("0.75"));
    // Snapshot used to prove that the tick writes nothing to logger A's group file.
    const QByteArray fileBefore = readAll(groupFilePath(QStringLiteral("A")));
    for (Setup& s : rig.devices)
        QVERIFY(writeAll(loggerPaths(s).raw, "23-06-08,12:00:00,1,2,3\r\n"));

    QStringList log;
    // The timer receives the device list, the delete-raw choice and an error sink as callbacks,
    // and reads them when it needs them.
    KvxCalTimer timer([&rig] { return std::span<const Setup>(rig.devices); },
                      [&rig] { return rig.panel->ckbKVXDeleteFile->isChecked(); },
                      [&log](const QString& e) { log << e; });
    QSignalSpy ticked(&timer, &KvxCalTimer::ticked);
    timer.start();
    QVERIFY(ticked.wait(2000));
    timer.stop();
    QVERIFY(QFile::exists(loggerPaths(rig.devices[1]).result)); // the other logger was computed
    QCOMPARE(rig.panel->lbeKVXSensorQtn->text(), QStringLiteral("5"));
    QCOMPARE(rig.panel->stgKVXOffsetXData->item(0, 0)->text(), QStringLiteral("0.75"));
    QCOMPARE(rig.controller->readPanel().XRef[0], 0.75f);
    // Group 1 is in use only in B/x's file. Its unchecked item shows that the tick loaded no other
    // logger's groups into the panel.
    QCOMPARE(rig.panel->clbKVXGroupList->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(readAll(groupFilePath(QStringLiteral("A"))), fileBefore);
    // No error is logged when both loggers compute.
    QVERIFY(log.isEmpty());
}

void TestKvxGroupPanel::theTimerTicksUntilStoppedAndGoesOnAfterAnError() {
    ProgramFolderFixture home; // 5 s become 50 ms
    Setup s;
    s.DeviceSet.DeviceName = QStringLiteral("A");
    s.ScheduleSet.SchDown = s.ScheduleSet.KVXCal = true;
    s.SaveFileSet.SavePath = home.path(QStringLiteral("Data"));
    s.SaveFileSet.FileName1 = QStringLiteral("raw");
    s.SaveFileSet.KVXSavePath = home.path(QStringLiteral("KVX"));
    s.SaveFileSet.KVXFileName = QStringLiteral("res");
    QVERIFY(home.write(QStringLiteral("sKVX_A.dat"), QByteArray(100, '\0'))); // short: invalid
    QVERIFY(writeAll(loggerPaths(s).raw, "23-06-08,12:00:00,1,2,3\r\n"));
    QStringList log;
    bool keepAsked = false;
    // The second callback records that it was asked and answers true, so the raw file would be
    // deleted after a successful run.
    KvxCalTimer timer([&s] { return std::span<const Setup>(&s, 1); },
                      [&keepAsked] { return keepAsked = true; },
                      [&log](const QString& e) { log << e; });
    QVERIFY(!timer.isOn());
    QSignalSpy ticked(&timer, &KvxCalTimer::ticked);
    timer.start();
    QVERIFY(timer.isOn());
    // QTRY polls while running the event loop, until at least two ticks have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(ticked.size() >= 2, 3000);
    QVERIFY(keepAsked);
    QCOMPARE(log.size(), 1); // logged once, the timer still on
    QVERIFY(log.first().contains(QStringLiteral("A")));
    // The failed run keeps the raw file even though deleting was requested.
    QVERIFY(QFile::exists(loggerPaths(s).raw));
    timer.stop();
    QVERIFY(!timer.isOn());
    const qsizetype after = ticked.size();
    // After stop, no further tick arrives during a wait that spans several intervals.
    QTest::qWait(200);
    QCOMPARE(ticked.size(), after);
}

QTEST_MAIN(TestKvxGroupPanel)
#include "tst_kvxgrouppanel.moc"
