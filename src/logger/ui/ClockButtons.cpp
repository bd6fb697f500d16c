/*
 * Connects the tool-bar clock button and the PROG tab's time-set button to ClockController. It
 * also ties the controller's blink and monitoring signals to the main window's timers.
 */
#include "logger/ui/ClockButtons.h"

#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "link/LoggerServer.h"
#include "logger/ClockController.h"
#include "logger/ui/ProgPage.h"

#include <QPushButton>
#include <QTabWidget>

namespace lgx::logger::ui {

ClockButtons::ClockButtons(app::ui::TfLGX710_Main& window, ProgPage& prog,
                           const config::DeviceTree& tree, const link::LoggerServer& server,
                           ClockController& clock)
    : QObject(&window), w(window), m_tree(tree), m_server(server), m_clock(clock) {
    connect(w.btnConnectTap, &QPushButton::clicked, this, &ClockButtons::btnConnectTapClick);
    connect(prog.Btn_TiemSet, &QPushButton::clicked, this, &ClockButtons::Btn_TiemSetClick);
    connect(&m_clock, &ClockController::blinkStart, this, [this] { w.tmrConnectIng.start(); });
    connect(&m_clock, &ClockController::blinkStop, this, [this] { w.tmrConnectIng.stop(); });
    connect(&m_clock, &ClockController::monitoringRequested, this,
            [this] { w.tmrMonitoring.start(); });
}

void ClockButtons::btnConnectTapClick() {
    // When no refused callback has been set, the press goes through.
    if (refused && refused()) return;
    const int selected = w.state().nodes.Selected_index;
    const config::DeviceNode* node = m_tree.nodeAt(selected);
    // When no tree node is at the selected index, the press does nothing.
    if (!node) return;
    // Whether the node has children and whether the logger server is running are passed along, and
    // the controller decides from them.
    m_clock.readSelected(selected, node->hasChildren(), m_server.isRunning());
}

void ClockButtons::Btn_TiemSetClick() {
    if (refused && refused()) return;
    // The visible page's index goes with the request, as the tab position does for the PROG
    // commands.
    m_clock.setSelected(w.state().nodes.Selected_index, w.PageControl1->currentIndex());
}

} // namespace lgx::logger::ui
