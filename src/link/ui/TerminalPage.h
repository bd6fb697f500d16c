#pragma once
#include "config/ui/SerialBox.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class PaneView;
}

namespace lgx::link::ui {

// The terminal tab page ("tabTerminal"): the serial port box and speed (the setup controller
// reads and fills them as `config::ui::SerialBox`), the nine send lines, the command builders and
// the pane terminal replies go to.
class TerminalPage : public QWidget, public config::ui::SerialBox {
    Q_OBJECT
public:
    TerminalPage(app::RunState& state, QWidget* parent);

    QString port() const override;
    void setPort(const QString& text) override;
    QString baud() const override;
    void setBaud(const QString& text) override;
    void setSerialEnabled(bool enabled) override;

    QComboBox* cbbPortno;
    QToolButton* btnComSearch;
    QComboBox* cbbBaudrate;
    QPushButton* btnComOpen;
    QRadioButton* rdbTCPTerminal;
    QRadioButton* rdbComTerminal;
    QPushButton* SpeedButton15;
    std::array<QLineEdit*, 9> edtSend{};
    std::array<QCheckBox*, 9> ckbCRLF{};
    std::array<QPushButton*, 9> btnTMLSend{};
    QLineEdit* ED_SenderCount;
    QLabel* LB_SenderCount;
    QLineEdit* Ed_Interval;
    QComboBox* cbbChNo;
    QComboBox* cbbMulti;
    QComboBox* cbbSensorType;
    QComboBox* cbbWaitTime;
    QComboBox* cbbVWMode;
    QPushButton* Button11;
    QComboBox* cbbRUVOcommand;
    QPushButton* Button12;
    QComboBox* cbbSendKVXID;
    QComboBox* cbbSDCardCmd;
    QPushButton* Button13;
    app::ui::PaneView* mmoRxTemp;
};

} // namespace lgx::link::ui
