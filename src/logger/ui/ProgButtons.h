#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace lgx::app {
class RunState;
}
namespace lgx::wizard::ui {
class TfProgWizard;
}

namespace lgx::logger {
class FileCommands;
class ProgramController;
} // namespace lgx::logger

namespace lgx::logger::ui {

class ProgPage;

// Wires the PROG page's tool bar to the program commands: download, send, run, stop, reset, clear,
// save to and open from a PC file, the wizard window; the progress bar follows the transfer. The
// operator's edits reach the program's line list before anything sends or saves it. The clock
// button is wired by ClockButtons.
class ProgButtons : public QObject {
    Q_OBJECT
public:
    ProgButtons(ProgPage& page, app::RunState& state, ProgramController& program,
                FileCommands& files);

    // The wizard window the "Wizard" button opens; its "Done" lines replace the program text.
    void setWizard(wizard::ui::TfProgWizard* wizard);

    // Set by the window: true (after its message) when the logger may not take an operator's
    // command now (a scheduled run is reading it). Fetch, send, run and reset ask it first.
    std::function<bool()> refused;

    void Btn_PROGDOWNClick();
    void Btn_PROGWRITEClick();
    void Btn_RUNClick();
    void Btn_Stop_FlagClick();
    void btn_ResetClick();
    void Btn_Program_ClearClick();
    void SpeedButton3Click();
    void btnOpenFromPCClick();
    void SpeedButton21Click();
    // The wizard's "Done": its lines become the program, the page comes to the front.
    void takeWizardLines(const QStringList& lines);

private:
    int selected() const;
    bool refusedNow() const { return refused && refused(); }

    ProgPage& m_page;
    app::RunState& m_state;
    ProgramController& m_program;
    QPointer<wizard::ui::TfProgWizard> m_wizard;
};

} // namespace lgx::logger::ui
