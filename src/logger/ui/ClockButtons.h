#pragma once
#include <QObject>
#include <functional>

namespace lgx::app::ui {
class TfLGX710_Main;
}
namespace lgx::config {
class DeviceTree;
}
namespace lgx::link {
class LoggerServer;
}

namespace lgx::logger {
class ClockController;
}

namespace lgx::logger::ui {

class ProgPage;

// Wires the tool-bar "로거시간" button and the PROG tab "시간설정" button to the clock commands.
class ClockButtons : public QObject {
    Q_OBJECT
public:
    ClockButtons(app::ui::TfLGX710_Main& window, ProgPage& prog, const config::DeviceTree& tree,
                 const link::LoggerServer& server, ClockController& clock);

    void btnConnectTapClick();
    void Btn_TiemSetClick();

    // Set by the window: true (after its message) when the logger may not take an operator's
    // command now (a scheduled run is reading it).
    std::function<bool()> refused;

private:
    app::ui::TfLGX710_Main& w;
    const config::DeviceTree& m_tree;
    const link::LoggerServer& m_server;
    ClockController& m_clock;
};

} // namespace lgx::logger::ui
