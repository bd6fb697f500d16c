/*
 * Drives the KVX group settings box for the logger the window has selected. The logger's group
 * file is loaded into m_groups, and one group at a time is shown by converting it to
 * GroupPanelValues and back. m_xRef and m_yRef hold the numbers behind the two reference grids.
 * Apply reads the panel, runs the host's device Apply, stores the result location, writes the
 * group into m_groups and saves the group file. A calculation runs in zero-delay timer slices on
 * copies held in m_running. The list-click flag is shared by reference with the window.
 */
#include "kvx/ui/KvxGroupController.h"

#include "common/CodePage.h"
#include "common/Dialogs.h"
#include "common/ProgramFolder.h"
#include "kvx/KVXReprocess.h"
#include "kvx/ui/KvxGroupPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace lgx::kvx::ui {

using common::Dialogs;

namespace {

const QString kGroupFileNotSaved = QStringLiteral("그룹 설정 파일을 저장하지 못했습니다.");
const QString kGroupFileDamaged = QStringLiteral("그룹 설정 파일이 손상되어 초기화했습니다.");
const QString kTextFilter = QStringLiteral("Text files (*.txt *.TXT)");

// Returns an empty list when the file cannot be opened. Otherwise it splits the decoded text on LF
// and strips one trailing CR per line, so CRLF and LF files give the same lines: "a\r\nb\r\n"
// gives ["a", "b"].
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = common::CodePage::decode(f.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Only the single empty element left by a final newline is dropped. Blank lines inside the
    // file stay as empty entries.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Writes row 0, one text per column, and creates items where a cell has none yet.
void fillRow(QTableWidget* grid, const QStringList& texts) {
    const QSignalBlocker block(grid); // only the operator's edits are taken as numbers
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Columns past the end of texts get an empty string, so fillRow(grid, {}) blanks the whole
        // row rather than writing zeros.
        const QString text = c < texts.size() ? texts[c] : QString();
        if (QTableWidgetItem* item = grid->item(0, c))
            item->setText(text);
        else
            grid->setItem(0, c, new QTableWidgetItem(text));
    }
}

// Gives one text per sensor, in array order, so column c of a grid shows reference c.
QStringList formatted(const std::array<float, kSensorCount>& refs) {
    QStringList texts;
    for (float v : refs)
        texts << formatReference(v);
    return texts;
}

// The skipped part is appended only when something was skipped. With 120 converted lines and no
// skips, the result is just the converted-count text.
QString countsText(const ConversionCounts& counts) {
    QString text = QStringLiteral("변환 %1줄").arg(counts.converted);
    if (counts.skippedTotal() > 0) text += QStringLiteral(", 건너뜀: ") + counts.skippedText();
    return text;
}

} // namespace

// A "계산" run in progress: its own copy of the logger's record and groups.
struct KvxGroupController::Running {
    // The logger's record as it was when the run started. The run never reads the live record
    // again.
    config::Setup device;
    // A copy of m_groups made at start, shared as const, so Apply or panel edits during the run do
    // not change what it computes with.
    std::shared_ptr<const KVXGroupList> groups;
    bool keepRawFile = false;
    // Summed over every slice, then shown by finishCalculation.
    ConversionCounts counts;
};

// The flag is bound by reference, so the window and this controller see the same bool. m_groups
// exists before any handler can index it.
KvxGroupController::KvxGroupController(KvxGroupPanel& panel, bool& groupListClickFlag,
                                       KvxPanelHost host, QObject* parent)
    : QObject(parent), p(panel), m_groupListClick(groupListClickFlag), m_host(std::move(host)),
      m_groups(std::make_unique<KVXGroupList>()) {
    connectWidgets();
    // Gives the list a current row from the start. highlighted() would clamp a missing row to 0
    // anyway.
    p.clbKVXGroupList->setCurrentRow(0);
}

KvxGroupController::~KvxGroupController() = default;

void KvxGroupController::connectWidgets() {
    // The flag stays set until openRawFile or a choice in the init-time list clears it. While it
    // is set, takeReferencesAt does nothing.
    connect(p.clbKVXGroupList, &QListWidget::itemClicked, this, [this] {
        m_groupListClick = true;
        GroupListSelect(highlighted());
    });
    // Choosing a type from the list and typing one both reach sensorTypeEdited, so the Y controls
    // follow either way.
    connect(p.cbbKVXSensorType, &QComboBox::textActivated, this,
            &KvxGroupController::sensorTypeEdited);
    connect(p.cbbKVXSensorType->lineEdit(), &QLineEdit::textEdited, this,
            &KvxGroupController::sensorTypeEdited);
    connect(p.cbbKVXInitTime, &QComboBox::textActivated, this, [this](const QString& time) {
        m_groupListClick = false; // choosing from the list always takes the references
        takeReferencesAt(time);
    });
    connect(p.SpeedButton25, &QToolButton::clicked, this, &KvxGroupController::openRawFile);
    connect(p.SpeedButton16, &QPushButton::clicked, this, &KvxGroupController::clearReferences);
    connect(p.SpeedButton5, &QToolButton::clicked, this, &KvxGroupController::chooseResultFolder);
    // Only the degree and point-wise mm units have handlers. Clicking the array mm unit leaves the
    // end-fix box as it is.
    connect(p.rdbKVXCalUnitDeg, &QRadioButton::clicked, this, [this] { unitClicked(1); });
    connect(p.rdbKVXCalUnitMMEach, &QRadioButton::clicked, this, [this] { unitClicked(3); });
    // Only operator edits arrive here, because fillRow blocks the grid's signals. The cell's
    // column picks the reference that is replaced with the parsed text.
    connect(p.stgKVXOffsetXData, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        m_xRef[size_t(i->column())] = referenceFromText(i->text());
    });
    connect(p.stgKVXOffsetYData, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        m_yRef[size_t(i->column())] = referenceFromText(i->text());
    });
    connect(p.btnKVXApply, &QPushButton::clicked, this, &KvxGroupController::apply);
    connect(p.btnKVXCal, &QPushButton::clicked, this, &KvxGroupController::calculate);
    connect(p.btnKVXReprocess, &QPushButton::clicked, this, &KvxGroupController::reprocess);
}

bool KvxGroupController::keepRawFile() const {
    return p.ckbKVXDeleteFile->isChecked();
}

// A list with no current row reports -1, which clamps to 0. Every group index taken from here is
// therefore inside m_groups.
int KvxGroupController::highlighted() const {
    return std::clamp(p.clbKVXGroupList->currentRow(), 0, kGroupCount - 1);
}

// The panel is hidden when no logger is selected or its KVX auto calculation is off. In that case
// the group table is not reloaded.
void KvxGroupController::showSelected() {
    config::Setup* device = m_host.selectedDevice ? m_host.selectedDevice() : nullptr;
    if (!device || !device->ScheduleSet.KVXCal) {
        p.setVisible(false);
        return;
    }
    p.setVisible(true);
    m_loaded = SettingKVXOpen(groupFilePath(device->DeviceSet.DeviceName), *m_groups);
    // Only the Short and Unreadable load states show the damaged-file message. Any other state,
    // Missing included, clears the label.
    p.lbeKVXCalStatus->setText(m_loaded == GroupFileState::Short ||
                                       m_loaded == GroupFileState::Unreadable
                                   ? kGroupFileDamaged
                                   : QString());
    p.edtKVXResultPath->setText(device->SaveFileSet.KVXSavePath);
    p.edtKVXResultFileName->setText(device->SaveFileSet.KVXFileName);
    // InsertKVXsetUI shows each used group in turn and ends on the last used one. The lines below
    // then show group 0 to match the highlighted row.
    InsertKVXsetUI();
    // The highlighted group is the one shown, so Apply stores what the operator sees.
    p.clbKVXGroupList->setCurrentRow(0);
    GroupListSelect(0);
}

// Unlike showSelected, this fills the result location with defaults derived from the logger's save
// settings. Those defaults replace whatever the fields showed, and the status label is left
// untouched.
void KvxGroupController::kvxCalClicked(bool checked) {
    config::Setup* device = m_host.selectedDevice ? m_host.selectedDevice() : nullptr;
    if (!device) return;
    if (!checked) {
        p.setVisible(false);
        return;
    }
    // The panel now edits this logger: its own groups, never the ones shown before.
    m_loaded = SettingKVXOpen(groupFilePath(device->DeviceSet.DeviceName), *m_groups);
    InsertKVXsetUI();
    p.clbKVXGroupList->setCurrentRow(0);
    GroupListSelect(0);
    p.setVisible(true);
    // The result folder defaults to a KVXData folder under the logger's save path. The file name
    // defaults to its first file name plus "_KVX".
    p.edtKVXResultPath->setText(joinPath(device->SaveFileSet.SavePath, QStringLiteral("KVXData")));
    p.edtKVXResultFileName->setText(device->SaveFileSet.FileName1 + QStringLiteral("_KVX"));
}

// Sets each list item's check from the group's Use_flg. Every used group is written to the panel
// as it is met.
void KvxGroupController::InsertKVXsetUI() {
    for (int g = 0; g < kGroupCount; ++g) {
        const bool used = (*m_groups)[size_t(g)].Use_flg;
        p.clbKVXGroupList->item(g)->setCheckState(used ? Qt::Checked : Qt::Unchecked);
        if (used) GroupListSelect(g);
    }
}

// The index is not checked here. Callers pass highlighted(), 0 or a loop index below kGroupCount.
void KvxGroupController::GroupListSelect(int index) {
    writePanel(panelFromGroup((*m_groups)[size_t(index)]));
}

// Unit values other than 1, 2 or 3 leave the radio buttons as they were. The arrays are copied
// before the grids are filled, so the grids and the numbers always agree.
void KvxGroupController::writePanel(const GroupPanelValues& v) {
    p.cbbKVXSensorType->setEditText(v.TypeText);
    if (v.Unit == 1) p.rdbKVXCalUnitDeg->setChecked(true);
    if (v.Unit == 2) p.rdbKVXCalUnitMM->setChecked(true);
    if (v.Unit == 3) p.rdbKVXCalUnitMMEach->setChecked(true);
    p.ckbEndFix->setChecked(v.EndFix);
    p.cbbKVXInitTime->setEditText(v.InitTime);
    p.lbeKVXStartCh->setText(v.XStart);
    p.edtYStartNo->setText(v.YStart);
    p.lbeKVXSensorQtn->setText(v.Quantity);
    p.lbeKVXLength->setText(v.Length);
    m_xRef = v.XRef;
    m_yRef = v.YRef;
    fillRow(p.stgKVXOffsetXData, formatted(m_xRef));
    fillRow(p.stgKVXOffsetYData, formatted(m_yRef));
    // Unlike sensorTypeEdited, a one-axis type here only disables the Y controls and keeps the
    // stored Y values.
    const bool twoAxis = isTwoAxisText(v.TypeText);
    p.edtYStartNo->setEnabled(twoAxis);
    p.stgKVXOffsetYData->setEnabled(twoAxis);
}

// Use comes from the highlighted row's check box, not from the stored group. The references come
// from the arrays, not from the grid texts.
GroupPanelValues KvxGroupController::readPanel() const {
    GroupPanelValues v;
    v.Use = p.clbKVXGroupList->item(highlighted())->checkState() == Qt::Checked;
    v.TypeText = p.cbbKVXSensorType->currentText();
    // With no radio button checked, the unit falls through to 3, the point-wise mm unit.
    v.Unit = p.rdbKVXCalUnitDeg->isChecked() ? 1 : p.rdbKVXCalUnitMM->isChecked() ? 2 : 3;
    v.EndFix = p.ckbEndFix->isChecked();
    v.InitTime = p.cbbKVXInitTime->currentText();
    v.XStart = p.lbeKVXStartCh->text();
    v.YStart = p.edtYStartNo->text();
    v.Quantity = p.lbeKVXSensorQtn->text();
    v.Length = p.lbeKVXLength->text();
    v.XRef = m_xRef;
    v.YRef = m_yRef;
    return v;
}

// Switching to a one-axis type sets the Y start to 0, zeroes every Y reference and blanks the Y
// grid. Switching back does not restore them.
void KvxGroupController::sensorTypeEdited(const QString& text) {
    const bool twoAxis = isTwoAxisText(text);
    p.edtYStartNo->setEnabled(twoAxis);
    p.stgKVXOffsetYData->setEnabled(twoAxis);
    if (twoAxis) return;
    p.edtYStartNo->setText(QStringLiteral("0"));
    m_yRef.fill(0);
    fillRow(p.stgKVXOffsetYData, {});
}

// Degrees tick end-fix and point-wise mm untick it. The operator may change the box afterwards.
void KvxGroupController::unitClicked(int unit) {
    if (unit == 1) p.ckbEndFix->setChecked(true);
    if (unit == 3) p.ckbEndFix->setChecked(false);
}

// The flag is cleared first, so a later init-time choice takes references from this file. A
// cancelled dialog keeps the lines read before.
void KvxGroupController::openRawFile() {
    m_groupListClick = false;
    const QString path =
        Dialogs::current().openFile({QStringLiteral("Open"), common::ProgramFolder::path(),
                                     QStringLiteral("TXT"), kTextFilter});
    if (path.isEmpty()) return;
    m_rawLines = readLines(path);
    bool integer = false;
    // The parsed value is discarded, so this only checks that the quantity is an integer. "12"
    // passes; "" or "12a" stop here, after the raw lines were already stored.
    p.lbeKVXSensorQtn->text().trimmed().toInt(&integer);
    if (!integer) return;
    // Clearing the combo empties its edit text. The text shown before is therefore put back after
    // the entries are replaced.
    const QString shown = p.cbbKVXInitTime->currentText();
    p.cbbKVXInitTime->clear();
    p.cbbKVXInitTime->addItems(initTimeEntries(m_rawLines));
    p.cbbKVXInitTime->setEditText(shown);
}

// A message from takeReferences means the references were refused. It is shown, and both arrays
// and grids keep their values.
void KvxGroupController::takeReferencesAt(const QString& initTime) {
    if (m_groupListClick) return;
    const TakenReferences taken = takeReferences(m_rawLines, initTime, readPanel());
    if (taken.message) {
        Dialogs::current().message(*taken.message);
        return;
    }
    m_xRef = taken.x;
    m_yRef = taken.y;
    fillRow(p.stgKVXOffsetXData, taken.xTexts);
    fillRow(p.stgKVXOffsetYData, taken.yTexts);
}

// The stored offsets of the highlighted group are zeroed in m_groups too. They reach the group
// file only when Apply saves it. The grids show formatted zeros, not blanks.
void KvxGroupController::clearReferences() {
    KVXGroupInfo& group = (*m_groups)[size_t(highlighted())];
    for (KVXSensorInfo& s : group.SensorInfo)
        s.P_Offset = s.R_Offset = 0;
    m_xRef.fill(0);
    m_yRef.fill(0);
    fillRow(p.stgKVXOffsetXData, formatted(m_xRef));
    fillRow(p.stgKVXOffsetYData, formatted(m_yRef));
}

// The dialog opens at the folder shown when that folder exists, otherwise at the program folder. A
// cancel keeps the field.
void KvxGroupController::chooseResultFolder() {
    const QString shown = p.edtKVXResultPath->text();
    const QString start =
        !shown.isEmpty() && QDir(shown).exists() ? shown : common::ProgramFolder::path();
    const QString folder = Dialogs::current().selectFolder(QStringLiteral("Select Folder"), start);
    if (!folder.isEmpty()) p.edtKVXResultPath->setText(folder);
}

void KvxGroupController::apply() {
    if (!m_host.selectedDevice || !m_host.selectedDevice()) return;
    // Read before the device Apply, which shows the stored record again.
    const GroupPanelValues values = readPanel();
    const int index = highlighted();
    // At most 250 characters are kept. A 300-character path is stored as its first 250.
    const QString folder = p.edtKVXResultPath->text().left(250);
    const QString name = p.edtKVXResultFileName->text().left(250);
    // This check runs before the host's device Apply, so a refused group leaves the logger's
    // record untouched.
    if (auto refusal = applyRefusal(values)) {
        Dialogs::current().message(*refusal);
        return;
    }
    if (m_host.deviceApply && !m_host.deviceApply()) return;
    // The record is fetched again after the device Apply rather than reusing an earlier pointer.
    config::Setup* device = m_host.selectedDevice();
    if (!device) return;
    device->SaveFileSet.KVXSavePath = folder;
    device->SaveFileSet.KVXFileName = name;
    if (!storeResultLocation(*device)) return;
    // The group is written at the index captured before the device Apply re-showed the record. The
    // whole table is then saved under the logger's name.
    applyGroup(values, (*m_groups)[size_t(index)]);
    if (!SettingKVXSave(groupFilePath(device->DeviceSet.DeviceName), *m_groups)) {
        Dialogs::current().message(kGroupFileNotSaved);
        return;
    }
    if (m_host.groupsStored) m_host.groupsStored();
}

// Only the wrong-location refusal blocks; any other refusal lets Apply go on. In that case the
// path and name are cleared in both the record and the panel.
bool KvxGroupController::storeResultLocation(config::Setup& device) {
    const auto refusal = resultLocationRefusal(device);
    const bool wrong = refusal && *refusal == kWrongResultLocation;
    if (wrong) {
        device.SaveFileSet.KVXSavePath.clear();
        device.SaveFileSet.KVXFileName.clear();
        p.edtKVXResultPath->clear();
        p.edtKVXResultFileName->clear();
    }
    // The record is saved whether or not the location was wrong, so a cleared location is stored
    // too.
    if (m_host.saveSelected) m_host.saveSelected(); // the location reaches the file at once
    if (wrong) Dialogs::current().message(kWrongResultLocation);
    return !wrong;
}

void KvxGroupController::calculate() {
    // A second click while a run is active is ignored. The button is also disabled until the run
    // finishes.
    if (m_running) return;
    const config::Setup* device = m_host.selectedDevice ? m_host.selectedDevice() : nullptr;
    if (!device) return;
    if (auto refusal = resultLocationRefusal(*device)) {
        Dialogs::current().message(*refusal);
        return;
    }
    // The run computes with a copy of the stored groups: edits in the panel stay the operator's.
    m_running = std::make_unique<Running>(Running{*device,
                                                  std::make_shared<const KVXGroupList>(*m_groups),
                                                  p.ckbKVXDeleteFile->isChecked(),
                                                  {}});
    p.btnKVXCal->setEnabled(false);
    p.lbeKVXCalStatus->setText(QStringLiteral("계산 중..."));
    // A zero-delay timer runs the first slice after this click handler returns, so the disabled
    // button and status text are painted first.
    QTimer::singleShot(0, this, &KvxGroupController::calculateSlice);
}

// Each call runs runLogger once and adds its counts. When more remain, it posts itself again, so
// events are handled between slices.
void KvxGroupController::calculateSlice() {
    if (!m_running) return;
    const RunOutcome outcome =
        runLogger(m_running->device, *m_running->groups, m_running->keepRawFile);
    m_running->counts.add(outcome.counts);
    if (!outcome.ok) {
        finishCalculation(false, outcome.message);
    } else if (outcome.more) {
        p.lbeKVXCalStatus->setText(QStringLiteral("계산 중... ") + countsText(m_running->counts));
        QTimer::singleShot(0, this, &KvxGroupController::calculateSlice);
    } else {
        finishCalculation(true, {});
    }
}

// The counts text is built before the reset, because the reset frees the run that holds them. A
// failure shows its message in both the label and a dialog.
void KvxGroupController::finishCalculation(bool ok, const QString& message) {
    const QString counts = countsText(m_running->counts);
    m_running.reset();
    p.btnKVXCal->setEnabled(true);
    p.lbeKVXCalStatus->setText(ok ? counts : message);
    if (!ok) Dialogs::current().message(message);
    emit calculationFinished(ok);
}

// Needs both a selected logger and the host's node table. A cancelled save dialog does nothing.
void KvxGroupController::reprocess() {
    const config::Setup* device = m_host.selectedDevice ? m_host.selectedDevice() : nullptr;
    if (!device || !m_host.devices) return;
    const QString out =
        Dialogs::current().saveFile({QStringLiteral("이력 재계산"), common::ProgramFolder::path(),
                                     QStringLiteral("TXT"), kTextFilter});
    if (out.isEmpty()) return;
    const LoggerPaths paths = loggerPaths(*device);
    const QString target = normalisedPath(out);
    // Empty paths are skipped, so a logger without a backup file cannot match the chosen file.
    // Paths are compared only after normalisedPath.
    for (const QString& own : {paths.result, paths.resultBackup, paths.raw, paths.rawBackup}) {
        if (!own.isEmpty() && normalisedPath(own) == target) {
            Dialogs::current().message(kWrongResultLocation);
            return;
        }
    }
    // The new history is written beside the chosen file and replaces it only when whole (the
    // file dialog already asked before replacing).
    const QString partial = out + QStringLiteral(".part");
    // A leftover ".part" file from an earlier attempt is removed before the new one is written.
    QFile::remove(partial);
    const ReprocessResult result =
        reprocessHistory(m_host.devices(), {device->DeviceSet.DeviceName, partial, {}});
    // The chosen file is replaced only after the history was fully computed. If the old file
    // cannot be removed or the rename fails, the partial file is deleted and the save message is
    // shown instead of result.error.
    if (!result.ok || (QFileInfo::exists(out) && !QFile::remove(out)) ||
        !QFile::rename(partial, out)) {
        QFile::remove(partial);
        Dialogs::current().message(result.ok ? QStringLiteral("%1: 저장하지 못했습니다.").arg(out)
                                             : result.error);
        return;
    }
    p.lbeKVXCalStatus->setText(countsText(result.counts) + QStringLiteral(" → ") + out);
}

} // namespace lgx::kvx::ui
