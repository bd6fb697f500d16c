#include "kvx/ui/KvxGroupPanel.h"

#include "app/ui/FormBuilder.h"

#include <QTableWidget>
#include <QVBoxLayout>

namespace lgx::kvx::ui {

using app::ui::named;

KvxGroupPanel::KvxGroupPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("KVX/IPI2 계산 설정"), parent) {
    setObjectName(QStringLiteral("grbKVXSetting"));
    auto* grids = new QVBoxLayout(this);
    stgKVXOffsetXData = named<QTableWidget>(QStringLiteral("stgKVXOffsetXData"), this, 1, 255);
    stgKVXOffsetYData = named<QTableWidget>(QStringLiteral("stgKVXOffsetYData"), this, 1, 255);
    grids->addWidget(stgKVXOffsetXData);
    grids->addWidget(stgKVXOffsetYData);
    setVisible(false);
}

void KvxGroupPanel::writeOffsetHeaders() {
    for (QTableWidget* grid : {stgKVXOffsetXData, stgKVXOffsetYData}) {
        QStringList header;
        for (int c = 0; c < grid->columnCount(); ++c)
            header << QStringLiteral("Data%1").arg(c + 1);
        grid->setHorizontalHeaderLabels(header);
    }
}

} // namespace lgx::kvx::ui
