#pragma once
#include <QObject>
#include <functional>

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class TfLGX710_Main;
}

namespace lgx::link {
class SerialLink;
class TerminalSender;
} // namespace lgx::link

namespace lgx::link::ui {

class TerminalPage;

// Wires the terminal page: serial port box, the nine send lines, the three builders, the reply
// pane. The window gives the tab shown (where replies are routed) and the start-up/close steps.
class TerminalController : public QObject {
    Q_OBJECT
public:
    TerminalController(app::ui::TfLGX710_Main& window, TerminalPage& page, app::RunState& state,
                       SerialLink& serial, TerminalSender& sender);

    void btnComOpenClick();
    void ComPortSearch();
    void sendLine(int n); // btnTMLSend1..9
    void Button11Click(); // channel request
    void Button12Click(); // logger command
    void Button13Click(); // KVX sensor request
    void SaveTerminal();
    void OpenTerminal();

    // Set by the window: true (after its message) when no line may go out now (a scheduled run
    // is reading a logger, and a send would re-route its lines). Every send asks it first.
    std::function<bool()> refused;

private:
    bool refusedNow() const { return refused && refused(); }
    QString selectedLogId() const;
    // Sends a built line with CR LF over the link the operator chose.
    void sendBuilt(const QString& line);

    app::ui::TfLGX710_Main& w;
    TerminalPage& m_page;
    app::RunState& m_state;
    SerialLink& m_serial;
    TerminalSender& m_sender;
};

} // namespace lgx::link::ui
