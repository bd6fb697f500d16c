/*
 * Builds every subsystem object for one main window inside a heap-held `Parts` and links them
 * through callbacks and Qt connections. `Parts` wires the controllers to each other. The `Wiring`
 * constructor then gives the page controllers one shared refusal check and sets the window hooks
 * that query and stop the schedule. Many lambdas capture `this` or `Parts` members by reference;
 * `Parts` is never moved, so those addresses stay valid for the life of `Wiring`.
 */
#include "app/ui/Wiring.h"

#include "app/RunState.h"
#include "app/ui/MainWindow.h"
#include "common/TimeSource.h"
#include "config/DeviceTree.h"
#include "config/ui/DeviceSetupController.h"
#include "config/ui/SetupPage.h"
#include "download/ui/DownloadController.h"
#include "download/ui/ScheduleController.h"
#include "journal/CollectionJournal.h"
#include "journal/StaleMarks.h"
#include "journal/ui/JournalWindow.h"
#include "kvx/KvxCalTimer.h"
#include "kvx/ui/KvxController.h"
#include "kvx/ui/KvxGroupController.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "link/ConnectionDisplay.h"
#include "link/LoggerServer.h"
#include "link/SerialLink.h"
#include "link/TerminalSender.h"
#include "link/ui/ServerBox.h"
#include "link/ui/ServerController.h"
#include "link/ui/TerminalController.h"
#include "link/ui/TerminalPage.h"
#include "logger/ClockController.h"
#include "logger/FileCommands.h"
#include "logger/ProgramCommands.h"
#include "logger/ui/ClockButtons.h"
#include "logger/ui/ProgButtons.h"
#include "logger/ui/ProgPage.h"

#include <QCheckBox>
#include <QToolButton>

namespace lgx::app::ui {

struct Wiring::Parts {
    // Members are built in the order they are declared below, from `tree` first to `kvxPanel`
    // last, not in the order of this list. Each member passed by reference here is declared
    // earlier. Lambdas that reach later members through `this` run only after construction.
    Parts(TfLGX710_Main& window, RunState& state)
        : setup(window, *window.tabSetup, *window.tabTerminal, state, tree), server(state),
          servers(window, *window.serverBox, *window.tabSetup, state, tree, server), serial(state),
          sender(state, &serial), terminal(window, *window.tabTerminal, state, serial, sender),
          clock(state), clockButtons(window, *window.tabProg, tree, server, clock),
          kvx(*window.tabKVX, &server), files(state), program(state, files),
          progButtons(*window.tabProg, state, program, files),
          download(*window.tabDownload, state, files),
          schedule(
              state, server, files, [this] { return servers.address(); },
              [this, &state] { return link::loggerPortTexts(tree, state); }),
          journal(new journal::ui::JournalWindow(&window)),
          recorder([&state](const QString& line) { state.logEvent(line); }),
          kvxTimer([&state] { return std::span<const config::Setup>(state.nodes.DeviceInfo); },
                   [this] { return kvxPanel.keepRawFile(); },
                   [&state](const QString& entry) { state.logEvent(entry); }),
          kvxPanel(*window.tabSetup->grbKVXSetting, state.exchange.groupListClick_flg,
                   kvxHost(state)) {
        journal->addOpenButton(window.btnAllStop);
        recorder.open();
        // Visits from both scheduled runs and manual downloads are recorded. Each record then
        // invalidates the stale marks, so the next `apply` reads the journal again.
        QObject::connect(&schedule.schedule().run(), &download::ScheduleRun::visitFinished,
                         &recorder, &journal::CollectionJournal::record);
        QObject::connect(&download.manual(), &download::ManualDownload::visitFinished, &recorder,
                         &journal::CollectionJournal::record);
        // Using `window` as the context object ends this connection when the window is destroyed.
        QObject::connect(&recorder, &journal::CollectionJournal::recorded, &window,
                         [this] { staleMarks.invalidate(); });
        // The clock display's timer runs from start-up, also on a folder a collector holds (where
        // the monitoring timer never starts); the marks read the journal once a minute at most.
        QObject::connect(&window.tmrNow, &QTimer::timeout, &window, [this, &state] {
            staleMarks.apply(tree, state.nodes.DeviceInfo, common::TimeSource::now());
        });
        // Setup-page events are forwarded here: an applied port becomes a server binding, and a
        // node click refreshes the KVX panel.
        setup.portApplied = [this](int port) { server.addBinding(port); };
        setup.showServerState = [this] { servers.showServerButtons(); };
        setup.nodeClicked = [this] { kvxPanel.showSelected(); };
        QObject::connect(&setup, &config::ui::DeviceSetupController::kvxCalClicked, &kvxPanel,
                         &kvx::ui::KvxGroupController::kvxCalClicked);
        // "실행중지" ends a running schedule as the global stop does.
        QObject::connect(&program, &logger::ProgramController::scheduleStopRequested, &window,
                         [&window] {
                             // The hooks are set only in the `Wiring` constructor, so an unset
                             // hook or an idle schedule does nothing. Otherwise the master timer
                             // stops before the schedule's own stop runs.
                             if (!window.hooks.scheduleRunning || !window.hooks.scheduleRunning())
                                 return;
                             window.tmrScheduleMaster.stop();
                             if (window.hooks.stopSchedule) window.hooks.stopSchedule();
                         });
    }
    kvx::ui::KvxPanelHost kvxHost(RunState& state) {
        kvx::ui::KvxPanelHost host;
        host.selectedDevice = [this, &state]() -> config::Setup* {
            const config::DeviceNode* node = setup.selectedNode();
            const int k = state.nodes.Selected_index;
            // Returns null unless a leaf node is selected and the index is in 0 to kNodeCount - 1;
            // for example, Selected_index -1 returns null.
            if (!node || node->hasChildren() || k < 0 || k >= config::kNodeCount) return nullptr;
            return &state.nodes.DeviceInfo[size_t(k)]; // the slot holds the KVX result fields
        };
        host.deviceApply = [this] { return setup.btnApplyClick(); };
        host.saveSelected = [this, &state] {
            // Saves only the slot at the current selected index.
            config::NodeSettingSave(tree, state.nodes.DeviceInfo, state.nodes.Selected_index);
        };
        host.devices = [&state] { return std::span<const config::Setup>(state.nodes.DeviceInfo); };
        host.groupsStored = [this] { kvxTimer.groupsStored(); };
        return host;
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
    journal::CollectionJournal recorder; // every visit of the window's schedule and downloads
    // Declared after `recorder` so that it is built from a constructed journal.
    journal::StaleMarks staleMarks{recorder};
    kvx::KvxCalTimer kvxTimer; // tmrKVXCal
    // Declared last: its host lambdas call into `setup` and `kvxTimer`, which already exist by
    // then.
    kvx::ui::KvxGroupController kvxPanel;
};

Wiring::Wiring(TfLGX710_Main& window, RunState& state)
    : m_parts(std::make_unique<Parts>(window, state)) {
    auto& schedule = m_parts->schedule;
    // One refusal check is shared by five controllers, and each asks the schedule controller when
    // the operator issues a command.
    const auto refused = [&schedule] { return schedule.refuseOperatorCommand(); };
    m_parts->download.refused = refused;
    m_parts->progButtons.refused = refused;
    m_parts->terminal.refused = refused;
    m_parts->clockButtons.refused = refused;
    m_parts->kvx.refused = refused;
    m_parts->servers.stopSchedule = [&schedule] { schedule.schedule().serverStopped(); };
    // These hooks let the window query and stop the schedule without knowing its type. They are
    // what the guard on "실행중지" tests.
    window.hooks.scheduleRunning = [&schedule] { return schedule.schedule().isOn(); };
    window.hooks.runActive = [&schedule] { return schedule.schedule().isRunning(); };
    window.hooks.stopSchedule = [&schedule] { schedule.schedule().stopAll(); };
    QObject::connect(&schedule, &download::ui::ScheduleController::setupEnabledChanged,
                     window.tabSetup,
                     [page = window.tabSetup](bool enabled) { page->setSetupEnabled(enabled); });
    QObject::connect(&schedule, &download::ui::ScheduleController::kvxTimerChanged, &window,
                     [parts = m_parts.get()](bool on) {
                         // `true` starts the KVX calibration timer and `false` stops it.
                         on ? parts->kvxTimer.start() : parts->kvxTimer.stop();
                     });
    QObject::connect(&schedule, &download::ui::ScheduleController::nodeIcon, &window,
                     [parts = m_parts.get()](int node, int icon) {
                         // A node index that `nodeAt` does not resolve is ignored.
                         if (config::DeviceNode* n = parts->tree.nodeAt(node))
                             parts->tree.setPicture(n, icon);
                     });
    // Moves the schedule controller's box onto the setup page, with that page as its parent.
    window.tabSetup->placeScheduleBox(schedule.takeBox(window.tabSetup));
}

// Defined here, where `Parts` is a complete type, as `unique_ptr` requires for its deleter.
Wiring::~Wiring() = default;

void Wiring::attachWizard(wizard::ui::TfProgWizard& wizard) {
    // Only stores the wizard pointer in the PROG buttons; the wizard is created after this wiring.
    m_parts->progButtons.setWizard(&wizard);
}

} // namespace lgx::app::ui
