#pragma once
#include "kvx/ChartContext.h"
#include "kvx/ChartCurves.h"
#include "kvx/ChartData.h"
#include "kvx/ChartSettingsFile.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QChartView;

namespace lgx::kvx::ui {

class ChartPlots;

// "KVX ChartView": profiles and tunnel sections of a result data file for the chosen date-times,
// with the settings of each logger and group kept in "KVXChartSetting.dat". Every action works on
// the device selected in the main window at that moment; with no device or no group chosen it does
// nothing and says why.
class TfKVXChart : public QWidget {
    Q_OBJECT
public:
    explicit TfKVXChart(ChartContext context = {}, QWidget* parent = nullptr);
    ~TfKVXChart() override;

    void setTitlePanel(const QString& text);
    QLabel* titlePanel() const { return pnlKVXChartTitle; }
    ChartSettingsFile& settings() { return m_settings; }
    int GroupIndex() const { return m_GroupIndex; }
    const ChartData& data() const { return m_data; }
    const CurveSet& drawnCurves() const { return m_curves; }

    bool savePicture(const QString& path);
    bool exportValues(const QString& path);

    // ---- title and pages
    QLabel* pnlKVXChartTitle;
    QTabWidget* pgcKVXChart;
    QWidget* tabSetup;
    QWidget* tabChartView;
    // ---- page "Setup"
    QGroupBox* grbKVXCalculation;
    QListWidget* clbKVXGroupList;
    QComboBox* cbbKVXSensorType;
    QLineEdit* lbeKVXStartCh;
    QLineEdit* edtYStartNo;
    QLineEdit* lbeKVXSensorQtn;
    QComboBox* ComboBox2;
    QLineEdit* lbeRawDatapath;
    QPushButton* SpeedButton25;
    QComboBox* cbbKVXInitTime;
    QTableWidget* stgKVXOffsetXData;
    QTableWidget* stgKVXOffsetYData;
    QPushButton* SpeedButton16;
    QPushButton* btnKVXApply;
    QPlainTextEdit* mmoKVXRowData;
    // ---- page "ChartView"
    QListWidget* clbDateTimeList;
    QPushButton* Button2;
    QLineEdit* edtAutoSelect;
    QPushButton* Button1;
    QDateTimeEdit* dtpGraphFrom;
    QDateTimeEdit* dtpGraphTo;
    QPushButton* btn_Reset;
    QCheckBox* ckbKVXChartOffset;
    QCheckBox* ckbLegendView;
    QCheckBox* ckbAutoTCSChartSize;
    QPushButton* SpeedButton1;
    QPushButton* btnSavePicture;
    QPushButton* btnExportValues;
    QWidget* chartHost;
    QGroupBox* grbKVX_H_Chart;
    QChartView* crtH;
    QTableWidget* stgKVXDataH;
    QGroupBox* grbKVX_T_Chart;
    QChartView* crtTCS;
    QTableWidget* stgKVXDataTX;
    QTableWidget* stgKVXDataTY;

    // ---- actions (the widgets' handlers)
    void FormShow();
    void clbKVXGroupListClick();
    void btnKVXApplyClick();
    void SpeedButton16Click();
    void SpeedButton25Click();
    void cbbKVXInitTimeChange();
    void btn_ResetClick();
    void ChartViewShow();
    void Redraw();
    void Button2Click();
    void Button1Click();
    void ApplyChartProportion();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSetupPage();
    QWidget* buildChartPage();
    QWidget* buildChartHost();
    void wire();
    void placeFrames();

    // The device and group the action works on; -1 (after saying why) when there is none, or when
    // the main window's selection moved to another device (the page is then refilled from it).
    int actionDevice(bool tell);
    int actionGroup(bool tell);
    void say(const QString& text);
    // Asks for a file to write (picture or values) and writes it with `write`.
    void saveThrough(const QString& title, const QString& suffix,
                     bool (TfKVXChart::*write)(const QString&), const QString& failure);
    void fail(const QString& text);

    void fillPage(int d, int g);
    void storeGroup(int d, int g);
    bool saveSettings();
    void showData(); // the memo shows the loaded lines
    bool quantityIsInteger();
    void setEntries(QListWidget* list, const QStringList& entries);

    ChartContext m_context;
    ChartSettingsFile m_settings;
    ChartData m_data;
    CurveSet m_curves;
    ChartPlots* m_plots = nullptr;
    int m_GroupIndex = -1;
    int m_shownDevice = -1; // the device whose settings the Setup page shows
};

} // namespace lgx::kvx::ui
