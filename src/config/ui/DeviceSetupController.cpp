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
#include <QTreeWidget>

namespace lgx::config::ui {

namespace {
constexpr int kNodeRole = Qt::UserRole + 2;

DeviceNode* nodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<DeviceNode*>(item->data(0, kNodeRole).value<quintptr>())
                : nullptr;
}
} // namespace

DeviceSetupController::DeviceSetupController(app::ui::TfLGX710_Main& window, app::RunState& state,
                                             DeviceTree& tree)
    : QObject(&window), w(window), m_state(state), m_tree(tree) {
    QTreeWidget* view = w.ProjectView;
    connect(view, &QTreeWidget::itemClicked, this, [this] { ProjectViewClick(); });
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this] { ProjectViewDblClick(); });
    // Only the in-place editor makes an item's text differ from its node's; other changes of an
    // item (its picture, set by the connection display) are no rename. An edit left with Escape
    // or without a change reports nothing.
    connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const DeviceNode* node = nodeOf(item);
        if (column == 0 && node && item->text(0) != node->text)
            ProjectViewEdited(item, item->text(0));
    });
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
    return nodeOf(w.ProjectView->currentItem());
}

QTreeWidgetItem* DeviceSetupController::itemOf(const DeviceNode* node) const {
    for (QTreeWidgetItemIterator it(w.ProjectView); *it; ++it)
        if (nodeOf(*it) == node) return *it;
    return nullptr;
}

QTreeWidgetItem* DeviceSetupController::addItem(DeviceNode* node) {
    QTreeWidgetItem* parentItem = node->parent ? itemOf(node->parent) : nullptr;
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(w.ProjectView);
    item->setText(0, node->text);
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    app::ui::TfLGX710_Main::setTreePicture(item, 1);
    if (parentItem) app::ui::TfLGX710_Main::setTreePicture(parentItem, 3);
    return item;
}

void DeviceSetupController::rebuildView() {
    const QSignalBlocker block(w.ProjectView);
    w.ProjectView->clear();
    m_tree.forEach([this](DeviceNode* node) { addItem(node); });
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
        return;
    }
    m_state.nodes.Selected_index = m_tree.indexOf(node);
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
    if (nodeShown) nodeShown();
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
    addItem(m_tree.appendSibling(selected, QStringLiteral("NewDevice"), record));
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
    addItem(m_tree.appendChild(selected, QStringLiteral("NewDevice"), record));
    if (QTreeWidgetItem* item = itemOf(selected)) item->setExpanded(true);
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
            delete itemOf(node);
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
        w.ProjectView->setCurrentItem(nullptr);
        w.ProjectView->clearSelection();
    }
    m_state.nodes.Selected_index = -1;
    w.lbeSelectedDeviceName->setText(QStringLiteral("Device Name"));
    w.lbeClickName->clear();
    w.lbeDeviceInfo->clear();
    w.setWindowTitle(m_state.Version);
}

void DeviceSetupController::ProjectViewEdited(QTreeWidgetItem* item, const QString& text) {
    DeviceNode* node = nodeOf(item);
    if (!node) return;
    // The rename applies the panel, so it is taken only for the node the panel shows. The edit
    // may end after the current item already moved on (an arrow key ends it), but before that
    // node is shown. An empty name would mark the record as unused and the node would vanish at
    // the next start. A refused rename puts the old text back, so the tree never shows a name
    // that is not stored.
    if (m_state.nodes.Selected_index < 0 || m_tree.indexOf(node) != m_state.nodes.Selected_index ||
        text.trimmed().isEmpty()) {
        const QSignalBlocker block(w.ProjectView);
        item->setText(0, node->text);
        return;
    }
    w.tabSetup->edtSaveFile1->setText(text);
    w.tabSetup->edtSaveFile2->setText(text + QStringLiteral("_backup"));
    m_tree.rename(node, text);
    node->data = SetUpApply(text, *node);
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
    // The model is rebuilt also when "Setting.dat" cannot be stored afterwards; the view must
    // follow it then too, or its items would point at nodes that no longer exist.
    bool rebuilt = false;
    const auto watch =
        connect(&m_tree, &DeviceTree::structureChanged, this, [&rebuilt] { rebuilt = true; });
    const RestoreResult result = SettingBackup_open(path, m_tree, m_state.nodes.DeviceInfo);
    disconnect(watch);
    if (rebuilt) {
        m_state.nodes.Selected_index = -1;
        rebuildView();
    }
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
    rebuildView();
    for (QTreeWidgetItemIterator it(w.ProjectView); *it; ++it) {
        w.ProjectView->setCurrentItem(*it);
        PVClick();
        DeviceNode* node = nodeOf(*it);
        node->data = SetUpApply(node->text, *node);
    }
    if (w.ProjectView->currentItem()) {
        w.ProjectView->setCurrentItem(nullptr);
        w.ProjectView->clearSelection();
        m_state.nodes.Selected_index = -1;
    }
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
                if (QTreeWidgetItem* item = w.ProjectView->currentItem())
                    w.ProjectView->editItem(item, 0);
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
