/*
 * Builds the update window, which drives an UpdateCheck. A single-shot timer, half a second after
 * construction, or the download button resets the bar and starts the check. The check's progress
 * signal sizes the bar, and its finished signal decides whether the window hides and whether the
 * main window closes. Three read-only panes bound to the check's line lists are created but stay
 * hidden.
 */
#include "update/ui/UpdateWindow.h"

#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace lgx::update::ui {
using app::ui::named;
using app::ui::PaneView;

namespace {
// The pane shows `model`, which belongs to the check; parented to the window, it is deleted with
// it.
PaneView* hiddenPane(const QString& name, common::LineList* model, QWidget* parent) {
    auto* p = new PaneView(model, parent);
    p->setObjectName(name);
    p->setReadOnly(true);
    p->setVisible(false);
    return p;
}
} // namespace

TFm_Update::TFm_Update(app::RunState& state, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_check(state), m_main(mainWindow) {
    setObjectName(QStringLiteral("Fm_Update"));
    setWindowTitle(QStringLiteral("Update"));
    resize(360, 150);

    auto* title = new QLabel(QStringLiteral("최신 버전확인 중입니다."), this);
    title->setAlignment(Qt::AlignCenter);
    auto* group = new QGroupBox(QStringLiteral("Version Check"), this);
    lblStatus = named<QLabel>(QStringLiteral("lblStatus"), group, QStringLiteral("% :"));
    pbProgress = named<QProgressBar>(QStringLiteral("pbProgress"), group);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    lblStatus->setBuddy(pbProgress);
    Btn_Dowload =
        named<QPushButton>(QStringLiteral("Btn_Dowload"), group, QStringLiteral("download"));
    Btn_Cancel = named<QPushButton>(QStringLiteral("Btn_Cancel"), group, QStringLiteral("cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(lblStatus);
    row->addWidget(pbProgress, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Dowload);
    buttons->addWidget(Btn_Cancel);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addLayout(row);
    inGroup->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(group);

    mmoOldVersion = hiddenPane(QStringLiteral("mmoOldVersion"), &m_check.mmoOldVersion, this);
    mmoNewVersion = hiddenPane(QStringLiteral("mmoNewVersion"), &m_check.mmoNewVersion, this);
    Memo1 = hiddenPane(QStringLiteral("Memo1"), &m_check.Memo1, this);

    // Centred from the size set by resize above; with no primary screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Btn_Dowload, &QPushButton::clicked, this, &TFm_Update::Btn_DowloadClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFm_Update::Btn_CancelClick);
    connect(&m_check, &UpdateCheck::progress, this, &TFm_Update::onProgress);
    connect(&m_check, &UpdateCheck::finished, this, &TFm_Update::onFinished);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &TFm_Update::Timer1Timer);
    // Started here rather than in showEvent, so the check runs even if the window is never shown.
    Timer1.start(); // the check starts half a second after creation
}

void TFm_Update::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show, not only the first.
    m_check.FormShow();
}

void TFm_Update::Timer1Timer() {
    Timer1.stop();
    Btn_DowloadClick();
}

void TFm_Update::Btn_DowloadClick() {
    pbProgress->setValue(0);
    m_check.DowloadNewVerInfo();
}

void TFm_Update::Btn_CancelClick() {
    m_check.cancel();
}

void TFm_Update::onProgress(qint64 received, qint64 expected) {
    // Sizes of a version file fit an int; the bar only needs their ratio.
    pbProgress->setMaximum(int(qMin<qint64>(qMax(expected, received), INT_MAX)));
    pbProgress->setValue(int(qMin<qint64>(received, INT_MAX)));
}

void TFm_Update::onFinished(UpdateCheck::Outcome outcome) {
    if (outcome == UpdateCheck::Outcome::StoreError) return; // stays, so "download" can retry
    hide();
    // m_main is a QPointer, so a main window already destroyed reads as null and is skipped.
    if (outcome == UpdateCheck::Outcome::HandedOver && m_main) m_main->close();
}

} // namespace lgx::update::ui
