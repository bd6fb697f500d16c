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

// The setup tab page ("tabSetup"): the node settings box, the save folder, the KVX group
// settings, the backup buttons and the clock; it places the server box and the schedule box,
// which belong to other rooms and are wired by their own controllers. The setup controller
// talks to this page.
class SetupPage : public QWidget, public SetupAccess {
    Q_OBJECT
public:
    // `serverBox` takes its place beside the node settings box (keyboard order included).
    SetupPage(QWidget* serverBox, QWidget* parent);
    void setSetupEnabled(bool enabled) override;
    // The schedule button and state group, placed below the clock.
    void placeScheduleBox(QWidget* box);
    // Each time the tab comes to the front.
    void shown();
    void showTime(const QString& text); // the large clock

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

private:
    void place(QWidget* box, const QRect& where);
};

} // namespace lgx::config::ui
