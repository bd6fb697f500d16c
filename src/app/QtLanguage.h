#pragma once

class QCoreApplication;

namespace lgx::app {

// Installs Qt's own Korean texts (standard buttons, file dialogs, serial port errors) from Qt's
// translation folder, so they follow the program's language. False when the catalogue is missing
// (the program then goes on with Qt's English texts).
bool installQtKorean(QCoreApplication& app);

} // namespace lgx::app
