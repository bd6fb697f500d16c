// The collection journal: one row per visit with what it brought, writes that fail without holding
// up the collection and catch up later, staleness, and the folder lock.
#include "config/DeviceTree.h"
#include "config/DeviceTreeModel.h"
#include "download/FakeLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/ScheduleRun.h"
#include "journal/CollectionJournal.h"
#include "journal/FolderLock.h"
#include "journal/StaleMarks.h"
#include "support/ProgramFolderFixture.h"

#include <QHostInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace lgx;
using download::DueList;
using download::LoggerFileNames;
using download::ScheduleNode;
using download::ScheduleRules;
using download::ScheduleRun;
using download::Visit;
using journal::CollectionJournal;

namespace {

// Rig is the harness that wires a fake set of logger files, a schedule run and a journal together.
// Members are built in declaration order, so files exists before run is constructed from it. The
// journal's log sink appends to `log`, which lets tests count failure and recovery messages.
struct Rig {
    test::ProgramFolderFixture home;
    test::FakeLoggerFiles files;
    std::vector<ScheduleNode> nodes;
    ScheduleRun run{files};
    QStringList log;
    CollectionJournal journal{[this](const QString& line) { log << line; }};

    Rig() {
        // Each visit the run finishes reaches the journal only through this connection. Without
        // it, go() would run the schedule and leave the journal empty.
        QObject::connect(&run, &ScheduleRun::visitFinished, &journal, &CollectionJournal::record);
    }

    // Builds a scheduled setup for logger `id` and puts `first` on the fake card at `index` as its
    // recent file. The call command is 20000 plus the slot, so slot 1 gives "20001", which the
    // first test reads back as port 20001. The device name "LGX-" plus id is the logger name that
    // journal rows are looked up by. The save folder is data/<id> under the fixture home.
    void add(int index, int slot, const QString& id, const QStringList& first) {
        config::Setup s;
        s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
        s.DeviceSet.LogID = id;
        s.ModemSet.CallCMD = QString::number(20000 + slot);
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 30;
        s.SaveFileSet.SavePath = home.path(QStringLiteral("data/") + id);
        s.SaveFileSet.FileName1 = QStringLiteral("CR") + id + QLatin1Char('0');
        s.SaveFileSet.FileName2 = QStringLiteral("CR") + id + QLatin1Char('1');
        nodes.push_back(ScheduleNode::of(index, s, slot, true));
        // An empty `first` leaves a recent file with no lines, which is the "nothing on the
        // logger" case.
        files.cards[index].files[LoggerFileNames::recentFile(id, 0)] = first;
    }
    // Puts every node index on the due list but each slot only once, so two nodes sharing a slot
    // give one port entry. The tests read journal rows straight after this returns, so they rely
    // on every visit having been recorded by then.
    void go() {
        DueList due;
        for (const ScheduleNode& n : nodes) {
            due.LogIndexList << n.index;
            if (!due.PortNoList.contains(n.slot)) due.PortNoList << n.slot;
        }
        run.ScheduleExcute(due, nodes);
    }
    // recent() lists the newest row first, so this returns the logger's latest visit. value(0)
    // gives a default Visit when there is no row, so a missing row fails on its fields rather than
    // crashing.
    Visit rowOf(const QString& logger) const {
        CollectionJournal::Filter f;
        f.logger = logger;
        const QList<Visit> rows = journal.recent(f);
        return rows.value(0);
    }
};

// Builds `count` reading lines whose minute runs from `from`, zero-padded to two digits: lines(3)
// gives 10:00, 10:01 and 10:02.
QStringList lines(int count, int from = 0) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("23-06-08,10:%1:00,+0100.000").arg(from + i, 2, 10, QLatin1Char('0'));
    return out;
}

// A Saved visit stamped now with start equal to end, for tests that call record() directly instead
// of going through a run.
Visit aVisit(const QString& logger, const QString& reason = {}) {
    Visit v;
    v.logger = logger;
    v.start = v.end = QDateTime::currentDateTime();
    v.outcome = Visit::Outcome::Saved;
    v.reason = reason;
    return v;
}

// Counts rows in the visits table through a separate SQLite connection named "count", returning -1
// if the open or the query fails.
int rowCount(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(path);
    int n = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM visits")) && q.next())
            n = q.value(0).toInt();
        db.close();
    }
    // The handle is dropped before removeDatabase, because Qt keeps a connection in use while any
    // QSqlDatabase copy of it is alive.
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

class tst_Journal : public QObject {
    Q_OBJECT

private slots:
    // One saved visit must fill every column from the run. It should show 12 lines read and saved,
    // bytes equal to bytesOf of the same lines, the files deleted and the logger heard. The file
    // should also hold exactly one row, so the visit is not written twice.
    void aSavedVisitIsOneRowWithWhatItBrought() {
        Rig rig;
        QVERIFY(rig.journal.open());
        rig.add(1, 1, QStringLiteral("01"), lines(12));
        rig.go();
        const Visit v = rig.rowOf(QStringLiteral("LGX-01"));
        QCOMPARE(v.outcome, Visit::Outcome::Saved);
        QCOMPARE(v.logId, QStringLiteral("01"));
        QCOMPARE(v.port, 20001);
        QCOMPARE(v.linesRead, 12);
        QCOMPARE(v.linesSaved, 12);
        QCOMPARE(v.bytesRead, ScheduleRun::bytesOf(lines(12)));
        QVERIFY(v.filesDeleted);
        QVERIFY(v.heard);
        QVERIFY(v.start.isValid() && v.start <= v.end);
        // The count is taken from the file at the default path, separately from the journal's own
        // connection.
        QCOMPARE(rowCount(CollectionJournal::defaultPath()), 1);
    }

    // Each row names a fault injected on logger 01, the outcome expected and a piece of the
    // reason. The "save" row's fragment is empty and matches any reason, so only the non-empty
    // check holds it.
    void aFailedVisitIsOneRowWithItsOutcomeAndReason_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read cut short")
            << "cut" << int(Visit::Outcome::NoAnswer) << "read incomplete";
        QTest::newRow("no FSIZE reply") << "fsize" << int(Visit::Outcome::NoAnswer) << "FSIZE";
        QTest::newRow("link lost before save")
            << "drop" << int(Visit::Outcome::LinkLost) << "disconnected";
        QTest::newRow("never dialled in")
            << "absent" << int(Visit::Outcome::NoAnswer) << "logger not connected";
        QTest::newRow("link lost after the clock")
            << "gone" << int(Visit::Outcome::LinkLost) << "terminal mode off";
        QTest::newRow("save folder unusable") << "save" << int(Visit::Outcome::SaveFailed) << "";
        QTest::newRow("nothing on the logger")
            << "empty" << int(Visit::Outcome::Skipped) << "nothing new";
    }
    void aFailedVisitIsOneRowWithItsOutcomeAndReason() {
        QFETCH(QString, fault);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        Rig rig;
        QVERIFY(rig.journal.open());
        rig.add(1, 1, QStringLiteral("01"),
                fault == QLatin1String("empty") ? QStringList() : lines(5));
        rig.add(2, 2, QStringLiteral("02"), lines(3)); // its neighbour is still saved
        const QString name = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        // Drops the last line of node 1's read, so the read comes back shorter than the file.
        if (fault == QLatin1String("cut"))
            rig.files.shapeRead = [](int node, const QString&, test::FakeLoggerFiles::Read r) {
                if (node == 1) r.lines.removeLast();
                return r;
            };
        // Every exchange whose entry starts with "FSIZE 1 " is lost, so that size request gets no
        // reply.
        if (fault == QLatin1String("fsize"))
            rig.files.lose = [](const QString& e) {
                return e.startsWith(QLatin1String("FSIZE 1 "));
            };
        // Disconnects card 1 inside the read, after the lines are taken, so the link is gone
        // before the save.
        if (fault == QLatin1String("drop")) // the read is complete, then the link goes
            rig.files.shapeRead = [&rig](int node, const QString&, test::FakeLoggerFiles::Read r) {
                if (node == 1) rig.files.cards[1].connected = false;
                return r;
            };
        // Card 1 is offline before the run starts, so the logger never answers.
        if (fault == QLatin1String("absent")) rig.files.cards[1].connected = false;
        // Takes card 1 offline right after the "clock 1" command has gone through.
        if (fault == QLatin1String("gone"))
            rig.files.afterCommand = [&rig](const QString& entry) {
                if (entry == QLatin1String("clock 1")) rig.files.cards[1].connected = false;
            };
        // Because all save folders sit under data/, logger 02 fails to save too, which the last
        // check expects.
        if (fault == QLatin1String("save")) // the save folder's place is taken by a file
            QVERIFY(rig.home.write(QStringLiteral("data"), "not a folder"));
        rig.go();
        const Visit v = rig.rowOf(QStringLiteral("LGX-01"));
        QCOMPARE(int(v.outcome), outcome);
        // The actual reason is printed when the expected fragment is missing.
        QVERIFY2(v.reason.contains(reason), qPrintable(v.reason));
        QVERIFY(!v.reason.isEmpty());
        // A failed visit must neither count saved lines nor delete anything on the logger.
        QCOMPARE(v.linesSaved, 0);
        QVERIFY(!v.filesDeleted);
        QCOMPARE(rig.rowOf(QStringLiteral("LGX-02")).outcome, fault == QLatin1String("save")
                                                                  ? Visit::Outcome::SaveFailed
                                                                  : Visit::Outcome::Saved);
    }

    // Sequence of this test: one row written, then growth capped, then two failed records and one
    // run visit while capped, then the cap lifted and the backlog written.
    void aFullJournalKeepsTheCollectionGoingAndCatchesUpWithOneLogLine() {
        Rig rig;
        QVERIFY(rig.journal.open());
        // The first record succeeds, so the database and its table exist at their present size
        // before the cap.
        rig.journal.record(aVisit(QStringLiteral("first")));
        // The database may not grow any more: SQLite answers as on a full disk.
        QSqlQuery q(QSqlDatabase::database(rig.journal.connectionName()));
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        const int pages = q.value(0).toInt();
        // Capping the page count at its present value makes any write that needs a new page fail.
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        // An 8000-character reason cannot fit in the remaining space, so that row needs a new
        // page.
        const QString big(8000, QLatin1Char('x'));
        rig.add(1, 1, QStringLiteral("01"), lines(4));
        rig.journal.record(aVisit(QStringLiteral("big"), big));
        rig.go(); // the run goes on and saves while the journal cannot write
        // Two rows are pending: the big visit and the run's own visit for logger 01.
        QCOMPARE(rig.journal.pendingCount(), 2);
        QVERIFY(QFileInfo::exists(rig.home.path(QStringLiteral("data/01/CR010.TXT"))));
        QCOMPARE(rig.log.size(), 1);
        QVERIFY(rig.log.first().startsWith(QStringLiteral("수집 기록 쓰기 실패: ")));
        // This third failing row makes three pending, which is the count in the recovery line.
        rig.journal.record(aVisit(QStringLiteral("big"), big));
        QCOMPARE(rig.log.size(), 1); // logged once while it keeps failing

        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 1000000")));
        QVERIFY(rig.journal.catchUp());
        QCOMPARE(rig.journal.pendingCount(), 0);
        QCOMPARE(rig.log.size(), 2);
        QVERIFY(rig.log.last().startsWith(QStringLiteral("수집 기록 복구: 3 rows written")));
        // The file holds the one row written before the cap plus the three caught up.
        QCOMPARE(rowCount(CollectionJournal::defaultPath()), 4);
        QCOMPARE(rig.rowOf(QStringLiteral("LGX-01")).outcome, Visit::Outcome::Saved);
    }

    // Opening fails because the folder is missing. The two records queue as pending and produce a
    // single log line. Once the folder exists, catchUp creates the file at the path given to open
    // and writes both rows.
    void aJournalThatCannotBeOpenedIsOpenedLaterWithItsRows() {
        test::ProgramFolderFixture home;
        QStringList log;
        CollectionJournal journal([&log](const QString& line) { log << line; });
        const QString folder = home.path(QStringLiteral("later"));
        QVERIFY(!journal.open(folder + QStringLiteral("/j.db")));
        journal.record(aVisit(QStringLiteral("a")));
        journal.record(aVisit(QStringLiteral("b")));
        QCOMPARE(journal.pendingCount(), 2);
        QCOMPARE(log.size(), 1);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(journal.catchUp());
        QCOMPARE(rowCount(folder + QStringLiteral("/j.db")), 2);
        const QList<Visit> rows = journal.recent();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().logger, QStringLiteral("b")); // newest first
    }

    // Odd i goes to logger A (1, 3, 5) and even i to B. Outcome is NoAnswer when i is a multiple
    // of 3 (0 and 3), so A has three rows and one of them is NoAnswer.
    void recentFiltersByLoggerAndOutcome() {
        test::ProgramFolderFixture home;
        CollectionJournal journal({});
        QVERIFY(journal.open());
        for (int i = 0; i < 6; ++i) {
            Visit v = aVisit(i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
            v.outcome = i % 3 ? Visit::Outcome::Saved : Visit::Outcome::NoAnswer;
            journal.record(v);
        }
        CollectionJournal::Filter f;
        f.logger = QStringLiteral("A");
        QCOMPARE(journal.recent(f).size(), 3);
        f.outcome = Visit::Outcome::NoAnswer;
        QCOMPARE(journal.recent(f).size(), 1); // i = 3
        f.logger = QStringLiteral("x' OR '1'='1");
        QCOMPARE(journal.recent(f).size(), 0); // a name is a value, never SQL
        // A comes before B although B was recorded first.
        QCOMPARE(journal.loggers(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    // Stale means unheard for strictly more than two intervals: at 30 minutes, 60 minutes is not
    // stale and 61 is. Never heard counts as stale, and interval 0 is never stale.
    void staleWhenNotHeardForMoreThanTwoIntervals_data() {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("stale");
        QTest::newRow("heard one interval ago") << 30 << 30 << false;
        QTest::newRow("exactly two intervals") << 60 << 30 << false;
        QTest::newRow("just over two intervals") << 61 << 30 << true;
        QTest::newRow("never heard") << -1 << 30 << true;
        QTest::newRow("not scheduled (interval 0)") << 600 << 0 << false;
    }
    void staleWhenNotHeardForMoreThanTwoIntervals() {
        QFETCH(int, minutesAgo);
        QFETCH(int, interval);
        QFETCH(bool, stale);
        const QDateTime now(QDate(2023, 6, 8), QTime(12, 0));
        // Minus one stands for never heard and is passed as an invalid QDateTime.
        const QDateTime heard = minutesAgo < 0 ? QDateTime() : now.addSecs(-60 * minutesAgo);
        QCOMPARE(CollectionJournal::isStale(heard, interval, now), stale);
    }

    // The clock is fixed at 10:05, so logger 01's last heard time equals `at`. Status is asked 30
    // minutes later, which is one interval, so 01 is not stale. Logger 02 is offline and never
    // heard, so it is stale and appears in the table text.
    void statusShowsEachScheduledLoggerWithItsLastHeardVisit() {
        Rig rig;
        QVERIFY(rig.journal.open());
        rig.add(1, 1, QStringLiteral("01"), lines(3));
        rig.add(2, 2, QStringLiteral("02"), lines(3));
        rig.files.cards[2].connected = false;
        const QDateTime at(QDate(2023, 6, 8), QTime(10, 5));
        common::TimeSource::setClock([at] { return at; });
        rig.go();
        // The table is indexed by node index, so indices 1 and 2 hold the two loggers and entry 0
        // stays default. Two status lines are expected, one per added logger.
        std::array<config::Setup, 3> table{};
        for (const ScheduleNode& n : rig.nodes)
            table[size_t(n.index)] = n.setup;
        const auto lines = rig.journal.status(table, at.addSecs(30 * 60));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].lastHeard, at);
        QCOMPARE(lines[0].lastOutcome, QStringLiteral("saved"));
        QVERIFY(!lines[0].stale);
        QCOMPARE(lines[1].lastOutcome, QStringLiteral("no answer")); // it never dialled in
        QVERIFY(lines[1].stale);
        const QString text = CollectionJournal::statusTable(lines);
        QVERIFY(text.contains(QStringLiteral("LGX-02")));
        QVERIFY(text.contains(QStringLiteral("STALE")));
    }

    // Under one site are four loggers at tree indices 1 to 4. Fresh was heard 20 minutes ago and
    // then had a later unanswered visit; it stays unmarked, so staleness goes by the last heard
    // visit, not the last visit. Old (90 minutes) and Never are marked, Unscheduled is not, which
    // makes two marks.
    void theTreeMarksOnlyStaleScheduledLoggersAndKeepsEveryCaption() {
        test::ProgramFolderFixture home;
        CollectionJournal journal({});
        QVERIFY(journal.open());
        const QDateTime now(QDate(2023, 6, 8), QTime(12, 0));
        const auto visit = [&](const QString& logger, int minutesAgo, bool heard) {
            Visit v = aVisit(logger);
            v.start = v.end = now.addSecs(-60 * minutesAgo);
            v.heard = heard;
            journal.record(v);
        };
        // name, scheduled, minutes since heard (-1 never), expected mark
        const QList<std::tuple<QString, bool, int, bool>> loggers{
            {QStringLiteral("Fresh"), true, 20, false},
            {QStringLiteral("Old"), true, 90, true},
            {QStringLiteral("Never"), true, -1, true},
            {QStringLiteral("Unscheduled"), false, -1, false}};
        config::DeviceTree tree;
        std::array<config::Setup, 5> table{};
        table[0].DeviceSet.DeviceName = QStringLiteral("Site");
        config::DeviceNode* site = tree.appendSibling(nullptr, QStringLiteral("Site"), table[0]);
        for (int i = 0; i < loggers.size(); ++i) {
            const auto& [name, scheduled, heardAgo, mark] = loggers[i];
            config::Setup& s = table[size_t(i + 1)];
            s.DeviceSet.DeviceName = name;
            s.ScheduleSet.SchDown = scheduled;
            s.ScheduleSet.intervalMin = 30;
            tree.appendChild(site, name, s);
            if (heardAgo >= 0) visit(name, heardAgo, true);
        }
        visit(QStringLiteral("Fresh"), 5, false); // a later visit without an answer

        journal::StaleMarks marks(journal);
        QCOMPARE(marks.apply(tree, table, now), 2);

        config::DeviceTreeModel model(tree);
        for (int i = 0; i < loggers.size(); ++i) {
            const auto& [name, scheduled, heardAgo, mark] = loggers[i];
            // Tree index 0 is the site, so logger i sits at i + 1.
            const QModelIndex item = model.indexAt(i + 1);
            QCOMPARE(item.data(Qt::DisplayRole).toString(), name);
            QCOMPARE(item.data(config::DeviceTreeModel::StaleRole).toBool(), mark);
            // Only marked items carry a tooltip; unmarked ones keep an empty tooltip with their
            // caption unchanged.
            QCOMPARE(item.data(Qt::ToolTipRole).toString().isEmpty(), !mark);
        }
        // Old's tooltip is the note built from its last heard time, 90 minutes before now.
        QCOMPARE(model.indexAt(2).data(Qt::ToolTipRole).toString(),
                 journal::StaleMarks::note(now.addSecs(-90 * 60)));
        QVERIFY(!model.indexAt(0).data(config::DeviceTreeModel::StaleRole).toBool());

        // Heard again: the mark goes at the next apply after the visit was recorded.
        visit(QStringLiteral("Old"), 0, true);
        marks.invalidate();
        // Old was just heard, so only Never is still marked and apply counts 1.
        QCOMPARE(marks.apply(tree, table, now), 1);
        QVERIFY(!tree.nodeAt(2)->stale);

        // Without a readable journal nothing is known: no mark at all.
        CollectionJournal closed({});
        journal::StaleMarks unknown(closed);
        // The journal was never opened, so apply marks nothing and clears Never's mark (node 3)
        // left by the previous apply.
        QCOMPARE(unknown.apply(tree, table, now), 0);
        QVERIFY(!tree.nodeAt(3)->stale);
    }

    // Both locks live in the same fixture folder. The refusal text must name the holder's pid,
    // which in this test is this process. After release, the second lock succeeds.
    void aSecondHolderOfTheFolderIsRefusedAndToldWhoHoldsIt() {
        test::ProgramFolderFixture home;
        journal::FolderLock first;
        journal::FolderLock second;
        QVERIFY(first.acquire());
        QVERIFY(!second.acquire());
        QVERIFY(second.refusal().contains(QString::number(QCoreApplication::applicationPid())));
        first.release();
        QVERIFY(second.acquire());
    }

    // The lock file holds a pid beyond the limit, a program name and this machine's host name, and
    // acquire is expected to take it over.
    void aLockLeftByAProcessThatIsGoneIsTakenOver() {
        test::ProgramFolderFixture home;
        // pid_max is at most 4194304: this process cannot be running.
        QVERIFY(
            home.write(journal::FolderLock::fileName(),
                       "4194399\nlgx710-collect\n" + QHostInfo::localHostName().toUtf8() + "\n"));
        journal::FolderLock lock;
        QVERIFY(lock.acquire());
    }
};

QTEST_GUILESS_MAIN(tst_Journal)
#include "tst_journal.moc"
