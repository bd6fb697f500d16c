#include "config/ui/DeviceSetupController.h"
#include "config/ui/SetupPage.h"
#include "kvx/ui/KvxGroupPanel.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "common/CodePage.h"
#include "common/Dialogs.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "config/SettingsBackup.h"
#include "config/TreeRules.h"
#include "link/SerialPortNames.h"
#include "link/ui/TerminalPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace lgx::config::ui {

DeviceSetupController::DeviceSetupController(app::ui::TfLGX710_Main& window, app::RunState& state,
                                             DeviceTree& tree)
    : QObject(&window), w(window), m_state(state), m_tree(tree), m_model(tree) {
    QTreeView* view = w.ProjectView;
    view->setModel(&m_model);
    connect(view, &QTreeView::clicked, this, [this] { ProjectViewClick(); });
    connect(view, &QTreeView::doubleClicked, this, [this] { ProjectViewDblClick(); });
    // Only the in-place editor asks for a rename; a picture change (connection display) is none.
    // An edit left with Escape or without a change asks nothing.
    connect(&m_model, &DeviceTreeModel::renameRequested, this,
            &DeviceSetupController::ProjectViewEdited);
    // A new tree (start-up, restore) has no node selected, whatever the view showed before.
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { m_state.nodes.Selected_index = -1; });
    view->installEventFilter(this);
    w.tabSetup->edtSaveFolder->installEventFilter(this);
    connect(w.tabSetup->btnApply, &QPushButton::clicked, this,
            &DeviceSetupController::btnApplyClick);
    connect(w.btnDeviceAdd, &QPushButton::clicked, this, &DeviceSetupController::btnDeviceAddClick);
    connect(w.btnDeviceSubAdd, &QPushButton::clicked, this,
            &DeviceSetupController::btnDeviceSubAddClick);
    connect(w.btnDeviceDel, &QPushButton::clicked, this, &DeviceSetupController::btnDeviceDelClick);
    connect(w.tabSetup->SpeedButton12, &QToolButton::clicked, this,
            &DeviceSetupController::SelectDir);
    connect(w.tabSetup->btnSettingBackUp, &QPushButton::clicked, this,
            &DeviceSetupController::SettingBackUpClick);
    connect(w.tabSetup->SpeedButton11, &QPushButton::clicked, this,
            &DeviceSetupController::SettingRestoreClick);
    w.hooks.loadDeviceTree = [this] { loadDeviceTree(); };
}

DeviceNode* DeviceSetupController::selectedNode() const {
    return m_model.nodeOf(w.ProjectView->currentIndex());
}

void DeviceSetupController::select(const QModelIndex& index) {
    w.ProjectView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void DeviceSetupController::showSetupTab() {
    w.PageControl1->setCurrentWidget(w.tabSetup);
}

SetupPanel DeviceSetupController::readPanel() const {
    SetupPanel p;
    p.LogID = w.tabSetup->clbLogID->currentText();
    p.ModemType = w.tabSetup->clbModemType->currentText();
    p.ModemNo = w.tabSetup->edtModemNo->text();
    p.TCPPortNo = w.tabSetup->cbbTCPPortNo->currentText();
    // A box the operator left as it was shown keeps the record's port; a listed port the
    // operator picked is stored by its number in the list.
    const QString box = w.tabTerminal->cbbPortno->currentText();
    p.PortNo = box == m_shownPort ? m_storedPort : link::storedPortOfBox(box, m_listedPorts);
    p.Baudrate = w.tabTerminal->cbbBaudrate->currentText();
    p.SchDown = w.tabSetup->ckbScheduleDownload->isChecked();
    p.SensorNoCheck = w.tabSetup->ckbSensorNoCheck->isChecked();
    p.DeleteData = w.tabSetup->ckbDeleteData->isChecked();
    p.AppendData = w.tabSetup->ckbAppendData->isChecked();
    p.KVXCal = w.tabSetup->ckbKVXCal->isChecked();
    p.Interval = w.tabSetup->edtInterval->text();
    p.Delay = w.tabSetup->edtDelay->text();
    p.SaveFolder = w.tabSetup->edtSaveFolder->text();
    p.SaveFile1 = w.tabSetup->edtSaveFile1->text();
    p.SaveFile2 = w.tabSetup->edtSaveFile2->text();
    return p;
}

void DeviceSetupController::writePanel(const SetupPanel& p) {
    w.tabSetup->clbLogID->setEditText(p.LogID);
    // "COMn" opens nothing here: the box shows the device the stored port names, or else keeps
    // the operator's choice; it never shows a name that cannot open.
    const QString device = link::deviceOfStoredPort(p.PortNo, m_listedPorts);
    if (!device.isEmpty()) w.tabTerminal->cbbPortno->setEditText(device);
    m_shownPort = w.tabTerminal->cbbPortno->currentText();
    m_storedPort = p.PortNo;
    w.tabTerminal->cbbBaudrate->setEditText(p.Baudrate);
    w.tabSetup->edtModemNo->setText(p.ModemNo);
    w.tabSetup->clbModemType->setEditText(p.ModemType);
    w.tabSetup->cbbTCPPortNo->setEditText(p.TCPPortNo);
    w.tabSetup->ckbScheduleDownload->setChecked(p.SchDown);
    w.tabSetup->ckbSensorNoCheck->setChecked(p.SensorNoCheck);
    w.tabSetup->ckbDeleteData->setChecked(p.DeleteData);
    w.tabSetup->ckbAppendData->setChecked(p.AppendData);
    w.tabSetup->ckbKVXCal->setChecked(p.KVXCal);
    w.tabSetup->edtInterval->setText(p.Interval);
    w.tabSetup->edtDelay->setText(p.Delay);
    w.tabSetup->edtSaveFolder->setText(p.SaveFolder);
    w.tabSetup->edtSaveFile1->setText(p.SaveFile1);
    w.tabSetup->edtSaveFile2->setText(p.SaveFile2);
}

Setup DeviceSetupController::SetUpApply(const QString& name, const DeviceNode& node) const {
    return config::SetUpApply(readPanel(), name, node);
}

void DeviceSetupController::SetupEnable(bool enable) {
    QList<QWidget*> cleared{w.tabTerminal->cbbPortno, w.tabTerminal->cbbBaudrate,
                            w.tabSetup->edtModemNo,   w.tabSetup->clbModemType,
                            w.tabSetup->cbbTCPPortNo, w.tabSetup->edtInterval,
                            w.tabSetup->edtDelay,     w.tabSetup->edtSaveFolder,
                            w.tabSetup->edtSaveFile1, w.tabSetup->edtSaveFile2};
    QList<QCheckBox*> checks{w.tabSetup->ckbScheduleDownload, w.tabSetup->ckbSensorNoCheck,
                             w.tabSetup->ckbDeleteData, w.tabSetup->ckbAppendData,
                             w.tabSetup->ckbKVXCal};
    if (!enable) {
        m_shownPort.clear(); // the cleared box stands for no stored port
        m_storedPort.clear();
        for (QWidget* c : cleared) {
            if (auto* e = qobject_cast<QLineEdit*>(c))
                e->clear();
            else if (auto* cb = qobject_cast<QComboBox*>(c))
                cb->setEditText(QString());
        }
        for (QCheckBox* c : checks)
            c->setChecked(false);
    }
    for (QWidget* c : cleared)
        c->setEnabled(enable);
    for (QCheckBox* c : checks)
        c->setEnabled(enable);
    w.tabSetup->clbLogID->setEnabled(enable);
}

void DeviceSetupController::PVClick() {
    DeviceNode* node = selectedNode();
    if (!node) {
        m_state.nodes.Selected_index = -1;
        emit nodeShown(-1);
        return;
    }
    m_state.nodes.Selected_index = m_tree.indexOf(node);
    emit nodeShown(m_state.nodes.Selected_index);
    w.lbeSelectedDeviceName->setText(node->data.DeviceSet.DeviceName);
    if (node->hasChildren()) {
        w.tabSetup->ckbKVXCal->setChecked(false);
        w.lbeDeviceInfo->setText(QStringLiteral("Device Information"));
        w.lbeDeviceInfo->setVisible(false);
        w.tabSetup->grbKVXSetting->setVisible(false);
        SetupEnable(false);
        return;
    }
    SetupEnable(true);
    w.tabSetup->grbKVXSetting->setVisible(node->data.ScheduleSet.KVXCal);
    w.lbeDeviceInfo->setText(deviceInfoText(node->data));
    w.lbeDeviceInfo->setVisible(true);
    w.setWindowTitle(m_state.Version + QStringLiteral(" - ") + node->data.DeviceSet.DeviceName);
    writePanel(panelFromSetup(node->data));
    if (showServerState) showServerState();
}

void DeviceSetupController::ProjectViewClick() {
    m_listedPorts = link::listedSerialPorts(); // a port plugged in since shows at the next click
    PVClick();
    if (DeviceNode* node = selectedNode()) w.lbeClickName->setText(node->data.DeviceSet.DeviceName);
    if (nodeClicked) nodeClicked();
}

void DeviceSetupController::btnApplyClick() {
    DeviceNode* node = selectedNode();
    if (!node || m_state.nodes.Selected_index < 0) return;
    if (auto refusal =
            portRefusal(w.tabSetup->cbbTCPPortNo->currentText(), m_state.clients.Default_Port)) {
        common::Dialogs::current().message(*refusal);
        return;
    }
    node->data = SetUpApply(node->text, *node);
    NodeSettingSave(m_tree, m_state.nodes.DeviceInfo, m_state.nodes.Selected_index);
    PVClick(); // the display shows what was stored
    const int port = common::StrToIntDef(w.tabSetup->cbbTCPPortNo->currentText(), 0);
    if (!node->hasChildren() && port > m_state.clients.Default_Port && portApplied)
        portApplied(port);
}

void DeviceSetupController::btnDeviceAddClick() {
    m_state.Start_flg();
    showSetupTab();
    DeviceNode* selected = selectedNode();
    if (auto refusal = addRefusal(m_tree, selected, false)) {
        common::Dialogs::current().message(*refusal);
        return;
    }
    const QString firstId =
        w.tabSetup->clbLogID->count() > 0 ? w.tabSetup->clbLogID->itemText(0) : QString();
    const QString firstType =
        w.tabSetup->clbModemType->count() > 0 ? w.tabSetup->clbModemType->itemText(0) : QString();
    w.tabSetup->clbLogID->setEditText(firstId);
    w.tabSetup->clbModemType->setEditText(firstType);
    const Setup record = newNodeForAdd(readPanel(), firstId, firstType);
    m_tree.appendSibling(selected, QStringLiteral("NewDevice"), record);
    PVClick();
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
}

void DeviceSetupController::btnDeviceSubAddClick() {
    m_state.Start_flg();
    showSetupTab();
    DeviceNode* selected = selectedNode();
    if (auto refusal = addRefusal(m_tree, selected, true)) {
        if (!refusal->isEmpty()) // with nothing selected nothing is added and nothing said
            common::Dialogs::current().message(*refusal);
        return;
    }
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
    const Setup record = newNodeForAddBelow(readPanel(), *selected);
    m_tree.appendChild(selected, QStringLiteral("NewDevice"), record);
    w.ProjectView->expand(m_model.indexOf(selected));
    PVClick();
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
}

void DeviceSetupController::btnDeviceDelClick() {
    m_state.Start_flg();
    w.tmrMonitoring.stop();
    showSetupTab();
    if (DeviceNode* node = selectedNode()) {
        const QString question = QStringLiteral("Are you sure you want to delete the List?\n");
        if (common::Dialogs::current().question(question, QPoint(300, 100))) {
            m_tree.remove(node);
            AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
            showNothingSelected(); // never the deleted node's name, caption or panel
        }
    }
    w.tmrMonitoring.start();
}

void DeviceSetupController::showNothingSelected() {
    {
        const QSignalBlocker block(w.ProjectView);
        select({});
    }
    m_state.nodes.Selected_index = -1;
    w.lbeSelectedDeviceName->setText(QStringLiteral("Device Name"));
    w.lbeClickName->clear();
    w.lbeDeviceInfo->clear();
    w.setWindowTitle(m_state.Version);
}

void DeviceSetupController::ProjectViewEdited(DeviceNode* node, const QString& text) {
    if (!node) return;
    // A refused rename leaves the node's text, which is what the view shows: the tree never
    // shows a name that is not stored.
    if (!renameTaken(m_tree, node, m_state.nodes.Selected_index, text)) return;
    renameNode(m_tree, *node, readPanel(), text);
    NodeSettingSave(m_tree, m_state.nodes.DeviceInfo, m_state.nodes.Selected_index);
    w.lbeClickName->setText(text);
    PVClick(); // name label, info line, caption and panel show the new name
}

void DeviceSetupController::ProjectViewDblClick() {
    DeviceNode* node = selectedNode();
    if (!node) {
        m_state.nodes.Selected_index = -1;
        return;
    }
    if (node->hasChildren()) SetupEnable(false);
}

void DeviceSetupController::SelectDir() {
    QString start = w.tabSetup->edtSaveFolder->text();
    if (start.isEmpty() || !QDir(start).exists()) start = common::ProgramFolder::path();
    const QString chosen =
        common::Dialogs::current().selectFolder(QStringLiteral("Select Folder"), start);
    if (!chosen.isEmpty()) w.tabSetup->edtSaveFolder->setText(chosen);
}

void DeviceSetupController::SettingBackUpClick() {
    w.tabSetup->mmoSetting->setPlainText(
        common::CodePage::decode(SettingBackUpText(m_state.nodes.DeviceInfo)));
    SettingBackUp(m_state.nodes.DeviceInfo);
}

void DeviceSetupController::SettingRestoreClick() {
    common::OpenFileRequest request;
    request.folder = common::ProgramFolder::path();
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = QStringLiteral("csv files (*.csv *.CSV)");
    const QString path = common::Dialogs::current().openFile(request);
    // The view follows the tree through the model, also when "Setting.dat" cannot be stored
    // after the tree was rebuilt.
    const RestoreResult result =
        SettingRestore(path, m_tree, m_state.nodes.DeviceInfo, m_state.nodes.Selected_index);
    if (!result.ok) {
        m_state.logEvent(restoreLogEntry(result) + QStringLiteral(" - ") +
                             common::TimeSource::logStamp(),
                         false);
        common::Dialogs::current().message(result.message);
    }
}

void DeviceSetupController::loadDeviceTree() {
    // Listing the ports reads the system's device tables: once for the whole start-up pass.
    m_listedPorts = link::listedSerialPorts();
    const LoadReport report = SettingInsertTreeView(m_tree, m_state.nodes.DeviceInfo);
    for (const QString& entry : loadLogEntries(report))
        m_state.logEvent(entry + QStringLiteral(" - ") + common::TimeSource::logStamp(), false);
    const QString logId = startupApplyPass(m_tree, w.tabSetup->clbLogID->currentText());
    // The page ends the pass as if it had shown every node in turn: the last logger, then the
    // sites after it, which clear the panel but keep the logger ID.
    DeviceNode* lastLogger = nullptr;
    m_tree.forEach([&lastLogger](DeviceNode* node) {
        if (!node->hasChildren()) lastLogger = node;
    });
    for (DeviceNode* shown : {lastLogger, m_tree.nodeAt(m_tree.count() - 1)}) {
        if (!shown) continue;
        select(m_model.indexOf(shown));
        PVClick();
    }
    w.tabSetup->clbLogID->setEditText(logId);
    w.ProjectView->expandAll(); // every node was visited, so every site stands open
    if (w.ProjectView->currentIndex().isValid()) {
        select({});
        m_state.nodes.Selected_index = -1;
    }
    m_tree.forEach(
        [this](DeviceNode* node) { m_tree.setPicture(node, node->hasChildren() ? 3 : 1); });
}

bool DeviceSetupController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == w.tabSetup->edtSaveFolder && event->type() == QEvent::KeyPress &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            w.btnUpdate->setVisible(!w.btnUpdate->isVisible());
            return true;
        }
        if (watched == w.ProjectView) {
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F2) {
                const QModelIndex current = w.ProjectView->currentIndex();
                if (current.isValid()) w.ProjectView->edit(current);
                return true;
            }
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
                (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up ||
                 key->key() == Qt::Key_Right || key->key() == Qt::Key_Down))
                ProjectViewClick();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lgx::config::ui
