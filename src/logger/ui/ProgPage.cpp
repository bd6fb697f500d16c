#include "logger/ui/ProgPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"

#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace lgx::logger::ui {

using app::ui::named;
using app::ui::PaneView;

ProgPage::ProgPage(app::RunState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabProg"));
    Btn_TiemSet =
        named<QPushButton>(QStringLiteral("Btn_TiemSet"), this, QStringLiteral("시간설정"));
    Btn_TiemSet->setGeometry(8, 8, 90, 28);
    pgbProgram = named<QProgressBar>(QStringLiteral("pgbProgram"), this);
    pgbProgram->setGeometry(106, 8, 400, 28);
    Memo_RX_PROG = new PaneView(&state.panes.Memo_RX_PROG, this);
    Memo_RX_Buff = new PaneView(&state.panes.Memo_RX_Buff, this);
    Memo_RX_PROG->setGeometry(0, 44, 500, 500);
    Memo_RX_Buff->setGeometry(500, 44, 500, 500);
}

void ProgPage::shown() {
    pgbProgram->setValue(0);
}

void ProgPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The two panes share the width half and half below the button row.
    const int half = int(std::lround(width() / 2.0));
    Memo_RX_PROG->setGeometry(Memo_RX_PROG->x(), Memo_RX_PROG->y(), half,
                              height() - Memo_RX_PROG->y());
    Memo_RX_Buff->setGeometry(Memo_RX_PROG->geometry().right() + 1, Memo_RX_PROG->y(),
                              Memo_RX_PROG->width(), Memo_RX_PROG->height());
}

} // namespace lgx::logger::ui
