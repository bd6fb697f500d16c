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
    btnDownClear =
        named<QPushButton>(QStringLiteral("btnDownClear"), this, QStringLiteral("지우기"));
    btnDownClear->setGeometry(8, 8, 80, 24);
    pgbDown = named<QProgressBar>(QStringLiteral("pgbDown"), this);
    pgbDown->setGeometry(88, 8, 600, 24);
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
    const int left = btnDownClear->geometry().right() + 1;
    pgbDown->setGeometry(left, pgbDown->y(), mmoDown1->geometry().right() + 1 - left,
                         pgbDown->height());
}

} // namespace lgx::download::ui
