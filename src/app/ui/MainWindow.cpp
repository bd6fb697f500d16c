/*
 * Assembles the main window and its shell behaviour around a shared RunState. The constructor
 * builds the tool bar, device bar, device tree, the five tab pages and a five-panel status bar,
 * then wireShell connects buttons and timers; status text reaches the bar only through
 * RunState::statusChanged. Subsystems fill the Hooks functions and call setCompanions, and each
 * hook and companion is checked before use, so an unset one is skipped. FormShow runs once, on the
 * first show, to load the start-up state; closeEvent stops the timers, ends every pending wait and
 * queues the application's quit.
 */
#include "app/ui/MainWindow.h"

#include "app/ui/FormBuilder.h"
#include "app/ui/LogWindow.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "config/ui/SetupPage.h"
#include "download/ui/DownloadPage.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "kvx/ui/KvxPage.h"
#include "kvx/ui/TfKVXChart.h"
#include "link/ui/ServerBox.h"
#include "link/ui/TerminalPage.h"
#include "logger/ui/ProgPage.h"
#include "update/ui/VersionMakerWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace lgx::app::ui {

namespace {
// An unmaximised window narrower than this is widened back to it by resizeEvent.
constexpr int kMinimumWidth = 1100;
} // namespace

// Order matters: the tab pages must exist before wireShell, whose lambdas capture their pointers,
// and the status bar must exist before the resize that adds its height.
TfLGX710_Main::TfLGX710_Main(RunState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state) {
    setObjectName(QStringLiteral("fLGX710_Main"));
    setWindowTitle(QStringLiteral("LGX710_TCP Ver1.6.0 -230608"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel20 = named<QWidget>(QStringLiteral("Panel20"), central);
    Panel20->setFixedHeight(54);
    buildToolBar(Panel20);
    Panel1 = named<QWidget>(QStringLiteral("Panel1"), central);
    Panel1->setFixedHeight(38);
    buildDeviceBar(Panel1);
    outer->addWidget(Panel20);
    outer->addWidget(Panel1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 0, 4, 4);
    auto* left = new QVBoxLayout;
    lbeClickName = named<QLabel>(QStringLiteral("lbeClickName"), central, QStringLiteral("장비명"));
    lbeClickName->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    ProjectView = named<QTreeView>(QStringLiteral("ProjectView"), central);
    ProjectView->setHeaderHidden(true);
    // The delegate is parented to the view, so it is deleted with it.
    ProjectView->setItemDelegate(new TreePictureDelegate(ProjectView));
    ProjectView->setFixedWidth(230);
    ProjectView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProjectView->setAccessibleName(QStringLiteral("장비명"));
    left->addWidget(lbeClickName);
    left->addWidget(ProjectView, 1);
    body->addLayout(left);

    PageControl1 = named<QTabWidget>(QStringLiteral("PageControl1"), central);
    serverBox = new link::ui::ServerBox;
    tabSetup = new config::ui::SetupPage(serverBox, PageControl1);
    tabProg = new logger::ui::ProgPage(m_state, PageControl1);
    tabDownload = new download::ui::DownloadPage(m_state, PageControl1);
    tabKVX = new kvx::ui::KvxPage(m_state, PageControl1);
    tabTerminal = new link::ui::TerminalPage(m_state, PageControl1);
    // The order of addTab gives each page its index, and onTabShown switches on those indexes
    // through TabPosition, so the two must be kept in step: setup 0, PROG 1, download 2, KVX 3,
    // terminal 4.
    PageControl1->addTab(tabSetup, QStringLiteral("셋팅"));
    PageControl1->addTab(tabProg, QStringLiteral("PROG"));
    PageControl1->addTab(tabDownload, QStringLiteral("다운로드"));
    PageControl1->addTab(tabKVX, QStringLiteral("KVX"));
    PageControl1->addTab(tabTerminal, QStringLiteral("터미널"));
    body->addWidget(PageControl1, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    buildStatusBar();

    // Design size of the client area; the window keeps a single fixed frame but may grow.
    resize(1289, 718 + statusBar()->sizeHint().height());
    wireShell();
}

TfLGX710_Main::~TfLGX710_Main() = default;

// Both are held in QPointers, so a companion deleted later reads as null and its button then does
// nothing.
void TfLGX710_Main::setCompanions(TfVersionMaker* versionMaker, TfKVXChart* chart) {
    m_versionMaker = versionMaker;
    m_chart = chart;
}

void TfLGX710_Main::buildToolBar(QWidget* host) {
    auto* l = new QHBoxLayout(host);
    l->setContentsMargins(6, 4, 6, 4);
    imgconnect = named<QLabel>(QStringLiteral("imgconnect"), host);
    imgconnect->setPixmap(Pictures::connected());
    imgdisConnect = named<QLabel>(QStringLiteral("imgdisConnect"), host);
    imgdisConnect->setPixmap(Pictures::disconnected());
    for (QLabel* img : {imgconnect, imgdisConnect}) {
        img->setToolTip(QStringLiteral("DISConnect"));
        img->setAccessibleName(QStringLiteral("DISConnect"));
    }
    // At start only the disconnected picture shows; both pictures share the same tooltip and
    // accessible name.
    imgconnect->setVisible(false);
    speConnected = named<Lamp>(QStringLiteral("speConnected"), host);
    speConnected->setAccessibleName(QStringLiteral("Connected"));
    // Each tool bar button is at least 40 pixels high; a tooltip is set only when a hint is given.
    auto button = [host](const QString& name, const QString& caption, const QString& hint = {}) {
        auto* b = named<QPushButton>(name, host, caption);
        b->setMinimumHeight(40);
        if (!hint.isEmpty()) b->setToolTip(hint);
        return b;
    };
    const QString logHint = QStringLiteral("Logging message");
    btnConnectTap = button(QStringLiteral("btnConnectTap"), QStringLiteral("로거시간"));
    btnSetupTap = button(QStringLiteral("btnSetupTap"), QStringLiteral("셋팅"));
    btnDownloadTap = button(QStringLiteral("btnDownloadTap"), QStringLiteral("다운로드"));
    btnProgramTap = button(QStringLiteral("btnProgramTap"), QStringLiteral("PROG.TXT"));
    btnKVXChart = button(QStringLiteral("btnKVXChart"), QStringLiteral("KVX 그래프"), logHint);
    btnLogMsg = button(QStringLiteral("btnLogMsg"), QStringLiteral("Log_Msg"), logHint);
    // Hidden at start, yet still connected in wireShell like btnUpdate below.
    btnLogMsg->setVisible(false);
    lbeSelectedDeviceName =
        named<QLabel>(QStringLiteral("lbeSelectedDeviceName"), host, QStringLiteral("Device Name"));
    QFont big = lbeSelectedDeviceName->font();
    big.setPointSize(16);
    big.setBold(true);
    lbeSelectedDeviceName->setFont(big);
    btnUpdate = button(QStringLiteral("btnUpdate"), QStringLiteral("VersionMaker"));
    btnUpdate->setVisible(false);
    SpeedButton17 = button(QStringLiteral("SpeedButton17"), QStringLiteral("닫기"), logHint);
    for (QWidget* w : std::initializer_list<QWidget*>{imgconnect, imgdisConnect, speConnected,
                                                      btnConnectTap, btnSetupTap, btnDownloadTap,
                                                      btnProgramTap, btnKVXChart, btnLogMsg})
        l->addWidget(w);
    // The device name label takes the stretch, which pushes btnUpdate and SpeedButton17 to the
    // right edge.
    l->addSpacing(20);
    l->addWidget(lbeSelectedDeviceName, 1);
    l->addWidget(btnUpdate);
    l->addWidget(SpeedButton17);
}

void TfLGX710_Main::buildDeviceBar(QWidget* host) {
    auto* l = new QHBoxLayout(host);
    l->setContentsMargins(6, 2, 6, 2);
    btnDeviceAdd = named<QPushButton>(QStringLiteral("btnDeviceAdd"), host, QStringLiteral("추가"));
    btnDeviceSubAdd =
        named<QPushButton>(QStringLiteral("btnDeviceSubAdd"), host, QStringLiteral("하위추가"));
    btnDeviceDel = named<QPushButton>(QStringLiteral("btnDeviceDel"), host, QStringLiteral("삭제"));
    btnDeviceSubEdit =
        named<QPushButton>(QStringLiteral("btnDeviceSubEdit"), host, QStringLiteral("수정"));
    // Hidden at start; the info label after it takes the spare width and the stop button sits at
    // the right end.
    btnDeviceSubEdit->setVisible(false);
    lbeDeviceInfo = named<QLabel>(QStringLiteral("lbeDeviceInfo"), host);
    lbeDeviceInfo->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    btnAllStop = named<QToolButton>(QStringLiteral("btnAllStop"), host);
    btnAllStop->setIcon(Pictures::stop());
    btnAllStop->setIconSize(QSize(24, 24));
    btnAllStop->setToolTip(QStringLiteral("Stop"));
    btnAllStop->setAccessibleName(QStringLiteral("Stop"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnDeviceAdd, btnDeviceSubAdd, btnDeviceDel,
                                                      btnDeviceSubEdit})
        l->addWidget(w);
    l->addSpacing(12);
    l->addWidget(lbeDeviceInfo, 1);
    l->addWidget(btnAllStop);
}

void TfLGX710_Main::buildStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 to 2 keep these widths; panels 3 and 4 start at 400 and 500 but are resized to the
    // window by resizeEvent.
    const std::array<int, 5> widths{150, 150, 250, 400, 500};
    for (int i = 0; i < 5; ++i) {
        auto* panel = named<QLabel>(QStringLiteral("StatusBar1_Panel%1").arg(i), StatusBar1);
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(panel);
        statusPanels[i] = panel;
    }
    // at() throws std::out_of_range for a panel index outside 0 to 4 instead of writing past the
    // array.
    connect(&m_state, &RunState::statusChanged, this,
            [this](int panel, const QString& text) { statusPanels.at(panel)->setText(text); });
}

void TfLGX710_Main::wireShell() {
    // A stop puts the arrow back, however many busy cursors the stopped work had set.
    connect(&m_state, &RunState::stopRequested, this, [] {
        // restoreOverrideCursor pops one level of the override stack, so the loop runs until
        // overrideCursor returns null; a single call would leave nested busy cursors in place.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    });
    // Of the five timers only tmrNow is started here; closeEvent stops all five.
    tmrNow.setInterval(200);
    tmrConnectIng.setInterval(300);
    tmrMonitoring.setInterval(500);
    tmrScheduleMaster.setInterval(1000);
    tmrKVXCal.setInterval(5000);
    connect(&tmrNow, &QTimer::timeout, this, [this] {
        // At 200 ms the clock text changes at most a fifth of a second after each second turns.
        tabSetup->showTime(common::TimeSource::nowText(QStringLiteral("hh:mm:ss")));
    });
    tmrNow.start();

    // Each of these buttons first calls Start_flg on the shared state and then shows its page.
    auto tabButton = [this](QPushButton* b, QWidget* tab) {
        connect(b, &QPushButton::clicked, this, [this, tab] {
            m_state.Start_flg();
            showTab(tab);
        });
    };
    tabButton(btnSetupTap, tabSetup);
    tabButton(btnDownloadTap, tabDownload);
    tabButton(btnProgramTap, tabProg);
    connect(btnKVXChart, &QPushButton::clicked, this, &TfLGX710_Main::btnKVXChartClick);
    connect(btnLogMsg, &QPushButton::clicked, this, &TfLGX710_Main::btnLogMsgClick);
    connect(btnUpdate, &QPushButton::clicked, this, [this] {
        m_state.Start_flg();
        // Null when no version maker was handed to setCompanions or it has since been deleted.
        if (!m_versionMaker) return;
        // The x position is half the main window's width plus 100, e.g. width 1289 gives
        // lround(644.5) = 645 and x = 745; the y position is 30 below the main window's top.
        m_versionMaker->move(int(std::lround(width() / 2.0)) + 100, y() + 30);
        m_versionMaker->show();
    });
    connect(SpeedButton17, &QPushButton::clicked, this, [this] {
        // Stop_flg comes before close, so the state is stopped before closeEvent runs.
        m_state.Stop_flg();
        close();
    });
    connect(btnAllStop, &QToolButton::clicked, this, [this] {
        m_state.Stop_flg();
        // The schedule is stopped only when scheduleRunning is set and reports true; its timer is
        // stopped before stopSchedule is called.
        if (hooks.scheduleRunning && hooks.scheduleRunning()) {
            tmrScheduleMaster.stop();
            if (hooks.stopSchedule) hooks.stopSchedule();
        }
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfLGX710_Main::onTabShown);
}

void TfLGX710_Main::showTab(QWidget* tab) {
    // setCurrentWidget on the page already shown emits no currentChanged, so onTabShown is called
    // directly; a tab button thus refreshes its page on every press.
    if (PageControl1->currentWidget() == tab)
        onTabShown(PageControl1->indexOf(tab));
    else
        PageControl1->setCurrentWidget(tab);
}

void TfLGX710_Main::onTabShown(int position) {
    // The download and KVX positions take no action here.
    switch (position) {
    case SetupTab:
        tabSetup->shown();
        // RxTypeIndex becomes the setup position only outside an active run; with no runActive
        // hook it is always set.
        if (!hooks.runActive || !hooks.runActive()) m_state.exchange.RxTypeIndex = SetupTab;
        break;
    case TerminalTab:
        m_state.refreshNowYear();
        break;
    case ProgTab:
        tabProg->shown();
        break;
    default:
        break;
    }
}

void TfLGX710_Main::btnKVXChartClick() {
    // Builds "parent:item:Group1" for a child item or "item:Group1" for a top-level one, e.g.
    // child Dev2 under Site gives the title panel "KVX Chart[Site:Dev2:Group1]"; only one parent
    // level is used.
    const QModelIndex item = ProjectView->currentIndex();
    // With no current tree item or no chart companion the click does nothing.
    if (!item.isValid() || !m_chart) return;
    QString title = item.data().toString();
    if (item.parent().isValid()) title = item.parent().data().toString() + QLatin1Char(':') + title;
    title += QStringLiteral(":Group1");
    m_chart->show();
    m_chart->setTitlePanel(QStringLiteral("KVX Chart[") + title + QLatin1Char(']'));
}

void TfLGX710_Main::btnLogMsgClick() {
    m_state.Start_flg();
    TFmLogMessage* log = TFmLogMessage::TfmLog();
    // The new window is parented to the main window but is a top-level window of its own; since it
    // deletes itself on close, the next click after a close creates another.
    if (!log) log = new TFmLogMessage(this);
    // A minimised window is restored; show alone would leave it minimised.
    if (log->isMinimized())
        log->showNormal();
    else
        log->show();
}

void TfLGX710_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent also fires when the window is shown again after being hidden, so m_shown limits
    // FormShow to the first time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfLGX710_Main::FormShow() {
    // Any exception ends start-up at the failing step; steps already done stay in effect.
    try {
        m_state.refreshNowYear();
        if (hooks.fillIPList) hooks.fillIPList();
        // The window title is stored as the state's Version text.
        m_state.Version = windowTitle();
        // -1 means no device is selected; the device info label is cleared both before and after
        // the tree is loaded.
        m_state.nodes.Selected_index = -1;
        lbeDeviceInfo->clear();
        // The default client port comes from the server box's port combo text, with 20000 passed
        // as the fallback.
        m_state.clients.Default_Port =
            common::StrToIntDef(serverBox->cbbPortList->currentText(), 20000);
        // Every client's connect flag starts false before the device tree is loaded.
        m_state.clients.Client_Connect_flg.fill(false);
        if (hooks.loadDeviceTree) hooks.loadDeviceTree();
        lbeSelectedDeviceName->setText(QStringLiteral("Device Name"));
        lbeDeviceInfo->clear();
        // Goes through showTab, so the setup page's shown() runs and RxTypeIndex is set even when
        // the setup tab is already current.
        showTab(tabSetup);
        tabKVX->writeInformationHeader();
        m_state.exchange.ConnectChange_flg = true;
        if (hooks.openTerminal) hooks.openTerminal();
    } catch (...) {
        // the remaining start-up steps are skipped; the window is usable as far as it got
    }
}

void TfLGX710_Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Maximised on a smaller screen, the window keeps the screen's width rather than reach past it.
    if (!isMaximized() && width() < kMinimumWidth) {
        // This resize brings another resizeEvent at the new width, and that pass sets the panel
        // widths, so this one returns early.
        resize(kMinimumWidth, height());
        return;
    }
    // Panels 3 and 4 each get half of the width minus 600, e.g. width 1289 gives lround(344.5) =
    // 345 each and width 1100 gives 250 each.
    const int side = int(std::lround((width() - 600) / 2.0));
    statusPanels[3]->setFixedWidth(side);
    statusPanels[4]->setFixedWidth(side);
}

void TfLGX710_Main::closeEvent(QCloseEvent* event) {
    try {
        // The try block keeps an exception from the saveTerminal hook from skipping endAllWaits
        // and the accept below.
        for (QTimer* t : {&tmrNow, &tmrConnectIng, &tmrScheduleMaster, &tmrMonitoring, &tmrKVXCal})
            t->stop();
        if (hooks.saveTerminal) hooks.saveTerminal();
    } catch (...) {
    }
    // A command may still be waiting in a nested loop: end every wait so it unwinds, then close.
    m_state.endAllWaits();
    event->accept();
    // Queued, so quit runs from the event loop after this close event has returned and the ended
    // waits have unwound.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

} // namespace lgx::app::ui
