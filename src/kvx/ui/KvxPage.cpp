#include "kvx/ui/KvxPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"

#include <QGroupBox>
#include <QTableWidget>
#include <array>

namespace lgx::kvx::ui {

using app::ui::named;
using app::ui::PaneView;

KvxPage::KvxPage(app::RunState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabKVX"));
    grbKVXCovInfo = named<QGroupBox>(QStringLiteral("grbKVXCovInfo"), this, QStringLiteral("KVX"));
    grbKVXCovInfo->setGeometry(4, 4, 236, 560);
    pnlKVXSensorInfo = named<QWidget>(QStringLiteral("pnlKVXSensorInfo"), this);
    pnlKVXSensorInfo->setGeometry(240, 4, 760, 80);
    stgKVXInformation = named<QTableWidget>(QStringLiteral("stgKVXInformation"), this, 1, 12);
    stgKVXInformation->setGeometry(246, 92, 700, 300);
    mmoKVX_RX = new PaneView(&state.panes.mmoKVX_RX, this);
    mmoKVX_RX->setGeometry(246, 400, 700, 160);
}

void KvxPage::writeInformationHeader() {
    stgKVXInformation->move(246, 92);
    const QStringList header{QString(),
                             QString(),
                             QStringLiteral("ID(Dec)"),
                             QStringLiteral("ID(Hex)"),
                             QStringLiteral("Group"),
                             QStringLiteral("Type"),
                             QStringLiteral("Length"),
                             QStringLiteral("P1_Init"),
                             QStringLiteral("P2_Init"),
                             QStringLiteral("R1_Init"),
                             QStringLiteral("R2_Init"),
                             QStringLiteral("Tor")};
    const std::array<int, 12> widths{18, 18, 50, 54, 40, 70, 50, 75, 75, 75, 75, 30};
    stgKVXInformation->setColumnCount(int(header.size()));
    stgKVXInformation->setHorizontalHeaderLabels(header);
    for (int c = 0; c < int(widths.size()); ++c)
        stgKVXInformation->setColumnWidth(c, widths[c]);
}

void KvxPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sensor panel takes the width right of the converter box.
    const int left = grbKVXCovInfo->geometry().right() + 1;
    pnlKVXSensorInfo->setGeometry(left, pnlKVXSensorInfo->y(), width() - left,
                                  pnlKVXSensorInfo->height());
}

} // namespace lgx::kvx::ui
