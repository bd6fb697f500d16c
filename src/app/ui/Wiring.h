#pragma once
#include <memory>

namespace lgx::app {
class RunState;
}

namespace lgx::wizard::ui {
class TfProgWizard;
}

namespace lgx::app::ui {

class TfLGX710_Main;

// Builds the subsystems' logic objects and controllers for one main window and connects them.
class Wiring {
public:
    Wiring(TfLGX710_Main& window, RunState& state);
    ~Wiring();
    // The program wizard, created after the wiring: the PROG page opens it and takes its lines.
    void attachWizard(wizard::ui::TfProgWizard& wizard);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace lgx::app::ui
