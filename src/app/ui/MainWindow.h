#pragma once
#include "app/RunState.h"
#include "app/ui/PaneView.h"
#include "app/ui/Pictures.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace lgx::update::ui {
class TfVersionMaker;
}
namespace lgx::logger::ui {
class ProgPage;
}
namespace lgx::download::ui {
class DownloadPage;
}
namespace lgx::kvx::ui {
class TfKVXChart;
class KvxPage;
} // namespace lgx::kvx::ui
namespace lgx::config::ui {
class SetupPage;
}
namespace lgx::link::ui {
class ServerBox;
class TerminalPage;
} // namespace lgx::link::ui

namespace lgx::app::ui {

class TFmLogMessage;
using kvx::ui::TfKVXChart;
using update::ui::TfVersionMaker;

// The main window: tool bar, device bar, device tree, the five tabs and the status bar. It owns the
// widgets and the shell's own behaviour (timers, resize, close, start-up display); each subsystem's
// controller wires its widgets to its logic.
class TfLGX710_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TfLGX710_Main(RunState& state, QWidget* parent = nullptr);
    ~TfLGX710_Main() override;
    RunState& state() { return m_state; }

    enum TabPosition { SetupTab = 0, ProgTab = 1, DownloadTab = 2, KvxTab = 3, TerminalTab = 4 };

    // Steps of the start-up display and of closing that subsystems provide.
    struct Hooks {
        std::function<void()> fillIPList;     // local address list
        std::function<void()> loadDeviceTree; // settings file -> tree, then the apply pass
        std::function<void()> openTerminal;   // stored terminal send lines
        std::function<void()> saveTerminal;   // on close
        std::function<bool()> scheduleRunning;
        // Inside a scheduled run: the receive route is the run's, a tab shown does not change it.
        std::function<bool()> runActive;
        std::function<void()> stopSchedule;
    } hooks;

    void setCompanions(TfVersionMaker* versionMaker, TfKVXChart* chart);

    // ---- tool bar
    QWidget* Panel20;
    QLabel* imgconnect;
    QLabel* imgdisConnect;
    Lamp* speConnected;
    QPushButton* btnConnectTap;
    QPushButton* btnSetupTap;
    QPushButton* btnDownloadTap;
    QPushButton* btnProgramTap;
    QPushButton* btnKVXChart;
    QPushButton* btnLogMsg;
    QLabel* lbeSelectedDeviceName;
    QPushButton* btnUpdate;
    QPushButton* SpeedButton17;
    // ---- device bar and tree
    QWidget* Panel1;
    QPushButton* btnDeviceAdd;
    QPushButton* btnDeviceSubAdd;
    QPushButton* btnDeviceDel;
    QPushButton* btnDeviceSubEdit;
    QLabel* lbeDeviceInfo;
    QToolButton* btnAllStop;
    QLabel* lbeClickName;
    QTreeView* ProjectView; // shows config::DeviceTreeModel, set by the setup controller
    // ---- tabs
    QTabWidget* PageControl1;
    config::ui::SetupPage* tabSetup;         // the setup page
    logger::ui::ProgPage* tabProg;           // the PROG page
    download::ui::DownloadPage* tabDownload; // the download page
    kvx::ui::KvxPage* tabKVX;                // the KVX page
    link::ui::TerminalPage* tabTerminal;     // the terminal page
    link::ui::ServerBox* serverBox;          // the server's box, placed on the setup page
    // ---- status bar
    QStatusBar* StatusBar1;
    std::array<QLabel*, 5> statusPanels{};
    // ---- timers
    QTimer tmrNow;
    QTimer tmrConnectIng;
    QTimer tmrMonitoring;
    QTimer tmrScheduleMaster;
    QTimer tmrKVXCal;

    void FormShow();
    void btnLogMsgClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar(QWidget* host);
    void buildDeviceBar(QWidget* host);
    void buildStatusBar();
    void wireShell();
    void onTabShown(int position);
    void showTab(QWidget* tab);
    void btnKVXChartClick();

    RunState& m_state;
    bool m_shown = false;
    QPointer<TfVersionMaker> m_versionMaker;
    QPointer<TfKVXChart> m_chart;
};

} // namespace lgx::app::ui
