#pragma once
#include <memory>

namespace lgx::app {
class RunState;
}

namespace lgx::app::ui {

class TfLGX710_Main;

// Builds the subsystems' logic objects and controllers for one main window and connects them.
class Wiring {
public:
    Wiring(TfLGX710_Main& window, RunState& state);
    ~Wiring();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace lgx::app::ui
