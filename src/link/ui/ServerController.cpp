/*
 * Connects the server box, the tool-bar connection pictures and the device tree to the logger
 * server. A start takes a folder lock, sets the base port and opens the server; a stop closes it,
 * releases the lock, stops the schedule, timers and waits, and marks every logger not connected.
 * Two timers drive the display: the monitor timer refreshes the pictures and lamp from the run
 * state, and the connecting timer blinks the tool-bar pictures, while the monitor timer holds off
 * until it stops.
 */
#include "link/ui/ServerController.h"
#include "link/ui/ServerBox.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "common/Dialogs.h"
#include "common/Text.h"
#include "config/DeviceTree.h"
#include "config/ui/SetupAccess.h"
#include "journal/FolderLock.h"
#include "link/ConnectionDisplay.h"
#include "link/LoggerServer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace lgx::link::ui {

using app::ui::TfLGX710_Main;

ServerController::ServerController(TfLGX710_Main& window, ServerBox& box,
                                   config::ui::SetupAccess& setup, app::RunState& state,
                                   config::DeviceTree& tree, LoggerServer& server)
    : QObject(&window), w(window), m_box(box), m_setup(setup), m_state(state), m_tree(tree),
      m_server(server) {
    w.hooks.fillIPList = [this] { fillIPList(); };
    connect(m_box.btnServerClosed, &QPushButton::clicked, this, &ServerController::ServerOpen);
    connect(m_box.btnServerOpened, &QPushButton::clicked, this, &ServerController::stopHandler);
    // Editing the port text updates Default_Port at once, before any start.
    connect(m_box.cbbPortList, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_state.clients.Default_Port = LoggerServer::basePortFromText(text);
    });
    connect(&w.tmrMonitoring, &QTimer::timeout, this, &ServerController::tmrMonitoringTimer);
    connect(&w.tmrConnectIng, &QTimer::timeout, this, &ServerController::tmrConnectIngTimer);
    connect(&m_server, &LoggerServer::runningChanged, this, &ServerController::showServerButtons);
    // The server itself can ask for monitoring to resume, for example after it has stopped the
    // timer elsewhere.
    connect(&m_server, &LoggerServer::monitoringRequested, this,
            [this] { w.tmrMonitoring.start(); });
}

ServerController::~ServerController() = default;

void ServerController::fillIPList() {
    m_box.cbbIPList->clear();
    m_box.cbbIPList->addItems(LoggerServer::localIPv4Addresses());
    // With no local address found the box stays empty.
    if (m_box.cbbIPList->count() > 0) m_box.cbbIPList->setCurrentIndex(0);
}

QString ServerController::address() const {
    return m_box.cbbIPList->currentText();
}

QStringList ServerController::loggerPortTexts() const {
    return link::loggerPortTexts(m_tree, m_state);
}

void ServerController::ServerOpen() {
    // One collector per program folder: the server (and so the schedule) stays off while another
    // program collects this folder.
    if (!m_folderLock) m_folderLock = std::make_unique<journal::FolderLock>();
    // On refusal the reason is logged and shown, and nothing is started or changed.
    if (!m_folderLock->acquire()) {
        const QString text = m_folderLock->refusal();
        m_state.logEvent(text);
        common::Dialogs::current().message(text);
        return;
    }
    const QString base = m_box.cbbPortList->currentText();
    // Read before opening so the server and the run state use the same base port.
    m_state.clients.Default_Port = LoggerServer::basePortFromText(base);
    m_server.ServerOpen(loggerPortTexts(), m_box.cbbIPList->currentText());
    // After a start the selector lists the bound ports (its text stays the base port).
    const QSignalBlocker block(m_box.cbbPortList);
    m_box.cbbPortList->clear();
    m_box.cbbPortList->addItems(m_server.boundPorts());
    m_box.cbbPortList->setEditText(base);
    showServerButtons();
}

void ServerController::stopHandler() {
    // Order: close the server, release the folder lock, end the schedule and its timers, enable
    // the settings, end waits, then redraw.
    m_server.ServerClose(loggerPortTexts());
    if (m_folderLock) m_folderLock->release();
    w.tmrScheduleMaster.stop();
    if (stopSchedule) stopSchedule();
    w.tmrKVXCal.stop();
    m_setup.setSetupEnabled(true);
    m_state.wait.stopWaits(); // any running wait ends now, not at its next step
    w.tmrMonitoring.stop();
    m_tree.forEach([this](config::DeviceNode* node) {
        // Only nodes without children stand for loggers; group nodes keep their pictures.
        if (!node->hasChildren()) m_tree.setPicture(node, kNotConnected);
    });
    // The monitor no longer runs: without this the tool bar would go on showing the selected
    // logger as connected after every connection was closed.
    showSelectedConnection();
    showServerButtons();
}

void ServerController::showServerButtons() {
    const bool running = m_server.isRunning();
    m_box.btnServerOpened->setVisible(running);
    m_box.btnServerClosed->setVisible(!running);
}

void ServerController::tmrMonitoringTimer() {
    // While the connecting blink runs it owns the pictures; this tick is skipped and the timer
    // keeps going.
    if (w.tmrConnectIng.isActive()) return;
    // Stopped during the pass and started at its end so the next tick counts from the end of this
    // pass.
    w.tmrMonitoring.stop();
    showServerButtons();
    showSelectedConnection();
    // i is the position in forEach order and counts nodes with children too; a picture returned as
    // empty leaves that node as it is.
    int i = 0;
    m_tree.forEach([this, &i](config::DeviceNode* node) {
        if (const auto picture = monitoredPicture(m_state, i, node->hasChildren()))
            m_tree.setPicture(node, *picture);
        ++i;
    });
    m_state.exchange.ConnectChange_flg = false; // the model repaints the rows that changed
    w.tmrMonitoring.start();
}

void ServerController::showSelectedConnection() {
    const int selected = m_state.nodes.Selected_index;
    if (selected < 0 || selected >= config::kNodeCount) return;
    const config::DeviceNode* node = m_tree.nodeAt(selected);
    const int slot = m_state.clientSlot(selected);
    if (slot < 0) return;
    // A group node, a missing node or a dead slot all show as disconnected: green lamp only when
    // live, grey otherwise.
    const bool live = node && !node->hasChildren() && m_state.slotConnected(slot);
    w.imgconnect->setVisible(live);
    w.imgdisConnect->setVisible(!live);
    w.speConnected->setColor(live ? QColor(0x00, 0xff, 0x00) : QColor(0x80, 0x80, 0x80));
}

void ServerController::tmrConnectIngTimer() {
    // A stop request ends the blink; this tick still swaps the pictures once.
    if (m_state.wait.Stop_Flag) w.tmrConnectIng.stop();
    // Swapping the two pictures each tick makes them blink.
    const bool showConnected = !w.imgdisConnect->isHidden();
    w.imgconnect->setVisible(showConnected);
    w.imgdisConnect->setVisible(!showConnected);
}

} // namespace lgx::link::ui
