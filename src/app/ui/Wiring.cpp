#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "kvx/ui/KvxController.h"
#include "config/ui/SetupPage.h"
#include "download/ui/DownloadController.h"
#include "download/ui/ScheduleController.h"
#include "journal/CollectionJournal.h"
#include "journal/ui/JournalWindow.h"
#include "link/ConnectionDisplay.h"
#include "link/LoggerServer.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/ServerController.h"
#include "link/ui/TerminalController.h"
#include "logger/ClockController.h"
#include "logger/FileCommands.h"
#include "logger/ProgramCommands.h"
#include "logger/ui/ClockButtons.h"
#include "logger/ui/ProgButtons.h"
#include "logger/ui/ProgPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QToolButton>
#include <QTreeWidget>

namespace lgx::app::ui {

struct Wiring::Parts {
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, state, tree), server(state), servers(window, state, tree, server),
          serial(state), sender(state, &serial), terminal(window, state, serial, sender),
          clock(state), clockButtons(window, tree, server, clock), kvx(*window.tabKVX, &server),
          files(state), program(state, files), progButtons(*window.tabProg, state, program, files),
          download(*window.tabDownload, state, files),
          schedule(
              state, server, files, [&window] { return window.tabSetup->cbbIPList->currentText(); },
              [this, &state] { return link::loggerPortTexts(tree, state); }),
          journal(new journal::ui::JournalWindow(&window)),
          recorder([&state](const QString& line) { state.logEvent(line); }) {
        journal->addOpenButton(window.btnAllStop);
        recorder.open();
        QObject::connect(&schedule.schedule().run(), &download::ScheduleRun::visitFinished,
                         &recorder, &journal::CollectionJournal::record);
        setup.portApplied = [this](int port) { server.addBinding(port); };
        setup.showServerState = [this] { servers.showServerButtons(); };
        // "실행중지" ends a running schedule as the global stop does.
        QObject::connect(&program, &logger::ProgramController::scheduleStopRequested, &window,
                         [&window] {
                             if (!window.hooks.scheduleRunning || !window.hooks.scheduleRunning())
                                 return;
                             window.tmrScheduleMaster.stop();
                             if (window.hooks.stopSchedule) window.hooks.stopSchedule();
                         });
    }
    config::DeviceTree tree;
    config::ui::DeviceSetupController setup;
    link::LoggerServer server;
    link::ui::ServerController servers;
    link::SerialLink serial;
    link::TerminalSender sender;
    link::ui::TerminalController terminal;
    logger::ClockController clock;
    logger::ui::ClockButtons clockButtons;
    kvx::ui::KvxController kvx;
    logger::FileCommands files; // shared by the PROG and download pages
    logger::ProgramController program;
    logger::ui::ProgButtons progButtons;
    download::ui::DownloadController download;
    download::ui::ScheduleController schedule;
    journal::ui::JournalWindow* journal; // owned by the window
    journal::CollectionJournal recorder; // every visit of the window's schedule
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {
    auto& schedule = m_parts->schedule;
    m_parts->download.refused = [&schedule] { return schedule.refuseOperatorCommand(); };
    m_parts->servers.stopSchedule = [&schedule] { schedule.schedule().serverStopped(); };
    window.hooks.scheduleRunning = [&schedule] { return schedule.schedule().isOn(); };
    window.hooks.stopSchedule = [&schedule] { schedule.schedule().stopAll(); };
    QObject::connect(&schedule, &download::ui::ScheduleController::setupEnabledChanged,
                     window.tabSetup->grbSetup, &QWidget::setEnabled);
    QObject::connect(
        &schedule, &download::ui::ScheduleController::kvxTimerChanged, &window,
        [&window](bool on) { on ? window.tmrKVXCal.start() : window.tmrKVXCal.stop(); });
    QObject::connect(&schedule, &download::ui::ScheduleController::nodeIcon, &window,
                     [&window](int node, int icon) {
                         int i = 0;
                         for (QTreeWidgetItemIterator it(window.ProjectView); *it; ++it, ++i)
                             if (i == node) TfLGX710_Main::setTreePicture(*it, icon);
                     });
    if (QLayout* layout = window.tabSetup->layout())
        layout->addWidget(schedule.takeBox(window.tabSetup));
    else
        schedule.takeBox(window.tabSetup)->move(8, 8);
}

Wiring::~Wiring() = default;

void Wiring::attachWizard(wizard::ui::TfProgWizard& wizard) {
    m_parts->progButtons.setWizard(&wizard);
}

} // namespace lgx::app::ui
