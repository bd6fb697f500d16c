// The tool-bar clock read and the PROG tab clock set of the whole window, against simulated
// loggers over loopback.
#include "app/ui/MainWindow.h"
#include "common/TimeSource.h"
#include "config/ui/SetupPage.h"
#include "logger/ui/ProgPage.h"
#include "support/SimulatedLogger.h"
#include "support/StepProbe.h"
#include "support/WindowRig.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace lgx;
using test::SimulatedLogger;
using test::WindowRig;

namespace {
// Messages the window shows through its dialogs: a server that has not started, a logger not on
// the server (read button), and a logger not connected (set button).
const QString kStartServerFirst = QStringLiteral("서버를 먼저 실행하세요.");
const QString kNotOnServer =
    QStringLiteral("모뎀이 서버에 접속되지 않았습니다. 접속 후 시도하세요.");
const QString kNotConnected = QStringLiteral("모뎀이 접속되지 않았습니다.");
// PC clock 2025-01-02 03:04:59; a set is expected to send "25 01 02 03 04", and a read reply with
// year 08 is expected to show 25.
const QDateTime kPcTime({2025, 1, 2}, {3, 4, 59});
} // namespace

class tst_ClockButtons : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh shown window and two simulated loggers, ids 00 and 01; the clock is
    // pinned before the window shows.
    void init() {
        rig = std::make_unique<WindowRig>();
        common::TimeSource::setClock([] { return kPcTime; });
        rig->show();
        a = std::make_unique<SimulatedLogger>(QStringLiteral("00"));
        b = std::make_unique<SimulatedLogger>(QStringLiteral("01"));
    }
    // The loggers are released before the window rig.
    void cleanup() {
        a.reset();
        b.reset();
        rig.reset();
    }

    // ---- tool-bar read "로거시간"

    void theReadButtonIgnoresNoSelectionAndSites_data() {
        QTest::addColumn<int>("node");
        QTest::newRow("nothing selected") << -1;
        QTest::newRow("a site") << int(WindowRig::kSite);
    }
    // With the server running and logger A dialled in, pressing the read button with nothing or a
    // site selected must show nothing and start no blink timer.
    void theReadButtonIgnoresNoSelectionAndSites() {
        QFETCH(int, node);
        QVERIFY(startWithLoggerA());
        if (node >= 0) rig->select(node);
        WindowRig::click(rig->w().btnConnectTap);
        QVERIFY(rig->dialogs.messages.isEmpty());
        QVERIFY(!rig->w().tmrConnectIng.isActive());
        // Gives any line that was queued time to reach the logger before A's command count is
        // checked.
        QTest::qWait(20);
        QCOMPARE(a->session.receivedCommandTotal(), 0);
    }

    void theReadButtonSaysWhatIsMissing_data() {
        QTest::addColumn<bool>("serverRunning");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("message");
        QTest::newRow("server stopped") << false << int(WindowRig::kLoggerA) << kStartServerFirst;
        // B is selected while only A has dialled in.
        QTest::newRow("logger not dialled in") << true << int(WindowRig::kLoggerB) << kNotOnServer;
    }
    void theReadButtonSaysWhatIsMissing() {
        QFETCH(bool, serverRunning);
        QFETCH(int, node);
        QFETCH(QString, message);
        if (serverRunning) QVERIFY(startWithLoggerA());
        rig->select(node);
        WindowRig::click(rig->w().btnConnectTap);
        QCOMPARE(rig->dialogs.messages, QStringList{message});
        QVERIFY(!rig->w().tmrConnectIng.isActive());
        QCOMPARE(a->session.receivedCommandTotal() + b->session.receivedCommandTotal(), 0);
    }

    // year08 makes the simulated logger report its year as 08; the window then shows the PC's year
    // 25 in its place.
    void aConnectedLoggersClockIsShown_data() {
        QTest::addColumn<bool>("year08");
        QTest::addColumn<QString>("shown");
        QTest::newRow("its own year") << false << QStringLiteral("Time Read 23 06 08 14 30 00");
        QTest::newRow("year sent as 08, the PC's year shown")
            << true << QStringLiteral("Time Read 25 06 08 14 30 00");
    }
    void aConnectedLoggersClockIsShown() {
        QFETCH(bool, year08);
        QFETCH(QString, shown);
        // Set before dialling, so the logger answers with it from its first reply onward.
        a->session.script().global().year08 = year08;
        QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerA);
        WindowRig::click(rig->w().btnConnectTap);
        QCOMPARE(rig->dialogs.messages, QStringList{shown});
        QCOMPARE(a->session.receivedLineCount(QStringLiteral("#T00 R")), 1);
        QVERIFY(!rig->w().tmrConnectIng.isActive());
        // After the read, the blink timer is stopped and the monitoring timer runs again.
        QVERIFY(rig->w().tmrMonitoring.isActive());
    }

    void theConnectionPicturesBlinkWhileTheReadWaits() {
        auto& w = rig->w();
        QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerA);
        QTRY_VERIFY(w.imgconnect->isVisible());
        // Steps of 20 ms and a logger that answers after 800 ms: two blinks of 300 ms fit.
        common::TimeSource::setScale(0.2);
        // The logger's own waits stay unscaled, so its 800 ms delay is real time against the 20 ms
        // program steps.
        a->session.script().setTimeScale(1.0);
        a->session.script().global().replyDelayMs = 800;
        QList<bool> connectedShown;
        bool onePictureAtATime = true;
        // Each blink tick records whether the connected picture is visible and checks that exactly
        // one of the two pictures is showing.
        connect(&w.tmrConnectIng, &QTimer::timeout, this, [&] {
            connectedShown << w.imgconnect->isVisible();
            onePictureAtATime &= w.imgconnect->isVisible() != w.imgdisConnect->isVisible();
        });
        WindowRig::click(w.btnConnectTap);
        QCOMPARE(rig->dialogs.messages, QStringList{QStringLiteral("Time Read 23 06 08 14 30 00")});
        QVERIFY2(connectedShown.size() >= 2, qPrintable(QString::number(connectedShown.size())));
        // Consecutive ticks must alternate the picture.
        for (int i = 1; i < connectedShown.size(); ++i)
            QCOMPARE_NE(connectedShown[i], connectedShown[i - 1]);
        QVERIFY(onePictureAtATime);
        QVERIFY(!w.tmrConnectIng.isActive());
        // Retried, because the connected picture may only be restored after the click has
        // returned.
        QTRY_VERIFY(w.imgconnect->isVisible() && !w.imgdisConnect->isVisible());
    }

    // A silent logger receives the read twice before the fail message, and monitoring resumes
    // afterwards.
    void aSilentLoggerGivesTimeReadFail() {
        a->session.script().global().silent = true;
        QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerA);
        WindowRig::click(rig->w().btnConnectTap);
        QCOMPARE(rig->dialogs.messages, QStringList{QStringLiteral("Time read - Fail")});
        // The line went out once more when the first stayed unanswered.
        QCOMPARE(a->session.receivedLineCount(QStringLiteral("#T00 R")), 2);
        QVERIFY(!rig->w().tmrConnectIng.isActive());
        QVERIFY(rig->w().tmrMonitoring.isActive());
    }

    // Stop buttons found by object name.
    void aStopButtonEndsTheReadAtTheNextStep_data() {
        QTest::addColumn<QString>("stopButton");
        QTest::newRow("global stop") << QStringLiteral("btnAllStop");
        QTest::newRow("server stop") << QStringLiteral("btnServerOpened");
    }
    void aStopButtonEndsTheReadAtTheNextStep() {
        QFETCH(QString, stopButton);
        auto* stop = rig->w().findChild<QAbstractButton*>(stopButton);
        QVERIFY(stop);
        a->session.script().global().silent = true;
        QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerA);
        test::StepProbe probe(rig->state);
        probe.atStep = [stop](int step) {
            // The click is queued with a zero delay, so it runs from the event loop during the
            // read's wait rather than inside the probe callback.
            if (step == 5) QTimer::singleShot(0, stop, [stop] { WindowRig::click(stop); });
        };
        WindowRig::click(rig->w().btnConnectTap);
        QCOMPARE(rig->dialogs.messages, QStringList{QStringLiteral("Time read - Fail")});
        // At most 7 steps means the read ended within two steps of the click at step 5, before its
        // resend.
        QVERIFY2(probe.steps <= 7, qPrintable(QString::number(probe.steps)));
        QCOMPARE(a->session.receivedLineCount(QStringLiteral("#T00 R")), 1);
        QVERIFY(!rig->w().tmrConnectIng.isActive());
    }

    // ---- PROG tab set "시간설정"

    void theSetButtonSetsTheLoggersClockToThePcMinute() {
        auto& w = rig->w();
        // Logger A is replaced with one whose clock starts in 2020, so the set shows up in its
        // clock.
        a = std::make_unique<SimulatedLogger>(QStringLiteral("00"),
                                              QDateTime({2020, 1, 1}, {0, 0}));
        QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerA);
        // The set button lives on the PROG tab, which must become the current page first.
        WindowRig::click(w.btnProgramTap);
        QCOMPARE(w.PageControl1->currentWidget(), w.tabProg);
        WindowRig::click(w.tabProg->Btn_TiemSet);
        QCOMPARE(rig->dialogs.messages, QStringList{QStringLiteral("Time set OK")});
        QCOMPARE(a->session.receivedLineCount(QStringLiteral("#T00 W 25 01 02 03 04")), 1);
        // The logger's clock takes the PC minute with zero seconds.
        QCOMPARE(a->session.device().clock().now(), QDateTime({2025, 1, 2}, {3, 4}));
        // Replies of the PROG tab go to its reply pane.
        QCOMPARE(rig->state.exchange.RxTypeIndex, int(app::ui::TfLGX710_Main::ProgTab));
        QVERIFY(rig->state.panes.Memo_RX_Buff.lines().contains(
            QStringLiteral("Time Set 25 01 02 03 04 00")));
    }

    void theSetButtonNeedsAConnectedLogger_data() {
        QTest::addColumn<bool>("serverRunning");
        QTest::newRow("server running, logger not dialled in") << true;
        QTest::newRow("server stopped") << false;
    }
    // Logger B never dials in, so the same not-connected message is expected whether or not the
    // server runs.
    void theSetButtonNeedsAConnectedLogger() {
        QFETCH(bool, serverRunning);
        if (serverRunning) QVERIFY(startWithLoggerA());
        rig->select(WindowRig::kLoggerB);
        WindowRig::click(rig->w().btnProgramTap);
        WindowRig::click(rig->w().tabProg->Btn_TiemSet);
        QCOMPARE(rig->dialogs.messages, QStringList{kNotConnected});
        QTest::qWait(20);
        QCOMPARE(a->session.receivedCommandTotal() + b->session.receivedCommandTotal(), 0);
    }

private:
    // Server started from its button and logger A dialled in on slot 1.
    [[nodiscard]] bool startWithLoggerA() {
        // Starts the server from its button, dials A into slot 1 and waits up to 3 s for the
        // slot's connect flag.
        return rig->startServer() && a->dial(rig->port(1)) &&
               QTest::qWaitFor([this] { return rig->state.clients.Client_Connect_flg[1]; }, 3000);
    }

    std::unique_ptr<WindowRig> rig;
    std::unique_ptr<SimulatedLogger> a;
    std::unique_ptr<SimulatedLogger> b;
};

// Needs a full application, since the whole window is shown.
QTEST_MAIN(tst_ClockButtons)
#include "tst_clockbuttons.moc"
