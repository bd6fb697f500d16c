/*
 * Tests the main window TfLGX710_Main: its tabs and named controls, how it resizes, its startup
 * defaults and timers, and how its buttons drive the log window, the KVX chart and the RunState's
 * stop flags. Each test function gets a fresh program folder fixture, RunState and window from
 * init, and cleanup tears them down in reverse order. The window is built with a reference to the
 * RunState, so the RunState must outlive it. Several tests show the window and wait with QTRY
 * macros, because resizing, closing and maximising take effect through queued events.
 */
#include "app/QtLanguage.h"
#include "app/RunState.h"
#include "app/ui/Application.h"
#include "app/ui/LogWindow.h"
#include "app/ui/MainWindow.h"
#include "config/DeviceTreeModel.h"
#include "config/ui/SetupPage.h"
#include "download/ui/DownloadPage.h"
#include "kvx/ui/KvxGroupPanel.h"
#include "kvx/ui/TfKVXChart.h"
#include "link/ui/TerminalPage.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace lgx;
using app::ui::TfLGX710_Main;

class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so no test sees a window or state left behind by another.
    void init() {
        home = std::make_unique<test::ProgramFolderFixture>();
        state = std::make_unique<app::RunState>();
        window = std::make_unique<TfLGX710_Main>(*state);
    }
    // Destroys the window before the RunState it refers to, and the fixture last.
    void cleanup() {
        window.reset();
        state.reset();
        home.reset();
    }

    void theFiveTabsComeInTheirOrderWithTheirCaptions() {
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        const QStringList names{"tabSetup", "tabProg", "tabDownload", "tabKVX", "tabTerminal"};
        const QStringList captions{"셋팅", "PROG", "다운로드", "KVX", "터미널"};
        QCOMPARE(pages->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
            QCOMPARE(pages->tabText(i), captions[i]);
        }
        // The title must match the string that startup also stores in RunState::Version.
        QCOMPARE(window->windowTitle(), QStringLiteral("LGX710_TCP Ver1.6.0 -230608"));
    }

    // Each name becomes its own data row, so a missing control is reported by name instead of
    // stopping at the first failure.
    void everyControlCanBeFoundByItsName_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"Panel20",
                              "imgconnect",
                              "imgdisConnect",
                              "speConnected",
                              "btnConnectTap",
                              "btnSetupTap",
                              "btnDownloadTap",
                              "btnProgramTap",
                              "btnKVXChart",
                              "btnLogMsg",
                              "lbeSelectedDeviceName",
                              "btnUpdate",
                              "SpeedButton17",
                              "Panel1",
                              "btnDeviceAdd",
                              "btnDeviceSubAdd",
                              "btnDeviceDel",
                              "btnDeviceSubEdit",
                              "lbeDeviceInfo",
                              "btnAllStop",
                              "lbeClickName",
                              "ProjectView",
                              "clbLogID",
                              "clbModemType",
                              "edtModemNo",
                              "cbbTCPPortNo",
                              "SpeedButton1",
                              "ckbScheduleDownload",
                              "ckbKVXCal",
                              "ckbSensorNoCheck",
                              "ckbDeleteData",
                              "ckbAppendData",
                              "edtInterval",
                              "edtDelay",
                              "btnApply",
                              "cbbPortList",
                              "cbbIPList",
                              "btnServerClosed",
                              "btnServerOpened",
                              "edtSaveFolder",
                              "edtSaveFile1",
                              "edtSaveFile2",
                              "btnSettingBackUp",
                              "SpeedButton11",
                              "lbeNow",
                              "mmoSetting",
                              "Memo_RX_PROG",
                              "Memo_RX_Buff",
                              "mmoDown1",
                              "mmoDown2",
                              "mmoKVX_RX",
                              "mmoRxTemp",
                              "cbbPortno",
                              "cbbBaudrate",
                              "btnComOpen",
                              "rdbTCPTerminal",
                              "rdbComTerminal",
                              "edtSend9",
                              "ckbCRLF9",
                              "btnTMLSend9",
                              "StatusBar1"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void everyControlCanBeFoundByItsName() {
        QFETCH(QString, name);
        // findChild searches recursively, so the control may sit anywhere below the window; the
        // name doubles as the failure message.
        QVERIFY2(window->findChild<QWidget*>(name), qPrintable(name));
    }

    // A width of 900 is below 1100, so the window widens itself back to 1100; QTRY_COMPARE waits
    // for that to take effect. Panels 0, 2, 3 and 4 then get 150, 250, 250 and 250 pixels, and
    // panel 1 is not checked.
    void narrowingBelow1100PixelsWidensTheWindowAndSplitsThePanels() {
        window->show();
        window->resize(900, 700);
        QTRY_COMPARE(window->width(), 1100);
        QCOMPARE(window->statusPanels[3]->width(), 250);
        QCOMPARE(window->statusPanels[4]->width(), 250);
        QCOMPARE(window->statusPanels[0]->width(), 150);
        QCOMPARE(window->statusPanels[2]->width(), 250);
    }

    void startUpWithoutSettingsShowsAnEmptyTreeAndTheSetupTab() {
        window->show();
        // The tree may have no model at all or an empty one, and either counts as empty.
        QVERIFY(!window->ProjectView->model() || window->ProjectView->model()->rowCount() == 0);
        // An index of -1 means that no node is selected.
        QCOMPARE(state->nodes.Selected_index, -1);
        QCOMPARE(window->PageControl1->currentWidget(), window->tabSetup);
        QCOMPARE(window->lbeSelectedDeviceName->text(), QStringLiteral("Device Name"));
        QCOMPARE(state->Version, QStringLiteral("LGX710_TCP Ver1.6.0 -230608"));
        QCOMPARE(state->clients.Default_Port, 20000);
        // Only the clock timer runs at startup; the monitoring timer already has its 500 ms
        // interval but stays stopped.
        QVERIFY(window->tmrNow.isActive());
        QVERIFY(!window->tmrMonitoring.isActive());
        QCOMPARE(window->tmrMonitoring.interval(), 500);
        QCOMPARE(window->tmrConnectIng.interval(), 300);
        QCOMPARE(window->tmrScheduleMaster.interval(), 1000);
        QCOMPARE(window->tmrKVXCal.interval(), 5000);
    }

    void statusPanelsShowWhatTheRunStateReports() {
        // Setting panel 3 on the RunState updates the window's label without any call on the
        // window.
        state->setStatus(3, QStringLiteral("#T00 R"));
        QCOMPARE(window->statusPanels[3]->text(), QStringLiteral("#T00 R"));
    }

    void theLogWindowIsRecreatedFreshAfterItWasClosed() {
        window->btnLogMsgClick();
        auto* log = app::ui::TFmLogMessage::TfmLog();
        QVERIFY(log && log->isVisible());
        // Text added before closing must not come back, which shows that the next click builds a
        // new log window instead of reshowing the old one.
        log->Log_TX->appendPlainText(QStringLiteral("extra"));
        QTest::mouseClick(log->Pnl_Close, Qt::LeftButton);
        // The flag turns false only once the close has been processed, so the test waits for it.
        QTRY_VERIFY(!app::ui::TFmLogMessage::LogMessage_flg());
        window->btnLogMsgClick();
        log = app::ui::TFmLogMessage::TfmLog();
        QVERIFY(log);
        // The new window starts with only its two header texts.
        QCOMPARE(log->Log_TX->toPlainText(), QStringLiteral("TX_Message"));
        QCOMPARE(log->Log_RX->toPlainText(), QStringLiteral("RX_Message"));
        log->close();
    }

    void theChartButtonNeedsASelectedNode() {
        app::ui::TfKVXChart chart;
        // The first companion is left null because only the chart is needed here.
        window->setCompanions(nullptr, &chart);
        QTest::mouseClick(window->btnKVXChart, Qt::LeftButton);
        // With no model and no current node, the click must not open the chart.
        QVERIFY(!chart.isVisible());
        config::DeviceTree tree;
        config::DeviceTreeModel model(tree);
        window->ProjectView->setModel(&model);
        // Builds site S with a child A and selects A; the chart title then reads S:A followed by
        // Group1.
        config::DeviceNode* site = tree.appendSibling(nullptr, QStringLiteral("S"), {});
        window->ProjectView->setCurrentIndex(
            model.indexOf(tree.appendChild(site, QStringLiteral("A"), {})));
        QTest::mouseClick(window->btnKVXChart, Qt::LeftButton);
        QVERIFY(chart.isVisible());
        QCOMPARE(chart.titlePanel()->text(), QStringLiteral("KVX Chart[S:A:Group1]"));
        chart.close();
    }

    void theStopButtonEndsAWaitAndTheNextTabButtonClearsTheFlags() {
        bool ended = false;
        // The click is scheduled before the wait starts, so it can only fire if delay keeps
        // processing events while it waits.
        QTimer::singleShot(10, window.get(),
                           [&] { QTest::mouseClick(window->btnAllStop, Qt::LeftButton); });
        // Scale 1.0 makes the 5000 ms wait real, so an elapsed time under 2000 ms proves the stop
        // cut it short.
        common::TimeSource::setScale(1.0);
        QElapsedTimer t;
        t.start();
        state->delay(5000);
        ended = t.elapsed() < 2000;
        QVERIFY(ended);
        // Both flags stay set after the wait has ended, until the next tab button clears them.
        QVERIFY(state->wait.delay_stop_flg && state->wait.Stop_Flag);
        QTest::mouseClick(window->btnDownloadTap, Qt::LeftButton);
        QVERIFY(!state->wait.delay_stop_flg && !state->wait.Stop_Flag);
        QCOMPARE(window->PageControl1->currentWidget(), window->tabDownload);
    }

    // Qt keeps override cursors on a stack, and two are pushed here, so overrideCursor returns
    // null only if the stop clears every entry and not just the top one.
    void aStopPutsTheArrowCursorBack() {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        QTest::mouseClick(window->btnAllStop, Qt::LeftButton);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The offscreen platform reports an 800 pixel wide screen, narrower than the window, so
    // showFitted maximises it; the test then waits until the maximised geometry lies inside the
    // available area.
    void onAScreenSmallerThanItselfTheWindowOpensMaximised() {
        QVERIFY(window->screen()->availableGeometry().width() <
                window->width()); // offscreen: 800 px
        app::ui::showFitted(*window);
        QVERIFY(window->isMaximized());
        QTRY_VERIFY(window->screen()->availableGeometry().contains(window->geometry()));
    }

    void qtsOwnButtonsSpeakKorean() {
        QVERIFY(app::installQtKorean(*qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // The ampersand that marks the keyboard shortcut is removed before the first character is
        // compared.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).left(1),
                 QStringLiteral("예"));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("아니요")));
        QVERIFY(box.button(QMessageBox::Ok)->text().startsWith(QStringLiteral("확인")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("취소")));
    }

    void showingTheSetupTabRoutesRepliesNowhereAndHeadsTheOffsetGrids() {
        window->show();
        // RxTypeIndex is set to a nonzero value, and the tab is switched away and back, so that
        // showing the setup tab must reset it to 0.
        state->exchange.RxTypeIndex = 4;
        window->PageControl1->setCurrentWidget(window->tabTerminal);
        window->PageControl1->setCurrentWidget(window->tabSetup);
        QCOMPARE(state->exchange.RxTypeIndex, 0);
        // Column 254 is the 255th column and is headed Data255, so the offset grid has at least
        // 255 columns with headers counted from 1.
        QCOMPARE(
            window->tabSetup->grbKVXSetting->stgKVXOffsetXData->horizontalHeaderItem(254)->text(),
            QStringLiteral("Data255"));
    }

private:
    // Held by pointer so that init and cleanup can rebuild all three for each test function.
    std::unique_ptr<test::ProgramFolderFixture> home;
    std::unique_ptr<app::RunState> state;
    std::unique_ptr<TfLGX710_Main> window;
};

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
