#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "kvx/ui/KvxController.h"
#include "link/LoggerServer.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/ServerController.h"
#include "link/ui/TerminalController.h"
#include "logger/ClockController.h"
#include "logger/FileCommands.h"
#include "logger/ProgramCommands.h"
#include "logger/ui/ClockButtons.h"
#include "logger/ui/ProgButtons.h"
#include "logger/ui/ProgPage.h"

namespace lgx::app::ui {

struct Wiring::Parts {
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, state, tree), server(state), servers(window, state, tree, server),
          serial(state), sender(state, &serial), terminal(window, state, serial, sender),
          clock(state), clockButtons(window, tree, server, clock), kvx(*window.tabKVX, &server),
          files(state), program(state, files), progButtons(*window.tabProg, state, program, files) {
        setup.portApplied = [this](int port) { server.addBinding(port); };
        setup.showServerState = [this] { servers.showServerButtons(); };
        // "실행중지" ends a running schedule as the global stop does.
        QObject::connect(&program, &logger::ProgramController::scheduleStopRequested, &window,
                         [&window] {
                             if (!window.hooks.scheduleRunning || !window.hooks.scheduleRunning())
                                 return;
                             window.tmrScheduleMaster.stop();
                             if (window.hooks.stopSchedule) window.hooks.stopSchedule();
                         });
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
    kvx::ui::KvxController kvx;
    logger::FileCommands files; // shared by the PROG and download pages
    logger::ProgramController program;
    logger::ui::ProgButtons progButtons;
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {}

Wiring::~Wiring() = default;

void Wiring::attachWizard(wizard::ui::TfProgWizard& wizard) {
    m_parts->progButtons.setWizard(&wizard);
}

} // namespace lgx::app::ui
