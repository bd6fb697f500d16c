// The window side of the collection journal: a folder held by a collector keeps the window's server
// off with the holder named, and the journal view lists the visits with its filters.
#include "app/ui/MainWindow.h"
#include "config/DeviceTreeModel.h"
#include "journal/CollectionJournal.h"
#include "journal/FolderLock.h"
#include "journal/ui/JournalWindow.h"
#include "support/WindowRig.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using namespace lgx;
using download::Visit;

namespace {
Visit visitOf(Visit::Outcome outcome, const QString& reason) {
    Visit v;
    v.logger = QStringLiteral("LoggerA");
    v.start = v.end = QDateTime(QDate(2023, 6, 8), QTime(10, 0));
    v.outcome = outcome;
    v.reason = reason;
    return v;
}

// The journal view as the operator opens it, by its button.
journal::ui::JournalWindow* openView(test::WindowRig& rig) {
    test::WindowRig::click(rig.w().findChild<QPushButton*>(QStringLiteral("btnJournal")));
    auto* view = rig.w().findChild<journal::ui::JournalWindow*>();
    return view && view->isVisible() ? view : nullptr;
}
} // namespace

class tst_JournalWindow : public QObject {
    Q_OBJECT

private slots:
    void aFolderHeldByACollectorKeepsTheServerOffAndNamesTheHolder() {
        test::WindowRig rig;
        rig.show();
        journal::FolderLock collector; // another collector holds the folder
        QVERIFY(collector.acquire());
        QVERIFY(!rig.startServer());
        QCOMPARE(rig.dialogs.messages.size(), 1);
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QVERIFY(rig.dialogs.messages.first().contains(pid));
        QVERIFY(rig.state.status(4).contains(pid));
        QVERIFY(rig.logFile().contains(pid));

        collector.release(); // once the collector is gone the window collects, holding the folder
        QVERIFY(rig.startServer());
        journal::FolderLock second;
        QVERIFY(!second.acquire());
    }

    void theJournalViewListsVisitsFilteredByLoggerAndOutcome() {
        test::WindowRig rig;
        rig.show();
        {
            journal::CollectionJournal writer({});
            QVERIFY(writer.open());
            for (int i = 0; i < 5; ++i) {
                Visit v;
                v.logger = i < 3 ? QStringLiteral("LoggerA") : QStringLiteral("LoggerB");
                v.start = v.end = QDateTime(QDate(2023, 6, 8), QTime(10, i));
                v.outcome = i == 1 ? Visit::Outcome::NoAnswer : Visit::Outcome::Saved;
                v.linesSaved = i;
                writer.record(v);
            }
        }
        auto* open = rig.w().findChild<QPushButton*>(QStringLiteral("btnJournal"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("수집 기록"));
        test::WindowRig::click(open);
        auto* view = rig.w().findChild<journal::ui::JournalWindow*>();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->stgJournal->rowCount(), 5);
        view->cbbJournalLogger->setCurrentText(QStringLiteral("LoggerA"));
        QCOMPARE(view->stgJournal->rowCount(), 3);
        view->cbbJournalOutcome->setCurrentText(QStringLiteral("응답 없음"));
        QCOMPARE(view->cbbJournalOutcome->currentText(), QStringLiteral("응답 없음"));
        QCOMPARE(view->stgJournal->rowCount(), 1);
        QCOMPARE(view->stgJournal->item(0, 3)->text(), QStringLiteral("23-06-08 10:01:00"));
        QCOMPARE(view->stgJournal->item(0, 5)->text(), QStringLiteral("응답 없음"));
    }

    // The window shows Korean words; the file keeps the stored words other tools query by.
    void outcomesAndReasonsAreShownInKoreanWhileTheJournalKeepsItsStoredWords() {
        test::WindowRig rig;
        rig.show();
        journal::CollectionJournal writer({});
        QVERIFY(writer.open());
        const Visit v = visitOf(Visit::Outcome::LinkLost,
                                QStringLiteral("read incomplete: 01_R0.TXT 12 of 40 bytes"));
        writer.record(v);
        auto* view = openView(rig);
        QVERIFY(view);
        QCOMPARE(view->stgJournal->item(0, 5)->text(), QStringLiteral("연결 끊김"));
        QCOMPARE(view->stgJournal->item(0, 6)->text(),
                 QStringLiteral("읽기 미완료: 01_R0.TXT 12 / 40 바이트"));
        QSqlQuery q(QSqlDatabase::database(writer.connectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT outcome, reason FROM visits")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("link lost"));
        QCOMPARE(q.value(1).toString(), v.reason);
        // The reason, not the one-word logger-file column, takes the spare width.
        QVERIFY(view->stgJournal->columnWidth(6) > 2 * view->stgJournal->columnWidth(10));
    }

    // A visit recorded while the view is open (by the recorder of the window's schedule and
    // downloads) shows up without a click, under the filters the operator chose.
    void anOpenJournalViewShowsANewVisitByItself() {
        test::WindowRig rig;
        rig.show();
        journal::CollectionJournal writer({});
        QVERIFY(writer.open());
        writer.record(visitOf(Visit::Outcome::Saved, {}));
        auto* view = openView(rig);
        QVERIFY(view);
        view->cbbJournalOutcome->setCurrentText(QStringLiteral("응답 없음"));
        QCOMPARE(view->stgJournal->rowCount(), 0);

        writer.record(visitOf(Visit::Outcome::NoAnswer, QStringLiteral("logger not connected")));
        QTRY_COMPARE_WITH_TIMEOUT(view->stgJournal->rowCount(), 1, 3000);
        QCOMPARE(view->cbbJournalOutcome->currentText(), QStringLiteral("응답 없음"));
        QCOMPARE(view->stgJournal->item(0, 6)->text(), QStringLiteral("로거가 연결되어 있지 않음"));
    }

    void aScheduledLoggerNotHeardForTwoIntervalsIsMarkedInTheTreeUnderItsOwnCaption() {
        test::WindowRig rig;
        rig.show();
        {
            journal::CollectionJournal writer({});
            QVERIFY(writer.open());
            Visit v;
            v.logger = QStringLiteral("LoggerA");
            v.start = v.end = QDateTime::currentDateTime().addSecs(-90 * 60); // three intervals
            v.outcome = Visit::Outcome::Saved;
            v.heard = true;
            writer.record(v);
        }
        // LoggerA is collected every 30 minutes; LoggerB is not scheduled.
        rig.state.nodes.DeviceInfo[test::WindowRig::kLoggerA].ScheduleSet.SchDown = true;
        // No server needed: a window on a folder a collector holds shows the marks too.

        const auto stale = [&rig](int node) {
            return rig.item(node).data(config::DeviceTreeModel::StaleRole).toBool();
        };
        QVERIFY(QTest::qWaitFor([&] { return stale(test::WindowRig::kLoggerA); }, 3000));
        QCOMPARE(rig.item(test::WindowRig::kLoggerA).data().toString(), QStringLiteral("LoggerA"));
        QVERIFY(rig.item(test::WindowRig::kLoggerA)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("수집 지연 - 마지막 수신 ")));
        QVERIFY(!stale(test::WindowRig::kLoggerB));
        QVERIFY(!stale(test::WindowRig::kSite));
    }
};

QTEST_MAIN(tst_JournalWindow)
#include "tst_journalwindow.moc"
