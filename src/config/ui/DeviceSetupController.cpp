/*
 * Connects the main window's project tree and its add, sub-add and delete buttons, together with
 * the setup page, to the DeviceTree through a DeviceTreeModel. A click, or the release of an arrow
 * key, goes through ProjectViewClick to PVClick. PVClick stores the node's absolute index in
 * RunState, emits nodeShown and fills the page through writePanel. Apply, rename and the add
 * buttons read the page back with readPanel, store the record in the node and save through
 * NodeSettingSave or AllSettingSave. writePanel and readPanel share m_shownPort and m_storedPort,
 * so a serial box left untouched keeps the record's stored port. loadDeviceTree runs at start-up
 * when the window calls its hook.
 */
#include "config/ui/DeviceSetupController.h"
#include "config/ui/SerialBox.h"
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
#include "link/ConnectionDisplay.h"
#include "link/LoggerServer.h"
#include "link/SerialPortNames.h"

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

// The controller is parented to the window, so the window deletes it. m_model wraps the same tree
// the controller edits, so every tree change reaches the view through the model.
DeviceSetupController::DeviceSetupController(app::ui::TfLGX710_Main& window, SetupPage& page,
                                             SerialBox& serial, app::RunState& state,
                                             DeviceTree& tree)
    : QObject(&window), w(window), m_page(page), m_serial(serial), m_state(state), m_tree(tree),
      m_model(tree) {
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
    // On the view the filter gives F2 editing and shows the node an arrow key moved to; on
    // edtSaveFolder it gives the Ctrl+Enter toggle of btnUpdate.
    view->installEventFilter(this);
    m_page.edtSaveFolder->installEventFilter(this);
    connect(m_page.btnApply, &QPushButton::clicked, this, &DeviceSetupController::btnApplyClick);
    connect(w.btnDeviceAdd, &QPushButton::clicked, this, &DeviceSetupController::btnDeviceAddClick);
    connect(w.btnDeviceSubAdd, &QPushButton::clicked, this,
            &DeviceSetupController::btnDeviceSubAddClick);
    connect(w.btnDeviceDel, &QPushButton::clicked, this, &DeviceSetupController::btnDeviceDelClick);
    connect(m_page.SpeedButton12, &QToolButton::clicked, this, &DeviceSetupController::SelectDir);
    connect(m_page.btnSettingBackUp, &QPushButton::clicked, this,
            &DeviceSetupController::SettingBackUpClick);
    connect(m_page.SpeedButton11, &QPushButton::clicked, this,
            &DeviceSetupController::SettingRestoreClick);
    connect(m_page.SpeedButton1, &QAbstractButton::clicked, this,
            &DeviceSetupController::SpeedButton1Click);
    connect(m_page.cbbTCPPortNo, &QComboBox::currentTextChanged, this,
            &DeviceSetupController::cbbTCPPortNoChange);
    connect(m_page.ckbKVXCal, &QCheckBox::clicked, this, &DeviceSetupController::kvxCalClicked);
    // The start-up load is not run here in the constructor; it runs only when the window calls
    // this hook.
    w.hooks.loadDeviceTree = [this] { loadDeviceTree(); };
}

DeviceNode* DeviceSetupController::selectedNode() const {
    return m_model.nodeOf(w.ProjectView->currentIndex());
}

void DeviceSetupController::select(const QModelIndex& index) {
    w.ProjectView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void DeviceSetupController::showSetupTab() {
    w.PageControl1->setCurrentWidget(&m_page);
}

// Reads every setup control into a SetupPanel. The serial port and speed come from SerialBox,
// which another page displays.
SetupPanel DeviceSetupController::readPanel() const {
    SetupPanel p;
    p.LogID = m_page.clbLogID->currentText();
    p.ModemType = m_page.clbModemType->currentText();
    p.ModemNo = m_page.edtModemNo->text();
    p.TCPPortNo = m_page.cbbTCPPortNo->currentText();
    // A box the operator left as it was shown keeps the record's port; a listed port the
    // operator picked is stored by its number in the list.
    const QString box = m_serial.port();
    // Example: writePanel showed box X for a stored "COM7". If the box still reads X, PortNo stays
    // "COM7" even when the listed ports have changed since.
    p.PortNo = box == m_shownPort ? m_storedPort : link::storedPortOfBox(box, m_listedPorts);
    p.Baudrate = m_serial.baud();
    p.SchDown = m_page.ckbScheduleDownload->isChecked();
    p.SensorNoCheck = m_page.ckbSensorNoCheck->isChecked();
    p.DeleteData = m_page.ckbDeleteData->isChecked();
    p.AppendData = m_page.ckbAppendData->isChecked();
    p.KVXCal = m_page.ckbKVXCal->isChecked();
    p.Interval = m_page.edtInterval->text();
    p.Delay = m_page.edtDelay->text();
    p.SaveFolder = m_page.edtSaveFolder->text();
    p.SaveFile1 = m_page.edtSaveFile1->text();
    p.SaveFile2 = m_page.edtSaveFile2->text();
    return p;
}

// The reverse of readPanel. The serial port is set first, so that m_shownPort records what the box
// actually shows.
void DeviceSetupController::writePanel(const SetupPanel& p) {
    m_page.clbLogID->setEditText(p.LogID);
    // "COMn" opens nothing here: the box shows the device the stored port names, or else keeps
    // the operator's choice; it never shows a name that cannot open.
    const QString device = link::deviceOfStoredPort(p.PortNo, m_listedPorts);
    if (!device.isEmpty()) m_serial.setPort(device);
    // This is read after setPort. When no listed device matches, the box keeps the operator's
    // earlier choice, and that text then stands for p.PortNo, so a read-back without any change
    // returns p.PortNo.
    m_shownPort = m_serial.port();
    m_storedPort = p.PortNo;
    m_serial.setBaud(p.Baudrate);
    m_page.edtModemNo->setText(p.ModemNo);
    m_page.clbModemType->setEditText(p.ModemType);
    m_page.cbbTCPPortNo->setEditText(p.TCPPortNo);
    m_page.ckbScheduleDownload->setChecked(p.SchDown);
    m_page.ckbSensorNoCheck->setChecked(p.SensorNoCheck);
    m_page.ckbDeleteData->setChecked(p.DeleteData);
    m_page.ckbAppendData->setChecked(p.AppendData);
    m_page.ckbKVXCal->setChecked(p.KVXCal);
    m_page.edtInterval->setText(p.Interval);
    m_page.edtDelay->setText(p.Delay);
    m_page.edtSaveFolder->setText(p.SaveFolder);
    m_page.edtSaveFile1->setText(p.SaveFile1);
    m_page.edtSaveFile2->setText(p.SaveFile2);
}

// Wraps the free SetUpApply, passing the panel as the controls show it at this moment.
Setup DeviceSetupController::SetUpApply(const QString& name, const DeviceNode& node) const {
    return config::SetUpApply(readPanel(), name, node);
}

// Disabling also blanks every field, every check box and the serial box, since a group has no
// record of its own. Enabling leaves the values untouched, so callers refill them afterwards with
// writePanel.
void DeviceSetupController::SetupEnable(bool enable) {
    QList<QWidget*> cleared{m_page.edtModemNo,   m_page.clbModemType, m_page.cbbTCPPortNo,
                            m_page.edtInterval,  m_page.edtDelay,     m_page.edtSaveFolder,
                            m_page.edtSaveFile1, m_page.edtSaveFile2};
    QList<QCheckBox*> checks{m_page.ckbScheduleDownload, m_page.ckbSensorNoCheck,
                             m_page.ckbDeleteData, m_page.ckbAppendData, m_page.ckbKVXCal};
    if (!enable) {
        m_shownPort.clear(); // the cleared box stands for no stored port
        m_storedPort.clear();
        m_serial.setPort(QString());
        m_serial.setBaud(QString());
        for (QWidget* c : cleared) {
            // Line edits are cleared. Combo boxes only get their edit text blanked, so the ID,
            // modem type and TCP port lists keep their items.
            if (auto* e = qobject_cast<QLineEdit*>(c))
                e->clear();
            else if (auto* cb = qobject_cast<QComboBox*>(c))
                cb->setEditText(QString());
        }
        for (QCheckBox* c : checks)
            c->setChecked(false);
    }
    m_serial.setSerialEnabled(enable);
    for (QWidget* c : cleared)
        c->setEnabled(enable);
    for (QCheckBox* c : checks)
        c->setEnabled(enable);
    // clbLogID is disabled but never cleared here. This is how a group keeps showing the logger ID
    // of the node shown before it.
    m_page.clbLogID->setEnabled(enable);
}

// Selected_index is set and nodeShown emitted before anything else, for groups too, so other pages
// follow every selection. A node with children hides the info line and the KVX box and blanks the
// panel. A logger enables the panel and shows its info line, caption and record.
void DeviceSetupController::PVClick() {
    DeviceNode* node = selectedNode();
    // With no current node the index becomes -1 and listeners receive -1. The panel and labels
    // keep what they showed.
    if (!node) {
        m_state.nodes.Selected_index = -1;
        emit nodeShown(-1);
        return;
    }
    m_state.nodes.Selected_index = m_tree.indexOf(node);
    emit nodeShown(m_state.nodes.Selected_index);
    w.lbeSelectedDeviceName->setText(node->data.DeviceSet.DeviceName);
    if (node->hasChildren()) {
        m_page.ckbKVXCal->setChecked(false);
        w.lbeDeviceInfo->setText(QStringLiteral("Device Information"));
        w.lbeDeviceInfo->setVisible(false);
        m_page.grbKVXSetting->setVisible(false);
        SetupEnable(false);
        return;
    }
    SetupEnable(true);
    // The KVX box follows the stored record's flag, not the check box the operator may have
    // changed without applying.
    m_page.grbKVXSetting->setVisible(node->data.ScheduleSet.KVXCal);
    w.lbeDeviceInfo->setText(deviceInfoText(node->data));
    w.lbeDeviceInfo->setVisible(true);
    w.setWindowTitle(m_state.Version + QStringLiteral(" - ") + node->data.DeviceSet.DeviceName);
    writePanel(panelFromSetup(node->data));
    // This callback is optional; when it is unset, the server buttons are left as they are.
    if (showServerState) showServerState();
}

void DeviceSetupController::ProjectViewClick() {
    m_listedPorts = link::listedSerialPorts(); // a port plugged in since shows at the next click
    PVClick();
    // Looked up again after PVClick. When nothing is current, lbeClickName keeps its previous
    // text.
    if (DeviceNode* node = selectedNode()) w.lbeClickName->setText(node->data.DeviceSet.DeviceName);
    if (nodeClicked) nodeClicked();
}

// Returns true when no node is current or shown, doing nothing. It returns false only for a
// refused port, and in that case the record is not touched.
bool DeviceSetupController::btnApplyClick() {
    DeviceNode* node = selectedNode();
    // Selected_index is -1 after a model reset or a delete, so Apply stores nothing until a node
    // has been shown again.
    if (!node || m_state.nodes.Selected_index < 0) return true;
    if (auto refusal =
            portRefusal(m_page.cbbTCPPortNo->currentText(), m_state.clients.Default_Port)) {
        common::Dialogs::current().message(*refusal);
        return false;
    }
    // The node's tree text serves as the name; SetUpApply cuts it to 100 bytes.
    node->data = SetUpApply(node->text, *node);
    // Saves only this node's entry, at its absolute index.
    NodeSettingSave(m_tree, m_state.nodes.DeviceInfo, m_state.nodes.Selected_index);
    PVClick(); // the display shows what was stored
    // Read after PVClick has refilled the box from the stored record, so this is the port actually
    // stored. Example with Default_Port 20000: a stored "20005" calls portApplied(20005), while
    // "20000", empty text or non-numeric text (read as 0) calls nothing.
    const int port = common::StrToIntDef(m_page.cbbTCPPortNo->currentText(), 0);
    if (!node->hasChildren() && port > m_state.clients.Default_Port && portApplied)
        portApplied(port);
    return true;
}

void DeviceSetupController::SpeedButton1Click() {
    // The blocker keeps clear and addItems from calling cbbTCPPortNoChange while the list is
    // rebuilt. m_justRefreshed then arms the next "New" pick.
    const QSignalBlocker block(m_page.cbbTCPPortNo);
    m_page.cbbTCPPortNo->clear();
    m_page.cbbTCPPortNo->addItems(link::LoggerServer::portChoices(
        link::loggerPortTexts(m_tree, m_state), m_state.clients.Default_Port));
    m_justRefreshed = true;
}

void DeviceSetupController::cbbTCPPortNoChange(const QString& text) {
    // Acts once per refresh. Texts other than "New" return without resetting the flag, so the
    // operator can type first and pick "New" afterwards; once a "New" is handled, the next one
    // needs another refresh.
    if (text != QStringLiteral("New") || !m_justRefreshed) return;
    m_justRefreshed = false;
    QStringList items;
    for (int i = 0; i < m_page.cbbTCPPortNo->count(); ++i)
        items << m_page.cbbTCPPortNo->itemText(i);
    const QString port = link::LoggerServer::newPortChoice(items, m_state.clients.Default_Port);
    // The new port is appended and made current under a blocker, so selecting it does not re-enter
    // this handler.
    const QSignalBlocker block(m_page.cbbTCPPortNo);
    m_page.cbbTCPPortNo->addItem(port);
    m_page.cbbTCPPortNo->setCurrentIndex(m_page.cbbTCPPortNo->count() - 1);
}

void DeviceSetupController::btnDeviceAddClick() {
    m_state.Start_flg();
    showSetupTab();
    DeviceNode* selected = selectedNode();
    // A refused add shows its message and leaves the tree and panel unchanged.
    if (auto refusal = addRefusal(m_tree, selected, false)) {
        common::Dialogs::current().message(*refusal);
        return;
    }
    // The first ID and the first modem type in the lists become the new node's defaults. They are
    // written into the combos before readPanel so the record and the page agree; an empty list
    // gives empty text.
    const QString firstId = m_page.clbLogID->count() > 0 ? m_page.clbLogID->itemText(0) : QString();
    const QString firstType =
        m_page.clbModemType->count() > 0 ? m_page.clbModemType->itemText(0) : QString();
    m_page.clbLogID->setEditText(firstId);
    m_page.clbModemType->setEditText(firstType);
    const Setup record = newNodeForAdd(readPanel(), firstId, firstType);
    m_tree.appendSibling(selected, QStringLiteral("NewDevice"), record);
    // Refreshes the page for the view's current node; the new node is not made current here.
    PVClick();
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
}

void DeviceSetupController::btnDeviceSubAddClick() {
    m_state.Start_flg();
    showSetupTab();
    DeviceNode* selected = selectedNode();
    if (auto refusal = addRefusal(m_tree, selected, true)) {
        // When the refusal is engaged, selected may be null. When it is not engaged, selected is
        // non-null, because an add below with nothing selected is always refused.
        if (!refusal->isEmpty()) // with nothing selected nothing is added and nothing said
            common::Dialogs::current().message(*refusal);
        return;
    }
    // The tree is saved before the child is added and again after it.
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
    const Setup record = newNodeForAddBelow(readPanel(), *selected);
    m_tree.appendChild(selected, QStringLiteral("NewDevice"), record);
    // The parent is expanded so that the new child is visible beneath it.
    w.ProjectView->expand(m_model.indexOf(selected));
    PVClick();
    AllSettingSave(m_tree, m_state.nodes.DeviceInfo);
}

void DeviceSetupController::btnDeviceDelClick() {
    m_state.Start_flg();
    // The monitoring timer stays stopped for the whole delete and restarts on every path,
    // including a cancel or no selection.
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

// The view's signals are blocked while its current index is cleared. Only the labels and caption
// are reset; the panel fields keep their values.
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
    // The panel read before the rename is applied again with the new file names. The returned
    // panel is not written to the page here; PVClick below refills the page from the stored
    // record.
    renameNode(m_tree, *node, readPanel(), text);
    // Saved at Selected_index, which renameTaken has just checked equals this node's index.
    NodeSettingSave(m_tree, m_state.nodes.DeviceInfo, m_state.nodes.Selected_index);
    w.lbeClickName->setText(text);
    PVClick(); // name label, info line, caption and panel show the new name
}

// Only disables a group's panel; a logger keeps what the preceding click showed.
void DeviceSetupController::ProjectViewDblClick() {
    DeviceNode* node = selectedNode();
    if (!node) {
        m_state.nodes.Selected_index = -1;
        return;
    }
    if (node->hasChildren()) SetupEnable(false);
}

// The dialog opens in the typed folder only when it exists, and otherwise in the program folder.
// An empty result keeps the text as it was.
void DeviceSetupController::SelectDir() {
    QString start = m_page.edtSaveFolder->text();
    if (start.isEmpty() || !QDir(start).exists()) start = common::ProgramFolder::path();
    const QString chosen =
        common::Dialogs::current().selectFolder(QStringLiteral("Select Folder"), start);
    if (!chosen.isEmpty()) m_page.edtSaveFolder->setText(chosen);
}

// The memo receives the backup text decoded with the application's code page; SettingBackUp writes
// the backup itself.
void DeviceSetupController::SettingBackUpClick() {
    m_page.mmoSetting->setPlainText(
        common::CodePage::decode(SettingBackUpText(m_state.nodes.DeviceInfo)));
    SettingBackUp(m_state.nodes.DeviceInfo);
}

// Whatever path the dialog returns is passed to SettingRestore. Only a failed result is logged,
// with a time stamp, and shown as a message.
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

// The order matters. Ports are listed first because writePanel maps stored ports through
// m_listedPorts. The apply pass stores the records before the PVClick calls, so the page shows
// what was applied.
void DeviceSetupController::loadDeviceTree() {
    // Listing the ports reads the system's device tables: once for the whole start-up pass.
    m_listedPorts = link::listedSerialPorts();
    const LoadReport report = SettingInsertTreeView(m_tree, m_state.nodes.DeviceInfo);
    // Each load entry is logged on its own with a time stamp; none of them stops the start-up.
    for (const QString& entry : loadLogEntries(report))
        m_state.logEvent(entry + QStringLiteral(" - ") + common::TimeSource::logStamp(), false);
    // Starts from the ID combo's current text. The result is the ID left by the last node in tree
    // order.
    const QString logId = startupApplyPass(m_tree, m_page.clbLogID->currentText());
    // The page ends the pass as if it had shown every node in turn: the last logger, then the
    // sites after it, which clear the panel but keep the logger ID.
    DeviceNode* lastLogger = nullptr;
    m_tree.forEach([&lastLogger](DeviceNode* node) {
        if (!node->hasChildren()) lastLogger = node;
    });
    // Shows the last logger and then the last node, so a trailing group blanks the panel but keeps
    // the ID. A last node that is itself a logger is shown twice; null entries are skipped.
    for (DeviceNode* shown : {lastLogger, m_tree.nodeAt(m_tree.count() - 1)}) {
        if (!shown) continue;
        select(m_model.indexOf(shown));
        PVClick();
    }
    // Set after the PVClick calls, which may have overwritten the combo, so the page shows the ID
    // the pass ended with.
    m_page.clbLogID->setEditText(logId);
    w.ProjectView->expandAll(); // every node was visited, so every site stands open
    // The selection made only for showing is dropped, so the page starts with nothing selected.
    if (w.ProjectView->currentIndex().isValid()) {
        select({});
        m_state.nodes.Selected_index = -1;
    }
    // Nodes with children get picture 3 and loggers get picture 1.
    m_tree.forEach(
        [this](DeviceNode* node) { m_tree.setPicture(node, node->hasChildren() ? 3 : 1); });
}

// Only Ctrl+Enter in the save folder and F2 on the tree are consumed. Arrow keys act on release,
// when the press has already moved the current index. Auto-repeat releases are skipped, so a held
// key shows only the node it stops on.
bool DeviceSetupController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_page.edtSaveFolder && event->type() == QEvent::KeyPress &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            w.btnUpdate->setVisible(!w.btnUpdate->isVisible());
            return true;
        }
        if (watched == w.ProjectView) {
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F2) {
                const QModelIndex current = w.ProjectView->currentIndex();
                // F2 is consumed even when nothing is current, so the view's own F2 handling never
                // runs.
                if (current.isValid()) w.ProjectView->edit(current);
                return true;
            }
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat() &&
                (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up ||
                 key->key() == Qt::Key_Right || key->key() == Qt::Key_Down))
                ProjectViewClick();
        }
    }
    // Every other event goes on to the base handler, which lets it through.
    return QObject::eventFilter(watched, event);
}

} // namespace lgx::config::ui
