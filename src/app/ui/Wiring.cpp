#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "journal/ui/JournalWindow.h"
#include "link/LoggerServer.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/ServerController.h"
#include "link/ui/TerminalController.h"
#include "logger/ClockController.h"
#include "logger/ui/ClockButtons.h"

#include <QToolButton>

namespace lgx::app::ui {

struct Wiring::Parts {
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, state, tree), server(state), servers(window, state, tree, server),
          serial(state), sender(state, &serial), terminal(window, state, serial, sender),
          clock(state), clockButtons(window, tree, server, clock),
          journal(new journal::ui::JournalWindow(&window)) {
        journal->addOpenButton(window.btnAllStop);
        setup.portApplied = [this](int port) { server.addBinding(port); };
        setup.showServerState = [this] { servers.showServerButtons(); };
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
    journal::ui::JournalWindow* journal; // owned by the window
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {}

Wiring::~Wiring() = default;

} // namespace lgx::app::ui
