#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lgx::wizard::ui {

// What the wizard reads from the rest of the program.
struct WizardContext {
    std::function<std::optional<QString>()> selectedLogId; // LogID of the selected logger, if any
    std::function<void(const QString&)> reportError;       // the program's error handler
};

// "PROG Make Wizard": composes logger program lines for a RUVO3 channel or a chain of KVX sensors.
// "Done" hands the lines over (`linesReady`); closing only hides the window and keeps its text.
class TfProgWizard : public QWidget {
    Q_OBJECT
public:
    explicit TfProgWizard(WizardContext context = {}, QWidget* parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList& lines);
    void appendLines(const QStringList& lines); // the KVX tab's own program lines
    // Shows the wizard beside `main`: left = round(main width / 2) + 100, top = main top + 30.
    void showBeside(const QWidget* main);

    void ckbNXLCANClick();
    void btnRUVOInsertClick();
    void btnNXLCANInsertClick();
    void Button132Click();

    // ---- RUVO3 panel
    QGroupBox* grbRUVO;
    QCheckBox* cbLogger;
    QComboBox* cbLID;
    QCheckBox* cbMux;
    QComboBox* cbMID;
    QComboBox* cbCHNo;
    QComboBox* cbSensor;
    QComboBox* cbMode;
    QComboBox* cbTime;
    QCheckBox* cbSimple;
    QLineEdit* edInterval;
    QPushButton* btnRUVOInsert;
    // ---- KVX panel
    QGroupBox* gbbNXLCAN;
    QCheckBox* ckbNXLCAN;
    QComboBox* ComboBox6;
    QComboBox* cbbKVXStartID;
    QComboBox* cbbKVXEndID;
    QComboBox* cbbKVXType;
    QRadioButton* rdbKVX1Axis;
    QRadioButton* rdbKVX2Axis;
    QRadioButton* rdbKVXmm;
    QRadioButton* rdbKVXDeg;
    QCheckBox* ckbEndFix;
    QComboBox* cbbKVXDelay;
    QLineEdit* edtNXLCANInterval;
    QPushButton* btnNXLCANInsert;
    // ---- window
    QPlainTextEdit* rePWizard;
    QPushButton* Button132;
    QPushButton* btnClear;
    QPushButton* btnCancel;

signals:
    void linesReady(const QStringList& lines);

private:
    QGroupBox* buildRuvoPanel();
    QGroupBox* buildKvxPanel();
    QGroupBox* disabledFrame(const QString& caption, const QStringList& fields);
    void setKvxPanelEnabled(bool enabled);

    WizardContext m_context;
};

} // namespace lgx::wizard::ui
