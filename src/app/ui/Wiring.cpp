#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"

namespace lgx::app::ui {

struct Wiring::Parts {};

Wiring::Wiring(TfLGX710_Main&, RunState&) : m_parts(std::make_unique<Parts>()) {}

Wiring::~Wiring() = default;

} // namespace lgx::app::ui
