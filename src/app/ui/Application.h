#pragma once

class QWidget;

namespace lgx::app::ui {
// Shows `window` centred on its screen, or maximised when the screen is smaller than the window.
void showFitted(QWidget& window);
} // namespace lgx::app::ui

namespace lgx::app {

// Starts the program: applies the style, creates the six windows in order (main window, log
// window, program wizard, version maker, KVX chart, update window) and runs the event loop until
// the main window closes.
int runApplication(int argc, char* argv[]);

} // namespace lgx::app
