/*
 * Builds two top-level windows, giving each an object name, a caption and a starting size through
 * `frame`. `TFm_Update` also shows a centered label, places itself at the middle of the primary
 * screen and hides itself when its 500 ms single-shot timer ends.
 */
#include "app/ui/PlaceholderWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace lgx::app::ui {
namespace {
void frame(QWidget* w, const QString& name, const QString& caption, QSize size) {
    w->setObjectName(name);
    w->setWindowTitle(caption);
    w->resize(size);
}
} // namespace

// `Qt::Window` makes this a separate top-level window even when it has a parent.
TfVersionMaker::TfVersionMaker(QWidget* parent) : QWidget(parent, Qt::Window) {
    frame(this, QStringLiteral("fVersionMaker"), QStringLiteral("VersionMaker"), {600, 400});
}

TFm_Update::TFm_Update(QWidget* parent) : QWidget(parent, Qt::Window) {
    frame(this, QStringLiteral("Fm_Update"), QStringLiteral("Update"), {360, 120});
    auto* title = new QLabel(QStringLiteral("최신 버전확인 중입니다."), this);
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // Centers the window on the primary screen's available area. Without a primary screen the
    // position is left unchanged.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    // The timer starts in the constructor, so the 500 ms count begins at construction, not when
    // the window is shown.
    connect(&Timer1, &QTimer::timeout, this, &QWidget::hide);
    Timer1.start();
}

} // namespace lgx::app::ui
