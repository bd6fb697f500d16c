/*
 * Wires the PROG page's widgets to ProgramController. Button clicks go to the press handlers,
 * FileCommands' progress goes to pgbProgram, and edits in the editor and wizard output both clear
 * the dropped-lines flag. The gated buttons check refusedNow() first; Stop and Clear are not
 * gated.
 */
#include "logger/ui/ProgButtons.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "common/ProgramFolder.h"
#include "logger/FileCommands.h"
#include "logger/ProgramCommands.h"
#include "logger/ui/ProgPage.h"
#include "logger/ui/ProgramEditor.h"
#include "wizard/ui/TfProgWizard.h"

#include <QProgressBar>
#include <QPushButton>

namespace lgx::logger::ui {

namespace {
void say(const QString& text) {
    common::Dialogs::current().message(text);
}

common::OpenFileRequest programFileRequest(const QString& title) {
    return {title, common::ProgramFolder::path(), QStringLiteral("TXT"),
            ProgramController::fileFilter()};
}
} // namespace

ProgButtons::ProgButtons(ProgPage& page, app::RunState& state, ProgramController& program,
                         FileCommands& files)
    : m_page(page), m_state(state), m_program(program) {
    // Every listed button is connected with the same signal to a parameterless ProgButtons slot.
    const auto on = [this](QPushButton* button, void (ProgButtons::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    on(page.Btn_PROGDOWN, &ProgButtons::Btn_PROGDOWNClick);
    on(page.Btn_PROGWRITE, &ProgButtons::Btn_PROGWRITEClick);
    on(page.Btn_RUN, &ProgButtons::Btn_RUNClick);
    on(page.Btn_Stop_Flag, &ProgButtons::Btn_Stop_FlagClick);
    on(page.btn_Reset, &ProgButtons::btn_ResetClick);
    on(page.Btn_Program_Clear, &ProgButtons::Btn_Program_ClearClick);
    on(page.SpeedButton3, &ProgButtons::SpeedButton3Click);
    on(page.btnOpenFromPC, &ProgButtons::btnOpenFromPCClick);
    on(page.SpeedButton21, &ProgButtons::SpeedButton21Click);
    connect(&files, &FileCommands::pgbProgramChanged, page.pgbProgram, &QProgressBar::setValue);
    connect(page.Memo_RX_PROG, &ProgramEditor::edited, this, [this] { m_program.programEdited(); });
}

void ProgButtons::setWizard(wizard::ui::TfProgWizard* wizard) {
    // The previous wizard's connections to this object are removed first, so swapping wizards
    // never delivers lines twice. A null wizard is allowed, and it leaves SpeedButton21 doing
    // nothing.
    if (m_wizard) disconnect(m_wizard, nullptr, this, nullptr);
    m_wizard = wizard;
    if (m_wizard)
        connect(m_wizard, &wizard::ui::TfProgWizard::linesReady, this,
                &ProgButtons::takeWizardLines);
}

int ProgButtons::selected() const {
    return m_state.nodes.Selected_index;
}

void ProgButtons::Btn_PROGDOWNClick() {
    if (refusedNow()) return;
    m_program.pressDownload(selected(), m_page.tabPosition());
}

void ProgButtons::Btn_PROGWRITEClick() {
    if (refusedNow()) return;
    // commit() is called before the controller reads Memo_RX_PROG's lines, so the write sends what
    // the editor holds.
    m_page.Memo_RX_PROG->commit();
    m_program.pressWrite(selected(), m_page.tabPosition());
}

void ProgButtons::Btn_RUNClick() {
    if (refusedNow()) return;
    m_page.Memo_RX_PROG->commit();
    m_program.pressRun(selected());
}

void ProgButtons::Btn_Stop_FlagClick() {
    // Stop is not gated by refusedNow(), so it can always be pressed.
    m_program.pressStop();
}

void ProgButtons::btn_ResetClick() {
    if (refusedNow()) return;
    m_program.pressReset(selected(), m_page.tabPosition());
}

void ProgButtons::Btn_Program_ClearClick() {
    m_program.pressClear();
    // After pressClear empties the panes, the cleared text may be replaced and sent without the
    // dropped-lines refusal.
    m_program.programEdited(); // the text read with dropped lines is gone
}

void ProgButtons::SpeedButton3Click() {
    const int node = selected();
    if (node < 0) {
        say(QStringLiteral("로거를 선택하세요."));
        return;
    }
    m_page.Memo_RX_PROG->commit();
    common::OpenFileRequest request = programFileRequest(m_page.SpeedButton3->text());
    request.fileName = m_program.proposedFileName(node);
    const QString path = common::Dialogs::current().saveFile(request);
    // An empty path means the dialog was cancelled, and nothing is saved.
    if (path.isEmpty()) return;
    if (!m_program.saveProgram(path))
        say(QStringLiteral("프로그램 파일을 저장하지 못했습니다: ") + path);
}

void ProgButtons::btnOpenFromPCClick() {
    // This flag is cleared even when the dialog is cancelled; loadProgram clears it again on
    // success.
    m_state.exchange.groupListClick_flg = false;
    const QString path =
        common::Dialogs::current().openFile(programFileRequest(m_page.btnOpenFromPC->text()));
    // A cancelled dialog keeps the operator's text; a chosen file replaces it.
    if (path.isEmpty()) return;
    if (!m_program.loadProgram(path))
        say(QStringLiteral("프로그램 파일을 열지 못했습니다: ") + path);
}

void ProgButtons::SpeedButton21Click() {
    m_state.Start_flg();
    if (m_wizard) m_wizard->showBeside(m_page.window());
}

void ProgButtons::takeWizardLines(const QStringList& lines) {
    // The wizard's lines replace the program text outright, and the flag reset that follows lets
    // them be written.
    m_state.panes.Memo_RX_PROG.setLines(lines);
    m_program.programEdited();
    m_page.bringForward();
}

} // namespace lgx::logger::ui
