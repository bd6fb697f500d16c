// A scheduled run over loggers behind a scripted LoggerFiles: the passes and phases, and the faults
// that must not lose a line (save failure, a cut read, a link lost after a turn, a stop).
#include "FakeLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/ScheduleRun.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lgx;
using download::DueList;
using download::LoggerFileNames;
using download::ScheduleNode;
using download::ScheduleRules;
using download::ScheduleRun;
using Read = download::LoggerFiles::Read;

namespace {

// Builds `count` lines at 14:ii:00 with value seed·100+i padded to four digits, e.g. lines(2, 1)
// gives "...14:00:00,+0100.000" and "...14:01:00,+0101.000"; distinct seeds keep each logger's
// lines apart.
QStringList lines(int count, int seed, const QString& tail = {}) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("23-06-08,14:%1:00,+%2.000%3")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(seed * 100 + i, 4, 10, QLatin1Char('0'))
                   .arg(tail);
    return out;
}

// The saved file is read as Latin-1 and split on CR LF; a missing file gives an empty list.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    out.removeLast(); // after the last CR LF
    return out;
}

// One ScheduleRun is driven over the scripted files; `nodes` is the tree that add() fills and go()
// judges.
struct Rig {
    QTemporaryDir dir;
    test::FakeLoggerFiles files;
    std::vector<ScheduleNode> nodes;
    ScheduleRun run{files};

    // A scheduled logger on `slot` whose recent-data files hold `first` (and `second`).
    void add(int index, int slot, const QString& id, const QStringList& first,
             const QStringList& second = {}, bool sensorNoCheck = false) {
        config::Setup s;
        s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
        s.DeviceSet.LogID = id;
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 30;
        s.ScheduleSet.DelayMin = 5;
        s.ScheduleSet.SensorNoCheck = sensorNoCheck;
        s.SaveFileSet.SavePath = dir.filePath(QStringLiteral("data\\") + id);
        // FileName1 ends in 0 and FileName2 in 1, so saved(id) reads CR<id>0.TXT and saved(id, 1)
        // reads CR<id>1.TXT.
        s.SaveFileSet.FileName1 = QStringLiteral("CR") + id + QLatin1Char('0');
        s.SaveFileSet.FileName2 = QStringLiteral("CR") + id + QLatin1Char('1');
        nodes.push_back(ScheduleNode::of(index, s, slot, true));
        // Only with sensorNoCheck does the logger get a second recent part, which the run reads
        // and merges with the first.
        files.cards[index].files[LoggerFileNames::recentFile(id, 0)] = first;
        if (sensorNoCheck) files.cards[index].files[LoggerFileNames::recentFile(id, 1)] = second;
    }
    ScheduleRun::Result go() { return go(run); }
    ScheduleRun::Result go(ScheduleRun& with) {
        // Every node added here is 30/5, so at 10:05 all of them are due and the due list covers
        // the whole tree.
        const DueList due = ScheduleRules::dueAt(nodes, QDateTime(QDate(2023, 6, 8), QTime(10, 5)));
        return with.ScheduleExcute(due, nodes);
    }
    QStringList saved(const QString& id, int file = 0) const {
        return fileLines(dir.filePath(QStringLiteral("data/%1/CR%1%2.TXT").arg(id).arg(file)));
    }
    // True while that recent part is still on the logger, i.e. it was not deleted.
    bool onLogger(int index, const QString& id, int part = 0) const {
        return files.cards.value(index).files.contains(LoggerFileNames::recentFile(id, part));
    }
};

// The commands of one logger's complete turn with one data file, phase by phase.
QList<QStringList> turnPhases(const QString& id) {
    // The delete phase asks FSIZE again and issues DEL only when the size is still what was read;
    // the turn ends with a second "off".
    const QString f = LoggerFileNames::recentFile(id, 0);
    return {{QStringLiteral("clock")},
            {QStringLiteral("off")},
            {QStringLiteral("on")},
            {QStringLiteral("dir")},
            {QStringLiteral("FSIZE ") + f},
            {QStringLiteral("fread ") + f},
            {QStringLiteral("FSIZE ") + f, QStringLiteral("DEL ") + f}, // still as read: delete
            {QStringLiteral("off")}};
}

QStringList fullTurn(const QString& id) {
    QStringList all;
    for (const QStringList& phase : turnPhases(id))
        all += phase;
    return all;
}

// "FSIZE \\x" of node 2 as the log holds it: "FSIZE 2 \\x".
QString tagged(const QString& command, int node) {
    QStringList words = command.split(QLatin1Char(' '));
    words.insert(1, QString::number(node));
    return words.join(QLatin1Char(' '));
}

} // namespace

class tst_ScheduleRun : public QObject {
    Q_OBJECT

private slots:
    // Loggers on different slots share one pass, so the expected log interleaves them phase by
    // phase: node 1's commands for a phase, then node 2's.
    void twoLoggersOnTwoPortsAreServedPhaseByPhaseInOnePass() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(3, 1));
        r.add(2, 4, QStringLiteral("02"), lines(2, 2));
        QSignalSpy icons(&r.run, &ScheduleRun::nodeIcon);
        const ScheduleRun::Result result = r.go();
        QCOMPARE(result.saved, (QList<int>{1, 2}));
        QStringList expected;
        const auto a = turnPhases(QStringLiteral("01")), b = turnPhases(QStringLiteral("02"));
        for (int phase = 0; phase < a.size(); ++phase) {
            for (const QString& command : a[phase])
                expected << tagged(command, 1);
            for (const QString& command : b[phase])
                expected << tagged(command, 2);
        }
        QCOMPARE(r.files.log, expected);
        QCOMPARE(r.saved(QStringLiteral("01")), lines(3, 1));
        // Both data files of a logger get the same saved lines.
        QCOMPARE(r.saved(QStringLiteral("01"), 1), lines(3, 1));
        QCOMPARE(r.saved(QStringLiteral("02")), lines(2, 2));
        QVERIFY(!r.onLogger(1, QStringLiteral("01")) && !r.onLogger(2, QStringLiteral("02")));
        // nodeIcon fires twice; its first emission carries the arguments 1 and 2.
        QCOMPARE(icons.size(), 2);
        QCOMPARE(icons[0], (QList<QVariant>{1, 2}));
    }

    // Two loggers on one slot need a pass each plus a final pass with nothing to do; phaseStarted
    // fires 12 times per pass, 36 in all.
    void twoLoggersSharingAPortTakeOnePassEachAndALastPassDoesNothing() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        r.add(2, 3, QStringLiteral("02"), lines(2, 2));
        QSignalSpy phases(&r.run, &ScheduleRun::phaseStarted);
        QCOMPARE(r.go().saved, (QList<int>{1, 2}));
        QCOMPARE(phases.size(), 3 * 12);
        QCOMPARE(r.files.logOf(1), fullTurn(QStringLiteral("01")));
        QCOMPARE(r.files.logOf(2), fullTurn(QStringLiteral("02")));
        // Node 2's clock comes directly after every command of node 1's turn, so the turns do not
        // overlap.
        QCOMPARE(r.files.log.indexOf(QStringLiteral("clock 2")),
                 fullTurn(QStringLiteral("01")).size());
    }

    // The "SD card error" line in the first part has no counterpart in the second; lines are
    // paired by their 17-character date and time, so it is dropped from the merge and the second
    // part is deleted before the first.
    void aTwoPartLoggerIsMergedWithoutStatusLinesAndLosesBothFilesSecondFirst() {
        Rig r;
        QStringList first = lines(3, 1);
        first.insert(1, QStringLiteral("23-06-08,14:00:30,SD card error"));
        QStringList second = lines(3, 7); // the status line has no second half
        r.add(1, 3, QStringLiteral("01"), first, second, true);
        QVERIFY(r.go().saved == QList<int>{1});
        const QString f0 = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        const QString f1 = LoggerFileNames::recentFile(QStringLiteral("01"), 1);
        QCOMPARE(r.files.logOf(1),
                 (QStringList{"clock", "off", "on", "dir", "FSIZE " + f0, "fread " + f0,
                              "FSIZE " + f1, "fread " + f1, "FSIZE " + f0, "FSIZE " + f1,
                              "DEL " + f1, "DEL " + f0, "off"}));
        const QStringList saved = r.saved(QStringLiteral("01"));
        QCOMPARE(saved.size(), 3);
        // mid(17) drops the second line's date and time, e.g. "23-06-08,14:00:00" from
        // "...,+0700.000", leaving ",+0700.000" to append to the first part's line.
        QCOMPARE(saved[0], first[0] + second[0].mid(17));
        // Paired by measurement, not by position: the status line shifts nothing.
        QCOMPARE(saved[1], first[2] + second[1].mid(17));
        QCOMPARE(saved[2], first[3] + second[2].mid(17));
    }

    // The DEL of the first part is lost, so after run one the first part still holds two saved
    // lines while the second part is gone.
    void aFirstPartLeftBehindByAHalfDoneDeleteIsNotSavedTwiceNorRefusedForever() {
        Rig r;
        const QStringList first = lines(4, 1), second = lines(4, 2);
        r.add(1, 3, QStringLiteral("01"), first.mid(0, 2), second.mid(0, 2), true);
        const QString f0 = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        const QString f1 = LoggerFileNames::recentFile(QStringLiteral("01"), 1);
        r.files.lose = [&](const QString& entry) { return entry == "DEL 1 " + f0; };
        QCOMPARE(r.go().saved, QList<int>{1});
        QVERIFY(r.onLogger(1, QStringLiteral("01"), 0) && !r.onLogger(1, QStringLiteral("01"), 1));
        // The logger measures on: its first part still holds the two saved lines.
        r.files.cards[1].files[f0] = first;
        r.files.cards[1].files[f1] = second.mid(2);
        r.files.lose = nullptr;
        QCOMPARE(r.go().saved, QList<int>{1});
        QStringList expected;
        for (int i = 0; i < 4; ++i)
            expected << first[i] + second[i].mid(17);
        QCOMPARE(r.saved(QStringLiteral("01")), expected);
        QVERIFY(!r.onLogger(1, QStringLiteral("01"), 0));
    }

    void aPartLeftByAHalfDoneDeleteIsNeitherSavedTwiceNorPairedWrongNorBlocking_data() {
        QTest::addColumn<int>("leftPart");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("secondShort");
        QTest::newRow("first part left") << 0 << false << false;
        QTest::newRow("first part left, program restarted since") << 0 << true << false;
        QTest::newRow("second part left") << 1 << false << false;
        QTest::newRow("second part left, program restarted since") << 1 << true << false;
        QTest::newRow("first part left, newest second line not written yet") << 0 << true << true;
        QTest::newRow("second part left, newest second line not written yet") << 1 << true << true;
    }
    // With `restarted` the second run uses a new ScheduleRun, so no memory of the first run's
    // saves is available from the run object itself.
    void aPartLeftByAHalfDoneDeleteIsNeitherSavedTwiceNorPairedWrongNorBlocking() {
        QFETCH(int, leftPart);
        QFETCH(bool, restarted);
        QFETCH(bool, secondShort);
        Rig r;
        const QStringList first = lines(4, 1), second = lines(4, 2);
        const QString f0 = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        const QString f1 = LoggerFileNames::recentFile(QStringLiteral("01"), 1);
        r.add(1, 3, QStringLiteral("01"), first.mid(0, 2), second.mid(0, 2), true);
        QCOMPARE(r.go().saved, QList<int>{1});
        // The DEL of one part never ran (a DEL has no answer); the logger measured on.
        r.files.cards[1].files[f0] = leftPart == 0 ? first : first.mid(2);
        r.files.cards[1].files[f1] = leftPart == 1 ? second : second.mid(2);
        // Dropping the newest second-part line leaves the second part shorter than the first's new
        // lines.
        if (secondShort) r.files.cards[1].files[f1].removeLast();
        // The snapshot shows that a refused run leaves every file on the logger exactly as it was.
        const QMap<QString, QStringList> before = r.files.cards[1].files;
        ScheduleRun fresh(r.files);
        const ScheduleRun::Result result = r.go(restarted ? fresh : r.run);
        QStringList expected;
        for (int i = 0; i < (secondShort ? 2 : 4); ++i)
            expected << first[i] + second[i].mid(17);
        QCOMPARE(r.saved(QStringLiteral("01")), expected);
        QCOMPARE(r.saved(QStringLiteral("01"), 1), expected);
        if (secondShort) { // refused as any short second part: kept whole for the next run
            QCOMPARE(result.notSaved, QList<int>{1});
            QCOMPARE(r.files.cards[1].files, before);
        } else {
            QCOMPARE(result.saved, QList<int>{1});
            QVERIFY(!r.onLogger(1, QStringLiteral("01"), 0));
            QVERIFY(!r.onLogger(1, QStringLiteral("01"), 1));
        }
    }

    // In both rows the read is saved but the files stay; only the reason in visitFinished differs.
    void filesKeptBeforeTheDeleteAreExplainedByTheTrueReason_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("reason");
        QTest::newRow("measured while read") << true << "files kept: measured while read";
        QTest::newRow("size check unanswered")
            << false << "files kept: no answer to the size check";
    }
    void filesKeptBeforeTheDeleteAreExplainedByTheTrueReason() {
        QFETCH(bool, answered);
        QFETCH(QString, reason);
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        const QString f0 = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        int sizes = 0;
        // Returning true drops that command's answer; ++sizes == 2 hits the second FSIZE, the size
        // check before the DEL.
        r.files.lose = [&](const QString& entry) {
            return !answered && entry.startsWith(QStringLiteral("FSIZE")) && ++sizes == 2;
        };
        // A line added after fread makes the second FSIZE differ from the size that was read, so
        // the files are kept.
        r.files.afterCommand = [&](const QString& entry) {
            if (answered && entry.startsWith(QStringLiteral("fread")))
                r.files.cards[1].files[f0] << lines(3, 1)[2];
        };
        QString got;
        QObject::connect(&r.run, &ScheduleRun::visitFinished,
                         [&](const download::Visit& v) { got = v.reason; });
        QCOMPARE(r.go().saved, QList<int>{1});
        QCOMPARE(got, reason);
        QVERIFY(r.onLogger(1, QStringLiteral("01")));
    }

    void aFailedSaveDeletesNothingAndTheRunGoesOn() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        r.add(2, 4, QStringLiteral("02"), lines(2, 2));
        // A plain file takes the place of 01's save folder, so the save of 01 fails while 02 on
        // slot 4 is saved normally.
        QVERIFY(QDir(r.dir.path()).mkpath(QStringLiteral("data")));
        QFile wall(r.dir.filePath(QStringLiteral("data/01")));
        QVERIFY(wall.open(QIODevice::WriteOnly)); // the save folder of 01 is a file
        wall.close();
        QSignalSpy failures(&r.run, &ScheduleRun::failure);
        const ScheduleRun::Result result = r.go();
        QCOMPARE(result.saved, QList<int>{2});
        QCOMPARE(result.notSaved, QList<int>{1});
        QVERIFY(r.onLogger(1, QStringLiteral("01")));
        // After the failed save no DEL is sent for node 1, but its turn still ends with "off", and
        // one failure message starts with the device name and ID.
        QVERIFY(!r.files.logOf(1).join(QLatin1Char('\n')).contains(QStringLiteral("DEL")));
        QCOMPARE(r.saved(QStringLiteral("02")), lines(2, 2));
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0][0].toString().startsWith(QStringLiteral("LGX-01 [01] save: ")));
        QCOMPARE(r.files.logOf(1).last(), QStringLiteral("off"));
    }

    // A second part of two lines against a first of three is refused: nothing saved, both parts
    // kept.
    void aShortSecondPartSavesAndDeletesNothing() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(3, 1), lines(2, 2), true);
        QCOMPARE(r.go().notSaved, QList<int>{1});
        QVERIFY(r.saved(QStringLiteral("01")).isEmpty());
        QVERIFY(r.onLogger(1, QStringLiteral("01"), 0) && r.onLogger(1, QStringLiteral("01"), 1));
    }

    void aReadShortOfItsBytesSavesAndDeletesNothing_data() {
        QTest::addColumn<bool>("countedOk");
        QTest::newRow("link cut mid-read") << false;
        // The count reached the size only because dropped noise lines were counted too.
        QTest::newRow("count reached with lines missing") << true;
    }
    // Node 1's read is cut to 3 of its 5 lines; in the second row ok is still true, so the run
    // refuses the read even when the flag claims success.
    void aReadShortOfItsBytesSavesAndDeletesNothing() {
        QFETCH(bool, countedOk);
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(5, 1));
        r.add(2, 4, QStringLiteral("02"), lines(2, 2));
        r.files.shapeRead = [countedOk](int node, const QString&, Read read) {
            if (node == 1) {
                read.lines = read.lines.mid(0, 3);
                read.ok = countedOk;
            }
            return read;
        };
        QCOMPARE(r.go().saved, QList<int>{2});
        QVERIFY(r.saved(QStringLiteral("01")).isEmpty());
        QVERIFY(r.onLogger(1, QStringLiteral("01")));
        // The next run gets the whole file.
        r.files.shapeRead = nullptr;
        QCOMPARE(r.go().saved, QList<int>{1});
        QCOMPARE(r.saved(QStringLiteral("01")), lines(5, 1));
    }

    // Node 3 loses its link only after its second "off", its last command, so its save stands;
    // node 4 loses its link when paneData fires, which the test expects before 04's save.
    void aLoggerDisconnectingAfterItsTurnLeavesTheOthersSaved() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1)); // pass 1 with 03, on slot 3
        r.add(2, 3, QStringLiteral("02"), lines(2, 2)); // pass 2, slot 3
        r.add(3, 5, QStringLiteral("03"), lines(2, 3)); // pass 1, slot 5
        r.add(4, 6, QStringLiteral("04"), lines(2, 4)); // pass 1, slot 6: drops before its save
        int offs = 0;
        r.files.afterCommand = [&](const QString& entry) {
            if (entry == QStringLiteral("off 3") && ++offs == 2) // its last command
                r.files.cards[3].connected = false;
        };
        connect(&r.run, &ScheduleRun::paneData, this, [&r] { r.files.cards[4].connected = false; });
        const ScheduleRun::Result result = r.go();
        // Node 2 on slot 3 is served in a second pass, and that pass must not append the lines of
        // 01 or 03 a second time.
        QCOMPARE(result.saved, (QList<int>{1, 2, 3}));
        QCOMPARE(result.notSaved, QList<int>{4});
        QVERIFY(r.onLogger(4, QStringLiteral("04")));
        QVERIFY(!r.onLogger(2, QStringLiteral("02")));
        QCOMPARE(r.saved(QStringLiteral("02")), lines(2, 2));
        // Each logger is saved once: the pass of 02 does not save 01 or 03 again.
        QCOMPARE(r.saved(QStringLiteral("01")), lines(2, 1));
        QCOMPARE(r.saved(QStringLiteral("03")), lines(2, 3));
    }

    // The stop is raised right after node 2's fread: that read completes and is saved with node
    // 1's, no DEL follows, and node 3, waiting for a second pass on slot 3, is never contacted.
    void aStopEndsTheRunKeepsWhatWasReadAndDeletesNothingMore() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        r.add(2, 4, QStringLiteral("02"), lines(2, 2));
        r.add(3, 3, QStringLiteral("03"), lines(2, 3)); // would need a second pass
        r.files.afterCommand = [&r](const QString& entry) {
            if (entry.startsWith(QStringLiteral("fread 2"))) r.files.stop = true;
        };
        const ScheduleRun::Result result = r.go();
        QVERIFY(result.stopped);
        // 02's read was the stop's last command: it completed, so it is saved; nothing is deleted.
        QCOMPARE(result.saved, (QList<int>{1, 2}));
        QCOMPARE(r.files.log.last(),
                 QStringLiteral("fread 2 ") + LoggerFileNames::recentFile(QStringLiteral("02"), 0));
        QVERIFY(r.onLogger(1, QStringLiteral("01")) && r.onLogger(2, QStringLiteral("02")));
        QVERIFY(r.files.logOf(3).isEmpty());
    }

    // The line added during fread is not saved now and the file keeps all three lines for the next
    // run.
    void aLineMeasuredDuringTheReadKeepsTheFilesForTheNextRun() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        const QString f0 = LoggerFileNames::recentFile(QStringLiteral("01"), 0);
        r.files.afterCommand = [&](const QString& entry) {
            if (entry.startsWith(QStringLiteral("fread")))
                r.files.cards[1].files[f0] << lines(3, 1)[2];
        };
        QCOMPARE(r.go().saved, QList<int>{1});
        QCOMPARE(r.saved(QStringLiteral("01")), lines(2, 1));
        QCOMPARE(r.files.cards[1].files[f0], lines(3, 1));
    }

    // An empty recent file counts as not saved, yet raises no failure and creates no data file.
    void anEmptyRecentFileIsNeitherSavedNorDeletedNorAFailure() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), {});
        QSignalSpy failures(&r.run, &ScheduleRun::failure);
        QCOMPARE(r.go().notSaved, QList<int>{1});
        QVERIFY(r.onLogger(1, QStringLiteral("01")));
        QCOMPARE(failures.size(), 0);
        QVERIFY(!QFile::exists(r.dir.filePath(QStringLiteral("data/01/CR010.TXT"))));
    }

    // The link drops after the clock command and comes back on treeRedraw; the download still runs
    // and saves, and the first nodeIcon emission carries 1 and 1.
    void aFailedClockStillDownloads() {
        Rig r;
        r.add(1, 3, QStringLiteral("01"), lines(2, 1));
        r.files.afterCommand = [&r](const QString& entry) {
            if (entry == QStringLiteral("clock 1")) r.files.cards[1].connected = false;
        };
        // The link comes back right after the clock failed: the run goes on with the download.
        QSignalSpy icons(&r.run, &ScheduleRun::nodeIcon);
        connect(&r.run, &ScheduleRun::treeRedraw, this,
                [&r] { r.files.cards[1].connected = true; });
        QCOMPARE(r.go().saved, QList<int>{1});
        QCOMPARE(icons[0], (QList<QVariant>{1, 1}));
    }
};

QTEST_GUILESS_MAIN(tst_ScheduleRun)
#include "tst_schedulerun.moc"
