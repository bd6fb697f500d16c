#pragma once
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace lgx::kvx::ui {

// The KVX group settings box ("grbKVXSetting") that the setup page places: the group list, the
// fields of the highlighted group, its X and Y reference grids (255 sensors), the result location
// and the buttons. Only widgets: KvxGroupController gives them their behaviour. Hidden until a
// logger with KVX auto calculation is shown.
class KvxGroupPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit KvxGroupPanel(QWidget* parent);

    QListWidget* clbKVXGroupList; // "Group1".."Group16", checkable
    QComboBox* cbbKVXSensorType;
    QLineEdit* lbeKVXStartCh; // X start channel
    QLineEdit* edtYStartNo;   // Y start channel
    QLineEdit* lbeKVXSensorQtn;
    QLineEdit* lbeKVXLength;
    QComboBox* cbbKVXInitTime;  // "yy-mm-dd,hh:mm:ss" of the reference line
    QToolButton* SpeedButton25; // open a raw data file
    QCheckBox* ckbEndFix;
    QCheckBox* ckbKVXDeleteFile; // keep the raw file after conversion
    QRadioButton* rdbKVXCalUnitMM;
    QRadioButton* rdbKVXCalUnitMMEach;
    QRadioButton* rdbKVXCalUnitDeg;
    QTableWidget* stgKVXOffsetXData;
    QTableWidget* stgKVXOffsetYData;
    QPushButton* SpeedButton16; // clear the references
    QLineEdit* edtKVXResultPath;
    QToolButton* SpeedButton5; // result folder chooser
    QLineEdit* edtKVXResultFileName;
    QPushButton* btnKVXCal;
    QPushButton* btnKVXReprocess; // recompute the whole history into a new file
    QPushButton* btnKVXApply;
    QLabel* lbeKVXCalStatus; // progress and outcome of the last calculation

    // Column titles "Data1".."Data255", written each time the setup page is shown.
    void writeOffsetHeaders();

private:
    QWidget* groupFields();
    QWidget* referenceGrids();
    QWidget* resultFields();
};

} // namespace lgx::kvx::ui
