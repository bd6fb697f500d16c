/*
 * Builds the PROG tab: a tool bar of buttons with a stretching progress bar on top, and the
 * program editor and the reply pane side by side below it. The bar is built before the panes.
 * resizeEvent keeps the bar at full width and splits the rest in two. tabPosition and bringForward
 * both find the page's tab widget by walking up its parents.
 */
#include "logger/ui/ProgPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"
#include "logger/ui/ProgramEditor.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace lgx::logger::ui {

using app::ui::named;
using app::ui::PaneView;

namespace {
// Both panes start this far down, so the bar never covers them.
constexpr int kToolBarHeight = 44;
const QString kStopHint = QStringLiteral("Stop program running");
} // namespace

ProgPage::ProgPage(app::RunState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabProg"));
    buildToolBar();
    Memo_RX_PROG = new ProgramEditor(&state.panes.Memo_RX_PROG, this);
    Memo_RX_PROG->setAccessibleName(QStringLiteral("PROG.TXT"));
    Memo_RX_Buff = new PaneView(&state.panes.Memo_RX_Buff, this);
    Memo_RX_Buff->setAccessibleName(QStringLiteral("Logger reply"));
    // Start-up geometry only; the first resizeEvent replaces it with the half-and-half split.
    Memo_RX_PROG->setGeometry(0, kToolBarHeight, 500, 500);
    Memo_RX_Buff->setGeometry(500, kToolBarHeight, 500, 500);
}

void ProgPage::buildToolBar() {
    Panel6 = named<QWidget>(QStringLiteral("Panel6"), this);
    auto* bar = new QHBoxLayout(Panel6);
    bar->setContentsMargins(4, 4, 4, 4);
    // Adds each button to the bar in call order, which is the order on screen; a tag of 0 leaves
    // no "tag" property and an empty hint leaves no tooltip, as for the wizard button.
    auto button = [this, bar](const QString& name, const QString& caption, int tag,
                              const QString& hint) {
        auto* b = named<QPushButton>(name, Panel6, caption);
        if (tag > 0) b->setProperty("tag", tag);
        if (!hint.isEmpty()) b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    Btn_PROGDOWN = button(QStringLiteral("Btn_PROGDOWN"), QStringLiteral("PROG 다운"), 1,
                          QStringLiteral("PROG Download from DataLogger"));
    Btn_PROGWRITE = button(QStringLiteral("Btn_PROGWRITE"), QStringLiteral("Prog 전송"), 2,
                           QStringLiteral("PROG Send to DataLogger"));
    SpeedButton3 =
        button(QStringLiteral("SpeedButton3"), QStringLiteral("PC에 저장"), 7, kStopHint);
    btnOpenFromPC =
        button(QStringLiteral("btnOpenFromPC"), QStringLiteral("PC파일열기"), 7, kStopHint);
    Btn_RUN = button(QStringLiteral("Btn_RUN"), QStringLiteral("Prog 실행"), 3, kStopHint);
    Btn_Stop_Flag =
        button(QStringLiteral("Btn_Stop_Flag"), QStringLiteral("실행중지"), 4, kStopHint);
    btn_Reset = button(QStringLiteral("btn_Reset"), QStringLiteral("리셋전송"), 5, kStopHint);
    Btn_Program_Clear =
        button(QStringLiteral("Btn_Program_Clear"), QStringLiteral("화면지우기"), 6, kStopHint);
    Btn_TiemSet = button(QStringLiteral("Btn_TiemSet"), QStringLiteral("시간설정"), 7, kStopHint);
    pgbProgram = named<QProgressBar>(QStringLiteral("pgbProgram"), Panel6);
    pgbProgram->setRange(0, 100);
    pgbProgram->setValue(0);
    pgbProgram->setAccessibleName(QStringLiteral("pgbProgram"));
    bar->addWidget(pgbProgram, 1);
    SpeedButton21 = button(QStringLiteral("SpeedButton21"), QStringLiteral("Wizard"), 0, {});
}

void ProgPage::shown() {
    pgbProgram->setValue(0);
}

int ProgPage::tabPosition() const {
    // A tab's page sits inside the tab widget's internal stack, so the walk climbs until it meets
    // the tab widget itself; indexOf gives -1 if the page is not one of its tabs.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->indexOf(this);
    }
    return 1;
}

void ProgPage::bringForward() {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
            tabs->setCurrentWidget(this);
            return;
        }
    }
}

void ProgPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel6->setGeometry(0, 0, width(), kToolBarHeight);
    // The two panes share the width half and half below the tool bar.
    const int half = int(std::lround(width() / 2.0));
    // Clamped so that a page shorter than the bar gives the panes no height rather than a negative
    // one.
    const int h = std::max(0, height() - kToolBarHeight);
    Memo_RX_PROG->setGeometry(0, kToolBarHeight, half, h);
    Memo_RX_Buff->setGeometry(Memo_RX_PROG->geometry().right() + 1, kToolBarHeight, half, h);
}

} // namespace lgx::logger::ui
