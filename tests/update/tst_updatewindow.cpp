/*
 * Exercises the update window through Qt Test, with a local HTTP test server and a program folder
 * behind it. The Start fixture builds the main-window rig, the server and the update files, sets
 * the time scale, and creates TFm_Update only in show(). That order lets a test first install and
 * publish version files and queue server and dialog answers. Results are read from the fake
 * dialogs, the server's request counts, the recorded upgrader start and the files left in the
 * program folder.
 */
#include "UpdateRig.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PaneView.h"
#include "support/WindowRig.h"
#include "update/ui/UpdateWindow.h"
#include "update/ui/VersionMakerWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace lgx;
using test::UpdateFiles;
using update::ui::TFm_Update;

namespace {
// The whole main window as the program builds it, with the update window beside it.
struct Start {
    // files takes rig.home and server, so those two members must stay declared above it; the scale
    // is set after all three exist and before show() builds the window.
    explicit Start(double timeScale = 0.01) : files(rig.home, server) {
        common::TimeSource::setScale(timeScale);
    }
    void show() {
        // Built here rather than in the constructor so the test's files and answers are already in
        // place when the window's single-shot timer starts.
        update = std::make_unique<TFm_Update>(rig.state, &rig.w());
        rig.show();
        update->show();
    }
    test::WindowRig rig;
    test::HttpTestServer server;
    UpdateFiles files;
    std::unique_ptr<TFm_Update> update;
};
} // namespace

class tst_UpdateWindow : public QObject {
    Q_OBJECT
private slots:
    void theWindowShowsItsTextsAndStartsItsTimer() {
        test::UpdateRig rig;
        QWidget main;
        TFm_Update w(rig.state, &main);
        QCOMPARE(w.windowTitle(), QStringLiteral("Update"));
        QStringList labels;
        for (QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("최신 버전확인 중입니다.")));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("% :"));
        QCOMPARE(w.lblStatus->buddy(), w.pbProgress);
        QCOMPARE(qobject_cast<QGroupBox*>(w.pbProgress->parentWidget())->title(),
                 QStringLiteral("Version Check"));
        QCOMPARE(w.findChild<QPushButton*>("Btn_Dowload")->text(), QStringLiteral("download"));
        QCOMPARE(w.findChild<QPushButton*>("Btn_Cancel")->text(), QStringLiteral("cancel"));
        QVERIFY(w.Timer1.isActive());
        QVERIFY(w.Timer1.isSingleShot());
        QCOMPARE(w.Timer1.interval(), 500);
        for (const char* memo : {"mmoOldVersion", "mmoNewVersion", "Memo1"})
            QVERIFY(!w.findChild<app::ui::PaneView*>(memo)->isVisibleTo(&w));
    }

    void anAcceptedUpgradeBacksUpStartsTheUpgraderAndClosesTheProgram() {
        Start s;
        // Version 1.5.0 installed against 1.6.0 published gives the window an upgrade to offer,
        // while the upgrader stays at 2.0 on both sides.
        s.files.install(UpdateFiles::versions("1.5.0", "2.0"));
        s.files.publish(UpdateFiles::versions("1.6.0", "2.0"));
        s.files.addUpgrader();
        // Queues one yes for the single question the test expects the window to ask.
        s.rig.dialogs.answers << true;
        s.show();
        QVERIFY(s.rig.w().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!s.rig.w().isVisible(), 5000);
        QVERIFY(!s.update->isVisible());
        QCOMPARE(s.rig.dialogs.questions.size(), 1);
        QVERIFY(s.rig.dialogs.questions[0].contains(QStringLiteral("1.5.0 → 1.6.0")));
        QCOMPARE(s.update->pbProgress->value(), s.update->pbProgress->maximum());
        // The start record can arrive after the main window closes, so this waits until its third
        // field reads backup.
        QTRY_COMPARE(s.files.startRecord().value(2), QStringLiteral("backup"));
        QVERIFY(s.rig.home.read(QStringLiteral("Setting_BackUp.csv")).contains("LoggerA"));
    }

    void anOfflineStartLeavesTheMainWindowWorking() {
        Start s;
        s.files.install(UpdateFiles::versions("1.5.0", "2.0"));
        s.server.answer(UpdateFiles::kPath, {200, {}, -1, true, true}); // never answers
        // Counting the ticks of a 10 ms timer shows whether the event loop kept running while the
        // request hung.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        s.show();
        QTRY_COMPARE(s.server.requests(UpdateFiles::kPath), 1);
        const int ticksAtRequest = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(!s.update->isVisible(), 5000);
        QVERIFY2(ticks > ticksAtRequest, "the event loop ran while the download waited");
        // Exactly one message and no question: the offline path offers no upgrade and leaves the
        // main window open.
        QCOMPARE(s.rig.dialogs.messages, QStringList{QStringLiteral("Internet is not connected.")});
        QVERIFY(s.rig.w().isVisible());
        QVERIFY(s.rig.dialogs.questions.isEmpty());
    }

    void cancelClosesTheWindowAtOnce() {
        Start s(1.0);
        s.files.install(UpdateFiles::versions("1.5.0", "2.0"));
        s.server.answer(UpdateFiles::kPath, {200, {}, -1, true, true});
        s.show();
        QTRY_COMPARE(s.server.requests(UpdateFiles::kPath), 1);
        QVERIFY(s.update->isVisible());
        // Clicking cancel while the request is still pending must close the window within 500 ms
        // and show no message.
        QTest::mouseClick(s.update->Btn_Cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!s.update->isVisible(), 500);
        QVERIFY(s.rig.dialogs.messages.isEmpty());
        QVERIFY(s.rig.w().isVisible());
    }

    void theVersionMakerButtonOpensTheRealMaker() {
        test::WindowRig rig;
        update::ui::TfVersionMaker maker(rig.state, &rig.w());
        // The maker is set as the main window's companion, and the second companion stays null.
        rig.w().setCompanions(&maker, nullptr);
        rig.show();
        rig.w().btnUpdate->setVisible(true);
        QTest::mouseClick(rig.w().btnUpdate, Qt::LeftButton);
        QVERIFY(maker.isVisible());
        // No version file is written in this test, so the maker shows the installed defaults.
        QCOMPARE(maker.boxes(), update::VersionValues::installedDefaults());
    }
};

QTEST_MAIN(tst_UpdateWindow)
#include "tst_updatewindow.moc"
