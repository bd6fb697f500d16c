#pragma once
#include "config/ui/SetupAccess.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace lgx::kvx::ui {
class KvxGroupPanel;
}

namespace lgx::config::ui {

// The setup tab page ("tabSetup"): the node settings box, the server box, the save folder, the
// KVX group settings, the backup buttons and the clock. The setup controller talks to this page;
// the server box belongs to the server controller.
class SetupPage : public QWidget, public SetupAccess {
    Q_OBJECT
public:
    explicit SetupPage(QWidget* parent);
    void setSetupEnabled(bool enabled) override;

    QGroupBox* grbSetup;
    QComboBox* clbLogID;
    QComboBox* clbModemType;
    QLineEdit* edtModemNo;
    QComboBox* cbbTCPPortNo;
    QToolButton* SpeedButton1;
    QCheckBox* ckbScheduleDownload;
    QCheckBox* ckbKVXCal;
    QCheckBox* ckbSensorNoCheck;
    QCheckBox* ckbDeleteData;
    QCheckBox* ckbAppendData;
    QLineEdit* edtInterval;
    QLineEdit* edtDelay;
    QPushButton* btnApply;
    QGroupBox* grbServer;
    QComboBox* cbbPortList;
    QComboBox* cbbIPList;
    QPushButton* btnServerClosed;
    QPushButton* btnServerOpened;
    QGroupBox* grbSaveFolder;
    QLineEdit* edtSaveFolder;
    QToolButton* SpeedButton12;
    QLineEdit* edtSaveFile1;
    QLineEdit* edtSaveFile2;
    kvx::ui::KvxGroupPanel* grbKVXSetting; // the KVX room's panel, placed here
    QGroupBox* grbBackup;
    QPushButton* btnSettingBackUp;
    QPushButton* SpeedButton11;
    QLabel* lbeNow;
    QPlainTextEdit* mmoSetting;
};

} // namespace lgx::config::ui
