#pragma once
#include <QWidget>

class QGroupBox;
class QTableWidget;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class PaneView;
}

namespace lgx::kvx::ui {

// The KVX tab page ("tabKVX"): the converter box, the sensor panel, the sensor table and the pane
// converter replies are routed to. The KVX controller talks to this page only.
class KvxPage : public QWidget {
    Q_OBJECT
public:
    KvxPage(app::RunState& state, QWidget* parent);

    QGroupBox* grbKVXCovInfo;
    QWidget* pnlKVXSensorInfo;
    QTableWidget* stgKVXInformation;
    app::ui::PaneView* mmoKVX_RX;

    // Column titles and widths of the sensor table, as written at start-up.
    void writeInformationHeader();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace lgx::kvx::ui
