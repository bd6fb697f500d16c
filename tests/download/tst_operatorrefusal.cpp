// The whole window during a scheduled run: every button that would send a logger command, pressed
// by its caption while the run reads a logger, shows the busy message and sends nothing, and the
// run's lines stay on their route (also when the operator turns to another tab).
#include "app/ui/MainWindow.h"
#include "app/ui/WidgetDialogs.h"
#include "common/Dialogs.h"
#include "common/TimeSource.h"
#include "config/ui/SetupPage.h"
#include "download/LoggerFileNames.h"
#include "download/ui/DownloadPage.h"
#include "download/ui/ScheduleController.h"
#include "link/ui/TerminalPage.h"
#include "sim/CardLayout.h"
#include "support/SimulatedLogger.h"
#include "support/WindowRig.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace lgx;
using download::LoggerFileNames;
using test::WindowRig;

namespace {

constexpr int kReadRoute = 91; // the run's first-part read

QStringList dataLines(int count);
QString wholeFile() {
    return dataLines(40).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList dataLines(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("23-06-08,10:%1:00,+%2.000")
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i, 5, 10, QLatin1Char('0'));
    return out;
}

// The nth button with this caption inside `area` (the last for a negative n).
QPushButton* byCaption(QWidget* area, const QString& caption, int nth) {
    QList<QPushButton*> found;
    for (QPushButton* b : area->findChildren<QPushButton*>())
        if (b->text() == caption) found << b;
    if (found.isEmpty()) return nullptr;
    return nth < 0 ? found.last() : found.value(nth);
}

// A window whose logger A is due at 10:05:00 and whose read of 40 lines stalls half-way, so the
// run sits in its read long enough for the operator to press something.
struct Scene {
    WindowRig rig;
    QTemporaryDir saveDir;
    test::SimulatedLogger logger{QStringLiteral("00")};
    const QString file = LoggerFileNames::recentFile(QStringLiteral("00"), 0);
    QStringList sent;

    Scene() {
        rig.show();
        config::Setup& setup = rig.state.nodes.DeviceInfo[WindowRig::kLoggerA];
        setup.ScheduleSet.SchDown = true; // every 30 min at minute 5: due at 10:05:00
        setup.SaveFileSet.SavePath = saveDir.path();
        logger.session.script().setTimeScale(0.05);
        sim::CardLayout{}.install(card(), QStringLiteral("00"));
        card().writeFile(file, dataLines(40));
        sim::Behaviour stalling; // the read stalls half-way: the run waits in its read
        stalling.pauseAfterLines = 20;
        stalling.pauseMs = 800; // 40 ms: inside the read's limit of 20 steps beyond the transfer
        logger.session.script().setFor(QStringLiteral("fread"), stalling);
        QObject::connect(&logger.modem, &sim::ModemLink::lineReceived, &rig.w(),
                         [this](const QString& line) { sent << line; });
    }
    sim::LoggerFileSystem& card() { return logger.session.device().files(); }
    bool connect() {
        if (!rig.startServer() || !logger.dial(rig.port(1))) return false;
        if (!QTest::qWaitFor([&] { return rig.state.clients.Client_Connect_flg[1]; }, 3000))
            return false;
        rig.select(WindowRig::kLoggerA);
        return true;
    }
    void startSchedule(QDateTime& now) {
        WindowRig::click(byCaption(rig.w().tabSetup, QStringLiteral("스케줄 다운로드 실행"), 0));
        now = now.addSecs(1); // the next tick sees 10:05:00, when the logger is due
    }
    QString saved() const {
        QFile f(saveDir.filePath(QStringLiteral("LoggerA.TXT")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

} // namespace

class tst_OperatorRefusal : public QObject {
    Q_OBJECT
private slots:
    void init() {
        common::TimeSource::setScale(0.05);
        m_now = QDateTime(QDate(2023, 6, 8), QTime(10, 4, 59));
        common::TimeSource::setClock([this] { return m_now; });
    }
    void cleanup() { common::TimeSource::setClock({}); }

    void loggerCommandButtonsAreRefusedWhileAScheduledRunReads_data() {
        QTest::addColumn<QString>("page"); // the tab's objectName; empty: the tool bar
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("nth");
        QTest::newRow("download all") << "tabDownload"
                                      << "전데이터다운" << 0;
        QTest::newRow("download last") << "tabDownload"
                                       << "마지막 다운" << 0;
        QTest::newRow("file explorer") << "tabDownload"
                                       << "로거파일탐색기" << 0;
        QTest::newRow("delete all data") << "tabDownload"
                                         << "모든데이터삭제" << 0;
        QTest::newRow("fetch program") << "tabProg"
                                       << "PROG 다운" << 0;
        QTest::newRow("send program") << "tabProg"
                                      << "Prog 전송" << 0;
        QTest::newRow("run program") << "tabProg"
                                     << "Prog 실행" << 0;
        QTest::newRow("reset") << "tabProg"
                               << "리셋전송" << 0;
        QTest::newRow("set clock") << "tabProg"
                                   << "시간설정" << 0;
        QTest::newRow("read clock") << ""
                                    << "로거시간" << 0;
        QTest::newRow("terminal send line") << "tabTerminal"
                                            << "Send" << 0;
        QTest::newRow("terminal built line") << "tabTerminal"
                                             << "Send" << -1;
        QTest::newRow("converter power on") << "tabKVX"
                                            << "전원켜기" << 0;
        QTest::newRow("converter info") << "tabKVX"
                                        << "컨버터정보" << 0;
        QTest::newRow("sensor scan") << "tabKVX"
                                     << "센서스캔" << 0;
        QTest::newRow("converter edit mode") << "tabKVX"
                                             << "Edit" << 0;
    }
    void loggerCommandButtonsAreRefusedWhileAScheduledRunReads() {
        QFETCH(QString, page);
        QFETCH(QString, caption);
        QFETCH(int, nth);
        Scene scene;
        QVERIFY(scene.connect());
        WindowRig& rig = scene.rig;
        const QStringList& sent = scene.sent;
        sim::LoggerFileSystem& card = scene.card();
        const QString& file = scene.file;
        rig.w().tabTerminal->edtSend[0]->setText(QStringLiteral("dir"));
        rig.w().tabTerminal->rdbTCPTerminal->setChecked(true);

        QWidget* area =
            page.isEmpty() ? static_cast<QWidget*>(&rig.w()) : rig.w().findChild<QWidget*>(page);
        QVERIFY(area);
        QPushButton* button = byCaption(area, caption, nth);
        QVERIFY(button && button->isEnabled());

        // Pressed once the run reads, from inside its wait; then the operator turns to the
        // settings tab, where the schedule button lives.
        int sentBefore = -1, sentAfter = -1, routeAfter = -1;
        QStringList shown;
        QTimer probe;
        probe.setInterval(2);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (sentBefore >= 0 || rig.state.exchange.RxTypeIndex != kReadRoute) return;
            sentBefore = int(sent.size());
            const qsizetype messages = rig.dialogs.messages.size();
            if (!page.isEmpty()) rig.w().PageControl1->setCurrentWidget(area);
            WindowRig::click(button);
            rig.w().PageControl1->setCurrentWidget(rig.w().tabSetup);
            shown = rig.dialogs.messages.mid(messages);
            routeAfter = rig.state.exchange.RxTypeIndex;
            QTest::qWait(20); // a line that went out would reach the logger meanwhile
            sentAfter = int(sent.size());
        });
        probe.start();
        scene.startSchedule(m_now);

        QVERIFY(QTest::qWaitFor([&] { return !card.isFile(file); }, 10000));
        QCOMPARE(shown, QStringList{download::ui::ScheduleController::busyText()});
        QCOMPARE(sentAfter, sentBefore);
        QCOMPARE(routeAfter, kReadRoute);
        QCOMPARE(scene.saved(), wholeFile());
    }

    // The busy message is a real box that nobody closes: the run it refused goes on and ends.
    void theBusyMessageDoesNotHoldTheRunWhileItIsOpen() {
        Scene scene;
        QVERIFY(scene.connect());
        app::ui::WidgetDialogs boxes(&scene.rig.w());
        common::Dialogs::install(&boxes);
        QPushButton* button =
            byCaption(scene.rig.w().tabDownload, QStringLiteral("전데이터다운"), 0);
        QVERIFY(button);
        bool pressed = false;
        QTimer probe;
        probe.setInterval(2);
        connect(&probe, &QTimer::timeout, this, [&] {
            if (pressed || scene.rig.state.exchange.RxTypeIndex != kReadRoute) return;
            pressed = true;
            WindowRig::click(button);
        });
        probe.start();
        // A box that waited for its OK would hold the run for good: close it late, and fail.
        bool heldTheRun = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&heldTheRun] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                heldTheRun = true;
                modal->close();
            }
        });
        guard.start(3000);
        scene.startSchedule(m_now);

        const bool ended = QTest::qWaitFor([&] { return !scene.card().isFile(scene.file); }, 10000);
        common::Dialogs::install(&scene.rig.dialogs);
        QVERIFY(pressed);
        QVERIFY(ended);
        QVERIFY(!heldTheRun);
        QCOMPARE(scene.saved(), wholeFile());
        QMessageBox* box = scene.rig.w().findChild<QMessageBox*>();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), download::ui::ScheduleController::busyText());
        box->close();
    }

private:
    QDateTime m_now;
};

QTEST_MAIN(tst_OperatorRefusal)
#include "tst_operatorrefusal.moc"
