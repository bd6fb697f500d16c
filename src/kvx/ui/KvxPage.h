#pragma once
#include "kvx/Converter.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class PaneView;
}

namespace lgx::kvx::ui {

class KvxStepPanel;

// The KVX tab page ("tabKVX"): the tool bar, the converter box, the sensor panel with the progress
// bar, the sensor table over the converter's table model and the pane converter replies are routed
// to, and the floating group panel. It owns the converter state its controller works on.
class KvxPage : public QWidget {
    Q_OBJECT
public:
    KvxPage(app::RunState& state, QWidget* parent);

    Converter conv;

    // ---- tool bar
    QWidget* pnlKVXTool;
    QPushButton* btnNXLCANPowerOff;
    QPushButton* btnNXLCANPowerOn;
    QPushButton* btnConverterInfo;
    QPushButton* btnKVXSensorScan;
    QPushButton* btnKVXGroupSet;
    QPushButton* btnKVXCheckSet;
    QPushButton* btnKVXSensorSave;
    QPushButton* btnKVXCheckClear;
    QPushButton* btnKVXClearText;
    QRadioButton* rdbKVX1Axis;
    QRadioButton* rdbKVX2Axis;
    QRadioButton* rdbKVXmm;
    QRadioButton* rdbKVXDeg;
    QPushButton* btnKVXProg;
    QPushButton* btnKVXViewer;
    // ---- converter box
    QGroupBox* grbKVXCovInfo;
    QLineEdit* edt233Baudrate;
    QLineEdit* edtAutoInterval;
    QLineEdit* edtCANSpeed;
    QComboBox* cbbAutoMeasure;
    QLineEdit* edtAutoMeasureInt;
    QPushButton* btn232BaudrateApply;
    QPushButton* btn232IntApply;
    QPushButton* btnCANSpeedApply;
    QPushButton* btnCANAutoMeasureApply;
    QPushButton* btnCANAutoMeasureINTApply;
    QPushButton* btnKVXConvEditMode;
    QListWidget* clbUseGroup;
    // ---- sensor panel
    QWidget* pnlKVXSensorInfo;
    QProgressBar* pgbKVX;
    QTableView* stgKVXInformation;
    app::ui::PaneView* mmoKVX_RX;
    KvxStepPanel* pnlKVXStep1;

    QList<QPushButton*> sendButtons() const;
    // Column widths of the sensor table, as written at start-up.
    void writeInformationHeader();
    // The converter box from conv.info().
    void showInfo();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildConverterBox();
    void buildSensorPanel(app::RunState& state);
};

} // namespace lgx::kvx::ui
