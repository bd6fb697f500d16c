// The server box and the connection display of the whole window, with simulated loggers dialling
// in over loopback.
#include "app/ui/MainWindow.h"
#include "common/TimeSource.h"
#include "config/ui/SetupPage.h"
#include "link/Transaction.h"
#include "link/ui/ServerBox.h"
#include "support/SimulatedLogger.h"
#include "support/WindowRig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QtTest>
#include <list>

using namespace lgx;
using test::SimulatedLogger;
using test::WindowRig;

namespace {
// Expected colours of the connection indicator: lime while the selected logger's slot is connected
// and gray otherwise, as the tool-bar checks below compare them.
const QColor kLime(0x00, 0xff, 0x00);
const QColor kGray(0x80, 0x80, 0x80);

// Collects a combo box's item texts in order, so a whole list can be checked with one QCOMPARE.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Tries a throwaway loopback connection and returns true when none is made within one second,
// meaning nothing listens on that port. The tests use it both ways: false proves a port is bound,
// and true proves it is not.
bool refusesConnections(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return !probe.waitForConnected(1000);
}
} // namespace

// Each test starts from a freshly built and shown window rig. Simulated loggers dial the rig's
// ports over loopback, and the assertions read back the widgets, the run state and the log file.
class tst_ServerBox : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rig = std::make_unique<WindowRig>();
        // The fixed clock makes every timestamp the window writes read 23-06-08 14:30:05, so
        // status and log lines can be compared as literal strings.
        common::TimeSource::setClock([] { return QDateTime({2023, 6, 8}, {14, 30, 5}); });
        rig->show();
    }
    void cleanup() {
        // The loggers are cleared before the rig is reset, so their sockets close while the server
        // they dialled still exists.
        loggers.clear();
        rig.reset();
    }

    // Starting the server hides the stopped button, writes the start line to status panel 4 and
    // the log file, fills the port list, starts monitoring and binds only the logger ports.
    void pressingTheStoppedButtonStartsTheServerOnTheLoggerPorts() {
        auto& w = rig->w();
        QVERIFY(w.serverBox->btnServerClosed->isVisible());
        QVERIFY(!w.tmrMonitoring.isActive());
        QVERIFY(rig->startServer());
        QVERIFY(!w.serverBox->btnServerClosed->isVisible());
        const QString line = QStringLiteral("서버 실행 - 23-06-08 14:30:05");
        QCOMPARE(w.statusPanels[4]->text(), line);
        // Each log entry must end in CR LF, so the line is searched for together with that ending.
        QVERIFY(rig->logFile().contains(line + QStringLiteral("\r\n")));
        // The list holds just the ports of slots 1 and 2, while the editable text shows the base
        // port.
        QCOMPARE(itemsOf(w.serverBox->cbbPortList),
                 QStringList({QString::number(rig->port(1)), QString::number(rig->port(2))}));
        QCOMPARE(w.serverBox->cbbPortList->currentText(), QString::number(rig->base));
        QVERIFY(w.tmrMonitoring.isActive());
        QVERIFY(!refusesConnections(rig->port(1)));
        // Port 3 belongs to no logger, so nothing may listen there.
        QVERIFY(refusesConnections(rig->port(3)));
    }

    // Logger 00 dials slot 1 and logger 01 dials slot 2. Both logger pictures move from 1 to 2,
    // while the site keeps picture 3 because it has no slot.
    void connectedLoggersGetPictureTwoAndTheSiteKeepsThree() {
        QVERIFY(rig->startServer());
        QCOMPARE(rig->picture(WindowRig::kLoggerA), 1);
        SimulatedLogger& a = dial(QStringLiteral("00"), 1);
        SimulatedLogger& b = dial(QStringLiteral("01"), 2);
        QVERIFY(a.modem.isConnected() && b.modem.isConnected());
        // The connect flags are set asynchronously after the socket is accepted, hence QTRY rather
        // than an immediate check.
        QTRY_VERIFY(rig->state.clients.Client_Connect_flg[1] &&
                    rig->state.clients.Client_Connect_flg[2]);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerA), 2);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerB), 2);
        QCOMPARE(rig->picture(WindowRig::kSite), 3);
        // The connect entry names slot 2's port and carries the fixed timestamp.
        QVERIFY(rig->logFile().contains(
            QStringLiteral("PorNo[%1] 1번째 연결- 23-06-08 14:30:05").arg(rig->port(2))));
    }

    // The lime/gray indicator and the connect and disconnect images follow whichever logger is
    // selected. Only logger A is connected here.
    void theToolBarFollowsTheSelectedLogger() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        dial(QStringLiteral("00"), 1);
        QTRY_VERIFY(rig->state.clients.Client_Connect_flg[1]);

        rig->select(WindowRig::kLoggerA);
        QTRY_COMPARE(w.speConnected->color(), kLime);
        QVERIFY(w.imgconnect->isVisible());
        QVERIFY(!w.imgdisConnect->isVisible());

        rig->select(WindowRig::kLoggerB);
        QTRY_COMPARE(w.speConnected->color(), kGray);
        QVERIFY(!w.imgconnect->isVisible());
        QVERIFY(w.imgdisConnect->isVisible());

        rig->select(WindowRig::kLoggerA);
        QTRY_COMPARE(w.speConnected->color(), kLime);
        // A site carries no slot: the tool bar keeps what it showed.
        rig->select(WindowRig::kSite);
        // Waiting two monitoring intervals lets at least one refresh run before checking that the
        // site selection changed nothing.
        QTest::qWait(2 * w.tmrMonitoring.interval());
        QCOMPARE(w.speConnected->color(), kLime);
        QVERIFY(w.imgconnect->isVisible());
    }

    // Dropping the logger's socket clears slot 1's flag, returns logger A to picture 1 and writes
    // a disconnect entry for port(1).
    void aLoggerThatDropsReturnsToPictureOne() {
        QVERIFY(rig->startServer());
        SimulatedLogger& a = dial(QStringLiteral("00"), 1);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerA), 2);
        a.drop();
        QTRY_VERIFY(!rig->state.clients.Client_Connect_flg[1]);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerA), 1);
        QCOMPARE(rig->picture(WindowRig::kSite), 3);
        QVERIFY(rig->logFile().contains(
            QStringLiteral("PorNo[%1] 1번째 끊김- 23-06-08 14:30:05").arg(rig->port(1))));
    }

    // A command that is waiting for a reply must end as soon as the running button stops the
    // server, rather than running to its own timeout.
    void pressingTheRunningButtonDuringACommandEndsItsWaitAtOnce() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        SimulatedLogger& a = dial(QStringLiteral("00"), 1);
        // The silent logger never answers READ, so only the button press can end the transaction's
        // wait.
        a.session.script().global().silent = true;
        QTRY_VERIFY(rig->state.slotConnected(1));
        common::TimeSource::setScale(1.0); // real 100 ms steps
        QElapsedTimer clock;
        qint64 pressedAt = -1;
        // The press is queued 30 ms into the blocking transaction. It can only fire if
        // runTransaction keeps the event loop turning, and pressedAt >= 0 below proves that it
        // did.
        QTimer::singleShot(30, &w, [&] {
            pressedAt = clock.elapsed();
            WindowRig::click(w.serverBox->btnServerOpened);
        });
        // A READ row whose only line is "#T00 R", sent through slot 1.
        const auto read = link::CommandSpec::row(false, 100, 20, 50, QStringLiteral("READ"), {}, {})
                              .withLine(QStringLiteral("#T00 R"));
        clock.start();
        QVERIFY(!link::runTransaction(rig->state, 1, read));
        QVERIFY(pressedAt >= 0);
        // The transaction must return within 50 ms of the press. On failure, the message prints
        // the total elapsed time.
        QVERIFY2(clock.elapsed() - pressedAt < 50, qPrintable(QString::number(clock.elapsed())));
        // A wait cut short by the stop is recorded as a timeout.
        QCOMPARE(rig->state.exchange.Time_Out, 1);
    }

    // Stopping the server undoes everything a start and two connections set up: pictures, flags,
    // status line, monitoring, buttons, tool bar, logger sockets and the listening port.
    void pressingTheRunningButtonStopsTheServer() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        SimulatedLogger& a = dial(QStringLiteral("00"), 1);
        SimulatedLogger& b = dial(QStringLiteral("01"), 2);
        rig->select(WindowRig::kLoggerA);
        // Waiting for the second logger's picture makes sure both slots are connected before the
        // stop.
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerB), 2);
        QTRY_COMPARE(w.speConnected->color(), kLime);

        WindowRig::click(w.serverBox->btnServerOpened);
        // Checked without QTRY: the pictures must already be reset when the click returns.
        QCOMPARE(rig->picture(WindowRig::kLoggerA), 1);
        QCOMPARE(rig->picture(WindowRig::kLoggerB), 1);
        QCOMPARE(rig->picture(WindowRig::kSite), 3);
        QVERIFY(!rig->state.clients.Client_Connect_flg[1] &&
                !rig->state.clients.Client_Connect_flg[2]);
        const QString line = QStringLiteral("서버 중지 - 23-06-08 14:30:05");
        QCOMPARE(w.statusPanels[4]->text(), line);
        QVERIFY(rig->logFile().contains(line + QStringLiteral("\r\n")));
        // The stop also raises delay_stop_flg in the run state.
        QVERIFY(rig->state.wait.delay_stop_flg);
        QVERIFY(!w.tmrMonitoring.isActive());
        QVERIFY(w.serverBox->btnServerClosed->isVisible() &&
                !w.serverBox->btnServerOpened->isVisible());
        // The selected logger no longer shows as connected.
        QCOMPARE(w.speConnected->color(), kGray);
        QVERIFY(w.imgdisConnect->isVisible() && !w.imgconnect->isVisible());
        // The loggers see their sockets closed only after the events are delivered, hence QTRY.
        QTRY_VERIFY(!a.modem.isConnected() && !b.modem.isConnected());
        QVERIFY(refusesConnections(rig->port(1)));
    }

    // A stop followed by a second start must rebind the ports and restart monitoring, so that a
    // new logger can connect again.
    void theServerStartsAgainAfterAStop() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        WindowRig::click(w.serverBox->btnServerOpened);
        QVERIFY(!w.tmrMonitoring.isActive());
        QVERIFY(rig->startServer());
        QVERIFY(w.tmrMonitoring.isActive());
        dial(QStringLiteral("00"), 1);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerA), 2);
    }

    // When another socket already holds slot 2's port, starting fails as a whole. Slot 1's port is
    // left unbound too, the stopped button stays, and no start entry is logged.
    void aPortInUseLeavesTheServerStopped() {
        auto& w = rig->w();
        QTcpServer squatter;
        // AnyIPv4 covers the loopback address the server would bind, so the port is really taken.
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, rig->port(2)));
        QVERIFY(!rig->startServer());
        QVERIFY(w.serverBox->btnServerClosed->isVisible());
        QVERIFY(refusesConnections(rig->port(1)));
        QVERIFY(!rig->logFile().contains(QStringLiteral("서버 실행 - ")));
        // The monitor keeps showing the stopped state.
        QTest::qWait(w.tmrMonitoring.interval() + 100);
        QVERIFY(w.serverBox->btnServerClosed->isVisible() &&
                !w.serverBox->btnServerOpened->isVisible());
    }

    // SpeedButton1 fills the setup page's port box with both logger ports followed by the New
    // entry.
    void thePortButtonListsTheLoggerPortsThenNew() {
        auto& w = rig->w();
        rig->select(WindowRig::kLoggerA);
        WindowRig::click(w.tabSetup->SpeedButton1);
        QCOMPARE(itemsOf(w.tabSetup->cbbTCPPortNo),
                 QStringList({QString::number(rig->port(1)), QString::number(rig->port(2)),
                              QStringLiteral("New")}));
    }

    // Choosing New appends the next free port, port(3), after New and selects it. mid(2) skips the
    // two existing logger ports.
    void choosingNewAppendsTheNextPortAndSelectsIt() {
        auto& w = rig->w();
        rig->select(WindowRig::kLoggerB);
        WindowRig::click(w.tabSetup->SpeedButton1);
        w.tabSetup->cbbTCPPortNo->setCurrentIndex(
            w.tabSetup->cbbTCPPortNo->findText(QStringLiteral("New")));
        const QString next = QString::number(rig->port(3));
        QCOMPARE(itemsOf(w.tabSetup->cbbTCPPortNo).mid(2),
                 QStringList({QStringLiteral("New"), next}));
        QCOMPARE(w.tabSetup->cbbTCPPortNo->currentText(), next);
    }

    // Applying a new port while the server runs stores it as logger B's CallCMD and binds it at
    // once, so a logger dialling slot 3 connects and shows as logger B.
    void applyingANewPortWhileRunningBindsIt() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        // Before Apply, port(3) is not bound.
        QVERIFY(refusesConnections(rig->port(3)));
        rig->select(WindowRig::kLoggerB);
        WindowRig::click(w.tabSetup->SpeedButton1);
        w.tabSetup->cbbTCPPortNo->setCurrentIndex(
            w.tabSetup->cbbTCPPortNo->findText(QStringLiteral("New")));
        WindowRig::click(w.tabSetup->btnApply);
        QCOMPARE(rig->state.nodes.DeviceInfo[WindowRig::kLoggerB].ModemSet.CallCMD,
                 QString::number(rig->port(3)));

        dial(QStringLiteral("01"), 3);
        QTRY_VERIFY(rig->state.clients.Client_Connect_flg[3]);
        QTRY_COMPARE(rig->picture(WindowRig::kLoggerB), 2);
        QTRY_COMPARE(w.speConnected->color(), kLime);
    }

    // The base port is the typed text when it is a number. Otherwise it falls back to 20000.
    void theBasePortFollowsTheTypedSelector_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("base");
        QTest::newRow("a number") << QStringLiteral("21000") << 21000;
        // A letter sits in place of one digit, so this text does not parse as a number.
        QTest::newRow("not a number") << QStringLiteral("2l000") << 20000;
        QTest::newRow("empty") << QString() << 20000;
    }
    void theBasePortFollowsTheTypedSelector() {
        QFETCH(QString, typed);
        QFETCH(int, base);
        // The old text is selected and erased first, so Default_Port reflects only what is typed.
        QLineEdit* edit = rig->w().serverBox->cbbPortList->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(rig->state.clients.Default_Port, base);
    }

    // Checks that the server box and the schedule box are placed on the setup page without
    // overlapping the node settings or each other. It also checks the label buddies and where Tab
    // goes after Apply.
    void theServerAndScheduleBoxesSitOnTheSetupPageClearOfTheNodeSettings() {
        auto& w = rig->w();
        auto* schedule = w.tabSetup->findChild<QWidget*>(QStringLiteral("ScheduleBox"));
        QVERIFY(schedule);
        QCOMPARE(w.serverBox->parentWidget(), w.tabSetup);
        QCOMPARE(w.serverBox->objectName(), QStringLiteral("grbServer"));
        QCOMPARE(w.serverBox->title(), QStringLiteral("Server"));
        QVERIFY(w.serverBox->isVisible() && schedule->isVisible());
        const QRect setup = w.tabSetup->grbSetup->geometry();
        QVERIFY(!w.serverBox->geometry().intersects(setup));
        for (QWidget* other :
             {static_cast<QWidget*>(w.tabSetup->grbSetup),
              static_cast<QWidget*>(w.tabSetup->lbeNow), static_cast<QWidget*>(w.serverBox)})
            QVERIFY2(!schedule->geometry().intersects(other->geometry()),
                     qPrintable(other->objectName()));
        // The captions name their boxes, and Tab goes on from Apply into the server box.
        for (auto [caption, box] : {std::pair{QStringLiteral("Port"), w.serverBox->cbbPortList},
                                    std::pair{QStringLiteral("IP"), w.serverBox->cbbIPList}}) {
            QLabel* label = nullptr;
            // When several labels have the same text, the last one found is kept.
            for (QLabel* l : w.serverBox->findChildren<QLabel*>())
                if (l->text() == caption) label = l;
            QVERIFY2(label && label->buddy() == box, qPrintable(caption));
        }
        // Walks the focus chain from Apply, skipping widgets that do not accept Tab, and expects
        // the first Tab stop to be the port list.
        QWidget* next = w.tabSetup->btnApply->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget*>(w.serverBox->cbbPortList));
    }

    // After a start, the base port is rig->base. Picking item 1, slot 2's port, makes that port
    // the base.
    void pickingABoundPortAfterAStartMakesItTheBase() {
        auto& w = rig->w();
        QVERIFY(rig->startServer());
        QCOMPARE(rig->state.clients.Default_Port, rig->base);
        w.serverBox->cbbPortList->setCurrentIndex(1);
        QCOMPARE(rig->state.clients.Default_Port, int(rig->port(2)));
    }

private:
    // Adds a simulated logger with the given id and dials the port of the given slot. A failed
    // dial only logs a warning, so the test's own checks report the failure.
    SimulatedLogger& dial(const QString& id, int slot) {
        loggers.emplace_back(id);
        SimulatedLogger& logger = loggers.back();
        if (!logger.dial(rig->port(slot)))
            qWarning("the simulated logger %s did not reach port %d", qPrintable(id),
                     rig->port(slot));
        return logger;
    }

    std::unique_ptr<WindowRig> rig;
    // A std::list keeps every reference returned by dial valid while more loggers are appended.
    std::list<SimulatedLogger> loggers;
};

QTEST_MAIN(tst_ServerBox)
#include "tst_serverbox.moc"
