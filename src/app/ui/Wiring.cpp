#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "config/ui/SetupPage.h"
#include "kvx/KvxCalTimer.h"
#include "kvx/ui/KvxGroupController.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "link/LoggerServer.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/ServerController.h"
#include "link/ui/TerminalController.h"
#include "logger/ClockController.h"
#include "logger/ui/ClockButtons.h"

#include <QCheckBox>
#include <QComboBox>

namespace lgx::app::ui {

struct Wiring::Parts {
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, state, tree), server(state), servers(window, state, tree, server),
          serial(state), sender(state, &serial), terminal(window, state, serial, sender),
          clock(state), clockButtons(window, tree, server, clock),
          kvxTimer(
              [&state] { return std::span<const config::Setup>(state.nodes.DeviceInfo); },
              [&window] { return window.tabSetup->grbKVXSetting->ckbKVXDeleteFile->isChecked(); },
              [&state](const QString& entry) { state.logEvent(entry); }),
          kvxPanel(*window.tabSetup->grbKVXSetting, state.exchange.groupListClick_flg,
                   kvxHost(window, state)) {
        setup.portApplied = [this](int port) { server.addBinding(port); };
        setup.showServerState = [this] { servers.showServerButtons(); };
        setup.nodeShown = [this] { kvxPanel.showSelected(); };
        // tmrKVXCal follows the schedule: its on/off signal connects to kvxTimer.start()/stop().
    }
    kvx::ui::KvxPanelHost kvxHost(TfLGX710_Main& window, RunState& state) {
        kvx::ui::KvxPanelHost host;
        host.selectedDevice = [this, &state]() -> config::Setup* {
            const config::DeviceNode* node = setup.selectedNode();
            const int k = state.nodes.Selected_index;
            if (!node || node->hasChildren() || k < 0 || k >= config::kNodeCount) return nullptr;
            return &state.nodes.DeviceInfo[size_t(k)]; // the slot holds the KVX result fields
        };
        host.deviceApply = [this, &window, &state] {
            const bool refused = config::portRefusal(window.tabSetup->cbbTCPPortNo->currentText(),
                                                     state.clients.Default_Port)
                                     .has_value();
            setup.btnApplyClick();
            return !refused;
        };
        host.saveSelected = [this, &state] {
            config::NodeSettingSave(tree, state.nodes.DeviceInfo, state.nodes.Selected_index);
        };
        host.devices = [&state] { return std::span<const config::Setup>(state.nodes.DeviceInfo); };
        host.groupsStored = [this] { kvxTimer.groupsStored(); };
        host.ckbKVXCal = window.tabSetup->ckbKVXCal;
        return host;
    }
    config::DeviceTree tree;
    config::ui::DeviceSetupController setup;
    link::LoggerServer server;
    link::ui::ServerController servers;
    link::SerialLink serial;
    link::TerminalSender sender;
    link::ui::TerminalController terminal;
    logger::ClockController clock;
    logger::ui::ClockButtons clockButtons;
    kvx::KvxCalTimer kvxTimer; // tmrKVXCal
    kvx::ui::KvxGroupController kvxPanel;
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {}

Wiring::~Wiring() = default;

} // namespace lgx::app::ui
