#include "app/ui/Application.h"

#include "app/QtLanguage.h"
#include "app/RunState.h"
#include "app/ui/GuardedApplication.h"
#include "app/ui/LogWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PlaceholderWindows.h"
#include "app/ui/WidgetDialogs.h"
#include "app/ui/Wiring.h"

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

    // The six windows, in their start order.
    TfLGX710_Main main(state);
    WidgetDialogs dialogs(&main);
    common::Dialogs::install(&dialogs);
    Wiring wiring(main, state);
    new TFmLogMessage(&main); // hidden until asked for
    TfProgWizard wizard(&main);
    TfVersionMaker versionMaker(&main);
    TfKVXChart chart(&main);
    main.setCompanions(&versionMaker, &chart);
    TFm_Update update(&main);

    showFitted(main);
    update.show();
    const int rc = app.exec();
    common::Dialogs::install(nullptr);
    return rc;
}

} // namespace lgx::app
