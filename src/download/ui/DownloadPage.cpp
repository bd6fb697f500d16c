/*
 * Builds the download tab at fixed positions in the constructor. Each resize recomputes only the
 * heights of panes and tree and the width of the progress bar. The x positions and the widths of
 * panes and tree stay as built.
 */
#include "download/ui/DownloadPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace lgx::download::ui {

using app::ui::named;
using app::ui::PaneView;

DownloadPage::DownloadPage(app::RunState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabDownload"));
    // The buttons share the top row at y 8 with height 24; x and width are chosen per caption.
    const auto button = [this](const char* name, const QString& caption, int x, int width) {
        auto* b = named<QPushButton>(QString::fromLatin1(name), this, caption);
        b->setGeometry(x, 8, width, 24);
        return b;
    };
    btnAllDataDown = button("btnAllDataDown", QStringLiteral("전데이터다운"), 8, 96);
    btnLastDown = button("btnLastDown", QStringLiteral("마지막 다운"), 108, 96);
    btnDeleteDataAll = button("btnDeleteDataAll", QStringLiteral("모든데이터삭제"), 208, 104);
    btnDownClear = button("btnDownClear", QStringLiteral("화면지우기"), 316, 84);
    btnFileList = button("btnFileList", QStringLiteral("로거파일탐색기"), 696, 110);
    btnDelFile = button("btnDelFile", QStringLiteral("파일삭제"), 810, 80);
    pgbDown = named<QProgressBar>(QStringLiteral("pgbDown"), this);
    pgbDown->setGeometry(404, 8, 284, 24);
    pgbDown->setRange(0, 100);
    mmoDown1 = new PaneView(&state.panes.mmoDown1, this);
    mmoDown2 = new PaneView(&state.panes.mmoDown2, this);
    mmoDown1->setGeometry(8, 40, 680, 250);
    mmoDown2->setGeometry(8, 310, 680, 250);
    trvFilelist = named<QTreeWidget>(QStringLiteral("trvFilelist"), this);
    trvFilelist->setHeaderHidden(true);
    trvFilelist->setGeometry(696, 40, 300, 520);
}

void DownloadPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panes share the height; the file list runs down beside both; the bar spans the panes.
    const int h = int(std::lround(height() / 2.0)) - 36;
    mmoDown1->setGeometry(mmoDown1->x(), mmoDown1->y(), mmoDown1->width(), h);
    mmoDown2->setGeometry(mmoDown2->x(), h + 60, mmoDown2->width(), h);
    trvFilelist->setGeometry(trvFilelist->x(), trvFilelist->y(), trvFilelist->width(),
                             mmoDown2->geometry().bottom() + 1 - trvFilelist->y());
    // With the built geometry the bar runs from x 400 (after the clear button at 316 + 84) to 688
    // (the first pane's 8 + 680), 288 wide.
    const int left = btnDownClear->geometry().right() + 1;
    pgbDown->setGeometry(left, pgbDown->y(), mmoDown1->geometry().right() + 1 - left,
                         pgbDown->height());
}

} // namespace lgx::download::ui
