// lgx710-collect as an operator runs it: the real binaries (demo program folder, simulator,
// collector) over loopback TCP in a temporary program folder.
#include "common/CodePage.h"
#include "support/ServerRig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

QString binary(const QString& name) {
    // The suites are built into build/tests, the programs into build.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../") + name);
}

// Owns one throwaway program folder and the port base the demo program folder is built for; the
// tests expect it to schedule LGX-01 to LGX-03 on ports base+1 to base+3.
struct Site {
    QTemporaryDir dir;
    int base = lgx::test::ServerRig::freeBasePort(4);
    QProcess sim;

    // Builds the demo folder before any collector runs; a folder that is not ready within 20
    // seconds only shows up later as failing checks.
    Site() {
        QProcess demo;
        demo.start(binary(QStringLiteral("lgx-demo-home")), {dir.path(), QString::number(base)});
        demo.waitForFinished(20000);
    }
    // Ends the simulator here so that no simulated logger is left redialling after the test.
    ~Site() {
        sim.kill();
        sim.waitForFinished(5000);
    }
    // Simulated loggers on the first `count` of the three ports (ids 00, 01, 02), redialling.
    void startSim(int count, const QStringList& extra = {}) {
        // Logger LGX-0k gets id "0(k-1)". For example, startSim(2) serves ids 00,01 on ports
        // base+1 to base+2, so LGX-03 (id 02, port base+3) never dials.
        const QStringList ids{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")};
        sim.start(binary(QStringLiteral("lgx710-sim")),
                  QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("--ports"),
                              QStringLiteral("%1-%2").arg(base + 1).arg(base + count),
                              QStringLiteral("--ids"), ids.mid(0, count).join(QLatin1Char(',')),
                              QStringLiteral("--redial-ms"), QStringLiteral("100")} +
                      extra);
        // QVERIFY returns early from this void helper on failure, so a test calling startSim still
        // runs on after a simulator that did not start.
        QVERIFY(sim.waitForStarted(5000));
    }
    // Every run points at the Site's folder, base and loopback address; `more` carries the mode
    // flags such as --once or --status.
    QStringList collectArgs(const QStringList& more) const {
        return QStringList{QStringLiteral("--home"),    dir.path(),
                           QStringLiteral("--base"),    QString::number(base),
                           QStringLiteral("--address"), QStringLiteral("127.0.0.1")} +
               more;
    }
    // A missing data file gives an empty list, so tests can assert that nothing was saved.
    QStringList dataLines(const QString& logger) const {
        QFile f(dir.filePath(QStringLiteral("Data/") + logger + QStringLiteral(".TXT")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // Only a trailing empty piece after the final CRLF is dropped, so a last line cut off
        // before its CRLF stays in the list and fails intact().
        if (lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // "<logger>:<outcome>" of each journal row, with ":<reason>" when `withReason`.
    QStringList outcomes(bool withReason = false) const {
        // Journal rows in insertion order (ORDER BY id), so comparisons can rely on visit order.
        QStringList out;
        {
            // The QSqlDatabase handle lives only in this inner block, because Qt's removeDatabase
            // below expects no handle on the connection to be left in use. That lets the fixed
            // connection name "t" be added again on the next call.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
            db.setDatabaseName(dir.filePath(QStringLiteral("CollectJournal.db")));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT logger, outcome, reason FROM visits ORDER BY id"));
                while (q.next())
                    out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() +
                               (withReason ? QLatin1Char(':') + q.value(2).toString() : QString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("t"));
        return out;
    }
    // The log is written in the ANSI code page, so it is decoded with CodePage rather than as
    // UTF-8; a missing log reads as an empty string.
    QString logFile() const {
        QFile f(dir.filePath(QStringLiteral("LogFile.Log")));
        return f.open(QIODevice::ReadOnly) ? lgx::common::CodePage::decode(f.readAll()) : QString();
    }
};

// Runs the collector to its end while the event loop keeps turning.
int runToEnd(QProcess& p, int timeoutMs = 60000) {
    // -1 means it never started, -2 that it outlived the timeout, -3 that it crashed or was
    // killed; any other value is the program's own exit code.
    if (!p.waitForStarted(5000)) return -1;
    if (!p.waitForFinished(timeoutMs)) return -2;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

// True when every line is a whole measurement: a date like 23-06-08, a time, then one or more
// non-empty comma fields. "23-06-08,09:58:00,1.2" passes, but "23-06-08,09:5" does not. An empty
// list passes, so callers also check the count.
bool intact(const QStringList& lines) {
    static const QRegularExpression line(
        QStringLiteral("^\\d\\d-\\d\\d-\\d\\d,\\d\\d:\\d\\d:\\d\\d(,[^,]+)+$"));
    return std::all_of(lines.begin(), lines.end(),
                       [](const QString& l) { return line.match(l).hasMatch(); });
}

} // namespace

class tst_Collector : public QObject {
    Q_OBJECT

private slots:
    // A one-shot run with a 20-second wait, against all three simulated loggers, must save each
    // logger's lines and write one journal row per logger. A later --status run must then show
    // three saved loggers and nothing stale.
    void onceVisitsEveryScheduledLoggerAndExitsZeroWhenAllWereSaved() {
        Site site;
        site.startSim(3);
        QProcess collect;
        collect.start(binary(QStringLiteral("lgx710-collect")),
                      site.collectArgs({QStringLiteral("--once"), QStringLiteral("--wait"),
                                        QStringLiteral("20")}));
        QCOMPARE(runToEnd(collect), 0);
        for (const QString& logger :
             {QStringLiteral("LGX-01"), QStringLiteral("LGX-02"), QStringLiteral("LGX-03")}) {
            const QStringList lines = site.dataLines(logger);
            QCOMPARE(lines.size(), 10); // the simulated card's recent-data lines
            QVERIFY(intact(lines));
        }
        QCOMPARE(site.outcomes(),
                 (QStringList{QStringLiteral("LGX-01:saved"), QStringLiteral("LGX-02:saved"),
                              QStringLiteral("LGX-03:saved")}));
        QVERIFY(QFile(site.dir.filePath(QStringLiteral("LogFile.Log"))).size() > 0);

        QProcess status;
        status.start(binary(QStringLiteral("lgx710-collect")),
                     site.collectArgs({QStringLiteral("--status")}));
        QCOMPARE(runToEnd(status), 0);
        const QString table = QString::fromUtf8(status.readAllStandardOutput());
        QCOMPARE(table.count(QStringLiteral("saved")), 3);
        QVERIFY(!table.contains(QStringLiteral("STALE")));
    }

    void onceExitsOneWhenALoggerNeverDialsIn() {
        Site site;
        site.startSim(2); // LGX-03 never dials
        QProcess collect;
        collect.start(binary(QStringLiteral("lgx710-collect")),
                      site.collectArgs({QStringLiteral("--once"), QStringLiteral("--wait"),
                                        QStringLiteral("2")}));
        // Exit code 1 reports that at least one logger was not saved, even though the other two
        // were.
        QCOMPARE(runToEnd(collect), 1);
        QCOMPARE(site.dataLines(QStringLiteral("LGX-01")).size(), 10);
        QCOMPARE(site.dataLines(QStringLiteral("LGX-02")).size(), 10);
        QVERIFY(site.dataLines(QStringLiteral("LGX-03")).isEmpty());
        // Never dialled in: no answer, not a lost link, and not the first command that failed.
        QVERIFY(
            site.outcomes(true).contains(QStringLiteral("LGX-03:no answer:logger not connected")));
        // The single failure line must name LGX-03's id [02] and its port base+3 and end with a
        // timestamp; MultilineOption lets ^ and $ match each log line.
        const QRegularExpression failure(
            QStringLiteral("^수집 실패: LGX-03 \\[02\\] 포트 %1 응답 없음 \\(로거가 연결되어 있지 "
                           "않음\\) - \\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\r?$")
                .arg(site.base + 3),
            QRegularExpression::MultilineOption);
        const QString log = site.logFile();
        QCOMPARE(log.count(failure), 1);
        // Counting the bare failure prefix too shows the two saved loggers wrote no failure line
        // of their own.
        QCOMPARE(log.count(QStringLiteral("수집 실패")), 1); // the saved two are no failures
        QVERIFY(QString::fromUtf8(collect.readAllStandardOutput())
                    .endsWith(QStringLiteral("lgx710-collect: saved 2 of 3 loggers\n")));
    }

    // Ports of the table outside the base's 254 make a run that visits nobody: it says why.
    void onceOnABaseThatHoldsNoLoggerPortSaysWhichPortsAreOutside() {
        Site site;
        QProcess collect;
        QStringList args = site.collectArgs(
            {QStringLiteral("--once"), QStringLiteral("--wait"), QStringLiteral("0")});
        // Moving the base 1000 ports up leaves the table's ports base+1 to base+3 outside the new
        // base's range, so no logger can be visited.
        args[args.indexOf(QStringLiteral("--base")) + 1] = QString::number(site.base + 1000);
        collect.start(binary(QStringLiteral("lgx710-collect")), args);
        QCOMPARE(runToEnd(collect), 1);
        const QStringList errors = QString::fromUtf8(collect.readAllStandardError())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly one stderr line has to name both the base used and every logger with the port it
        // was given.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("base port %1").arg(site.base + 1000)));
        for (int k = 1; k <= 3; ++k)
            QVERIFY(errors.first().contains(
                QStringLiteral("LGX-0%1 (port %2)").arg(k).arg(site.base + k)));
    }

    // Before the first visit there is no journal: every scheduled logger is never heard.
    void statusBeforeAnyVisitListsEveryScheduledLoggerAsNeverHeardAndStale() {
        Site site;
        QProcess status;
        status.start(binary(QStringLiteral("lgx710-collect")),
                     site.collectArgs({QStringLiteral("--status")}));
        QCOMPARE(runToEnd(status), 0);
        const QStringList lines = QString::fromUtf8(status.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With no journal the table still lists every scheduled logger under a heading, and the
        // run exits 0.
        QCOMPARE(lines.size(), 4); // the heading and the three loggers
        for (int k = 1; k <= 3; ++k) {
            const QString line = lines[k];
            QVERIFY(line.startsWith(QStringLiteral("LGX-0%1").arg(k)));
            QVERIFY(line.contains(QStringLiteral("never")) &&
                    line.endsWith(QStringLiteral("STALE")));
        }
        // Reading status must not create the journal.
        QVERIFY(!QFile::exists(site.dir.filePath(QStringLiteral("CollectJournal.db"))));
    }

    // The first collector runs without --once, so it keeps holding the folder until it is told to
    // end.
    void aSecondCollectorOnTheFolderRefusesAndNamesTheFirst() {
        Site site;
        QProcess first;
        first.start(binary(QStringLiteral("lgx710-collect")), site.collectArgs({}));
        QVERIFY(first.waitForStarted(5000));
        // Waiting for the lock file makes sure the first collector holds the folder before the
        // second starts; without it the two could race for the folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(site.dir.filePath(QStringLiteral("LGX710.lock"))),
                                 10000);
        QProcess second;
        second.start(binary(QStringLiteral("lgx710-collect")), site.collectArgs({}));
        // The second collector must exit with code 3 and name the first one's process id on
        // stderr.
        QCOMPARE(runToEnd(second, 10000), 3);
        QVERIFY(QString::fromUtf8(second.readAllStandardError())
                    .contains(QString::number(first.processId())));
        ::kill(pid_t(first.processId()), SIGTERM); // ends cleanly and gives the folder back
        // After SIGTERM the first collector must exit 0 and remove its lock file.
        QCOMPARE(runToEnd(first, 10000), 0);
        QVERIFY(!QFile::exists(site.dir.filePath(QStringLiteral("LGX710.lock"))));
    }

    // A collector killed while a read is stalled must leave no broken line and no temporary file
    // in Data, and a second run must still collect every line.
    void aCollectorKilledMidReadLosesNoLineAndLeavesNoHalfLine() {
        Site site;
        // The read stalls after 3 lines: the collector is killed inside it.
        site.startSim(3, {QStringLiteral("--fread-pause-after"), QStringLiteral("3"),
                          QStringLiteral("--fread-pause-ms"), QStringLiteral("1500")});
        QProcess first;
        first.start(binary(QStringLiteral("lgx710-collect")),
                    site.collectArgs({QStringLiteral("--once"), QStringLiteral("--wait"),
                                      QStringLiteral("20")}));
        QVERIFY(first.waitForStarted(5000));
        const QString log = site.dir.filePath(QStringLiteral("LogFile.Log"));
        // The three connects are logged (the log is in the ANSI code page: "PorNo[" is ASCII).
        const auto connects = [&log] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count("PorNo[") : 0;
        };
        // The raw bytes are searched without decoding because "PorNo[" is ASCII in the log's code
        // page; three matches mean all three loggers have connected.
        QTRY_VERIFY_WITH_TIMEOUT(connects() >= 3, 20000);
        // 700 ms falls inside the simulator's 1500 ms pause after three lines, so the kill lands
        // mid-read.
        QTest::qWait(700);
        // kill() gives the collector no chance to tidy up, unlike the SIGTERM in the lock test.
        first.kill();
        first.waitForFinished(5000);
        QProcess second;
        second.start(binary(QStringLiteral("lgx710-collect")),
                     site.collectArgs({QStringLiteral("--once"), QStringLiteral("--wait"),
                                       QStringLiteral("20")}));
        // The longer timeout leaves room for the second run to reconnect and read all three
        // loggers again, each stalling 1500 ms again.
        QCOMPARE(runToEnd(second, 90000), 0);
        for (const QString& logger :
             {QStringLiteral("LGX-01"), QStringLiteral("LGX-02"), QStringLiteral("LGX-03")}) {
            const QStringList lines = site.dataLines(logger);
            QVERIFY(intact(lines));
            // Duplicate lines are allowed; each of the 10 distinct lines must be there, none torn.
            QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), 10); // every line, none lost
        }
        // No temporary file may be left behind in Data by the killed run.
        QVERIFY(QDir(site.dir.filePath(QStringLiteral("Data")))
                    .entryList({QStringLiteral("*.tmp")})
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Collector)
#include "tst_collector.moc"
