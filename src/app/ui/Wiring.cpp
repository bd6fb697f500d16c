#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/TerminalController.h"

namespace lgx::app::ui {

struct Wiring::Parts {
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, state, tree), serial(state), sender(state, &serial),
          terminal(window, state, serial, sender) {}
    config::DeviceTree tree;
    config::ui::DeviceSetupController setup;
    link::SerialLink serial;
    link::TerminalSender sender;
    link::ui::TerminalController terminal;
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {}

Wiring::~Wiring() = default;

} // namespace lgx::app::ui
