#include "app/ui/Application.h"

#include "app/QtLanguage.h"
#include "app/RunState.h"
#include "app/ui/GuardedApplication.h"
#include "app/ui/LogWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WidgetDialogs.h"
#include "app/ui/Wiring.h"
#include "kvx/ConverterSettings.h"
#include "kvx/ui/TfKVXChart.h"
#include "update/ui/UpdateWindow.h"
#include "update/ui/VersionMakerWindow.h"
#include "wizard/ui/TfProgWizard.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <exception>

namespace lgx::app::ui {
namespace {

// A calm light style with a cool blue accent.
void applyStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = app.palette();
    p.setColor(QPalette::Window, QColor(0xe9, 0xee, 0xf3));
    p.setColor(QPalette::Button, QColor(0xdd, 0xe6, 0xef));
    p.setColor(QPalette::Highlight, QColor(0x3a, 0x78, 0xb5));
    app.setPalette(p);
}

// The shared state the chart and the wizard read, handed in rather than reached for.
kvx::ChartContext chartContext(RunState& state) {
    return {[&state] { return state.nodes.Selected_index; },
            [&state] { return state.exchange.groupListClick_flg; },
            [&state](const QString& error) { state.AppException(error); }};
}

wizard::ui::WizardContext wizardContext(RunState& state) {
    return {[&state]() -> std::optional<QString> {
                const int d = state.nodes.Selected_index;
                if (d < 0 || d >= int(state.nodes.DeviceInfo.size())) return std::nullopt;
                return state.nodes.DeviceInfo[size_t(d)].DeviceSet.LogID;
            },
            [&state](const QString& error) { state.AppException(error); }};
}

} // namespace

void showFitted(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.show();
        return;
    }
    const QRect room = screen->availableGeometry();
    // A window larger than the screen would open cut off, its status bar out of reach.
    if (window.width() > room.width() || window.height() > room.height()) {
        window.showMaximized();
        return;
    }
    window.move(room.center() - window.rect().center());
    window.show();
}

} // namespace lgx::app::ui

namespace lgx::app {
using namespace lgx::app::ui;

int runApplication(int argc, char* argv[]) {
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LGX710_TCP"));
    app.setQuitOnLastWindowClosed(false); // closing the main window ends the program
    applyStyle(app);
    installQtKorean(app);

    RunState state;
    app.setRunState(&state);
    kvx::ConverterSettings::load();

    // The six windows, in their start order.
    TfLGX710_Main main(state);
    WidgetDialogs dialogs(&main);
    common::Dialogs::install(&dialogs);
    Wiring wiring(main, state);
    new TFmLogMessage(&main); // hidden until asked for
    wizard::ui::TfProgWizard wizard(wizardContext(state), &main);
    wiring.attachWizard(wizard);
    update::ui::TfVersionMaker versionMaker(state, &main);
    kvx::ui::TfKVXChart chart(chartContext(state), &main);
    main.setCompanions(&versionMaker, &chart);
    update::ui::TFm_Update update(state, &main);

    showFitted(main);
    update.show();
    const int rc = app.exec();
    common::Dialogs::install(nullptr);
    return rc;
}

} // namespace lgx::app
