// A scheduled run over the real command exchange: the logger server on loopback, simulated loggers
// dialled in, the run driven through LinkLoggerFiles and ServerScheduleHost (waits scaled x0.05).
// What each logger was sent is read from its own command log.
#include "download/LinkLoggerFiles.h"
#include "download/LoggerFileNames.h"
#include "download/ScheduleRun.h"
#include "download/ServerScheduleHost.h"
#include "logger/FileCommands.h"
#include "sim/CardLayout.h"
#include "support/ServerRig.h"
#include "support/SimulatedLogger.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace lgx;
using download::LoggerFileNames;
using download::ScheduleNode;
using download::ScheduleRules;
using download::ScheduleRun;

namespace {

// Builds count distinct data lines: the minute is i % 60 with two digits and the value is seed *
// 1000 + i padded to five digits. For example, seed 2 and i 3 give
// "23-06-08,14:03:00,+02003.000,+0001.250". Each logger therefore gets values that can't be
// mistaken for another's.
QStringList dataLines(int count, int seed) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("23-06-08,14:%1:00,+%2.000,+0001.250")
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(seed * 1000 + i, 5, 10, QLatin1Char('0'));
    return out;
}

// Reads the saved file as Latin-1 and splits it on CR LF. It then drops the last piece, which is
// the empty text after the final line end. A file that can't be opened gives an empty list, and
// the tests use that to show that nothing was saved.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    out.removeLast();
    return out;
}

// A simulated logger plus every line its modem received, in order. The tests compare that record
// with the expected command turn, and card() reaches the simulated card so a test can seed files
// and later check whether they were deleted.
struct Logger {
    explicit Logger(const QString& logId) : id(logId), sim(logId) {}
    QString id;
    test::SimulatedLogger sim;
    QStringList sent;
    sim::LoggerFileSystem& card() { return sim.session.device().files(); }
};

// One server rig with loggers dialled into it. The members are built in declaration order, so rig
// exists before commands, commands before files, and files before run; each of them is handed the
// one before.
struct Scene {
    static constexpr double kScale = 0.05;
    Scene() : rig(16, kScale) {}

    // Node `node` on `slot`, scheduled every 30 min at minute 5, saving into the temporary folder.
    Logger& add(int node, int slot, const QString& id, bool sensorNoCheck = false) {
        // The node is registered on its slot first, and then its schedule and save settings are
        // written into the same DeviceInfo entry.
        rig.addLogger(node, slot, id);
        config::Setup& s = rig.state.nodes.DeviceInfo[node];
        s.ScheduleSet.SchDown = true;
        s.ScheduleSet.intervalMin = 30;
        s.ScheduleSet.DelayMin = 5;
        s.ScheduleSet.SensorNoCheck = sensorNoCheck;
        s.SaveFileSet.SavePath = dir.filePath(QStringLiteral("data\\") + id);
        // FileName1 and FileName2 carry the "D" and "B" prefixes that saved() looks for.
        s.SaveFileSet.FileName1 = QStringLiteral("D") + id;
        s.SaveFileSet.FileName2 = QStringLiteral("B") + id;
        // Each Logger lives on the heap, so the raw pointer captured by the lambda and the
        // returned reference stay valid when the vector grows.
        auto logger = std::make_unique<Logger>(id);
        // The logger's own waits are scaled by the same factor as the server's, so both sides keep
        // pace.
        logger->sim.session.script().setTimeScale(kScale);
        sim::CardLayout{}.install(logger->card(), id);
        Logger* raw = logger.get();
        QObject::connect(&raw->sim.modem, &sim::ModemLink::lineReceived,
                         [raw](const QString& line) { raw->sent << line; });
        loggers.push_back(std::move(logger));
        // loggerSlots runs parallel to loggers: entry i is the slot that dial(i) connects to.
        loggerSlots.push_back(slot);
        return *raw;
    }
    // Starts the server and then dials every logger in the order they were added, stopping at the
    // first one that fails.
    bool start() {
        if (!rig.start()) return false;
        for (size_t i = 0; i < loggers.size(); ++i)
            if (!dial(i)) return false;
        return true;
    }
    // Takes the slot's connect count before dialling and succeeds only when it has risen by
    // exactly one within 3000 ms. Because the baseline is taken fresh each time, a redial after a
    // cut link is measured against the new count.
    bool dial(size_t i) {
        const int slot = loggerSlots[i];
        const int before = rig.state.clients.Client_Connect_Cnt[slot];
        return loggers[i]->sim.dial(rig.port(slot)) &&
               QTest::qWaitFor(
                   [&] { return rig.state.clients.Client_Connect_Cnt[slot] == before + 1; }, 3000);
    }
    ScheduleRun::Result go() {
        const std::vector<ScheduleNode> nodes = host.nodes();
        // Picks the nodes due at 2023-06-08 10:05. With intervalMin 30 and DelayMin 5, minute 5 of
        // the hour is a due time, so every node set up by add() is chosen.
        const auto due = ScheduleRules::dueAt(nodes, QDateTime(QDate(2023, 6, 8), QTime(10, 5)));
        return run.ScheduleExcute(due, nodes);
    }
    QStringList saved(const QString& id, const QString& prefix = QStringLiteral("D")) const {
        return fileLines(dir.filePath(QStringLiteral("data/%1/%2%1.TXT").arg(id, prefix)));
    }

    QTemporaryDir dir;
    test::ServerRig rig;
    logger::FileCommands commands{rig.state};
    download::LinkLoggerFiles files{rig.state, commands};
    // The host is given the loopback address and the rig's logger ports through lambdas; the
    // this-capture reads rig, which is declared and built before host.
    download::ServerScheduleHost host{rig.state, rig.server,
                                      [] { return QStringLiteral("127.0.0.1"); },
                                      [this] { return rig.loggerPorts(); }};
    ScheduleRun run{files};
    std::vector<std::unique_ptr<Logger>> loggers;
    std::vector<int> loggerSlots;
};

// The lines of one logger's whole turn over one recent-data file.
QStringList turnOf(const QString& id) {
    // One turn over file 0 sends FSIZE twice: once before the read and once more just before the
    // DEL.
    const QString f = LoggerFileNames::recentFile(id, 0);
    return {QStringLiteral("#M%1 T C").arg(id),
            QStringLiteral("#M%1 T O").arg(id),
            QStringLiteral("dir"),
            QStringLiteral("FSIZE ") + f,
            QStringLiteral("fread ") + f,
            QStringLiteral("FSIZE ") + f,
            QStringLiteral("DEL ") + f,
            QStringLiteral("#M%1 T C").arg(id)};
}

// The sent lines without the clock line and the "CD \" before a delete.
QStringList withoutClockAndRoot(const QStringList& sent) {
    // Strips the clock line (any line starting "#T") and the exact line "CD \", so the rest can be
    // compared in full, in order, with turnOf().
    QStringList out;
    for (const QString& line : sent)
        if (!line.startsWith(QLatin1String("#T")) && line != QLatin1String("CD \\")) out << line;
    return out;
}

} // namespace

class tst_LinkSchedule : public QObject {
    Q_OBJECT
private slots:
    // Two loggers on slots 3 and 4 with 40 and 25 lines: both nodes must be saved, each recent
    // file must be gone from its card, and each logger must have received exactly its own turn.
    void twoLoggersOnTwoPortsAreEachReadSavedAndThenDeleted() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        Logger& b = s.add(2, 4, QStringLiteral("02"));
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), dataLines(40, 1));
        b.card().writeFile(LoggerFileNames::recentFile(b.id, 0), dataLines(25, 2));
        QVERIFY(s.start());

        const ScheduleRun::Result result = s.go();

        QCOMPARE(result.saved, (QList<int>{1, 2}));
        QCOMPARE(s.saved(a.id), dataLines(40, 1));
        // Logger 01's second save file, with the "B" prefix, must hold the same 40 lines as its
        // "D" file.
        QCOMPARE(s.saved(a.id, QStringLiteral("B")), dataLines(40, 1));
        QCOMPARE(s.saved(b.id), dataLines(25, 2));
        QVERIFY(!a.card().isFile(LoggerFileNames::recentFile(a.id, 0)));
        QVERIFY(!b.card().isFile(LoggerFileNames::recentFile(b.id, 0)));
        // The clock line must be the very first line logger 01 receives, ahead of the rest of the
        // turn.
        QVERIFY(a.sent.first().startsWith(QLatin1String("#T01 W ")));
        QCOMPARE(withoutClockAndRoot(a.sent), turnOf(a.id));
        QCOMPARE(withoutClockAndRoot(b.sent), turnOf(b.id));
    }

    void twoLoggersSharingAPortAreServedInTwoPasses() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        s.rig.addLogger(2, 3, QStringLiteral("02")); // the same port, not dialled in here
        config::Setup& second = s.rig.state.nodes.DeviceInfo[2];
        // Node 2 copies node 1's schedule, so both are due at 10:05 on the same slot.
        second.ScheduleSet = s.rig.state.nodes.DeviceInfo[1].ScheduleSet;
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), dataLines(10, 1));
        QVERIFY(s.start());

        QSignalSpy phases(&s.run, &ScheduleRun::phaseStarted);
        const ScheduleRun::Result result = s.go();

        QCOMPARE(result.saved, QList<int>{1});
        QVERIFY(result.notSaved.contains(2));
        // Compares the first argument of the last phaseStarted signal with that of the first; a
        // larger later value shows that the run went round again for the node sharing the port.
        QVERIFY(phases.last().at(0).toInt() > phases.first().at(0).toInt()); // a second pass
        QCOMPARE(s.saved(a.id), dataLines(10, 1));
    }

    // With SensorNoCheck set, the run reads two parts of the recent file. Here part 0 has six data
    // lines plus a status line inserted at index 2, and part 1 has six lines.
    void aSensorNoCheckLoggerGivesTwoSizesTwoReadsAndMergedLines() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"), true);
        QStringList first = dataLines(6, 1);
        first.insert(2, QStringLiteral("23-06-08,14:02:30,SD card status"));
        QStringList second;
        for (int i = 0; i < 6; ++i)
            second << QStringLiteral("23-06-08,14:0%1:00,+0200.%1").arg(i);
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), first);
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 1), second);
        QVERIFY(s.start());

        const ScheduleRun::Result result = s.go();
        QCOMPARE(result.saved, QList<int>{1});

        // The status line of the first part is left out before the parts are paired.
        const QStringList saved = s.saved(a.id);
        // The status line is dropped, leaving six pairs, so exactly six merged lines are saved.
        QCOMPARE(saved.size(), 6);
        QCOMPARE(saved.first(), dataLines(1, 1).first() + second.first().mid(17));
        QCOMPARE(saved.last(), dataLines(6, 1).last() + second.last().mid(17));
        for (int part = 0; part < 2; ++part) {
            const QString f = LoggerFileNames::recentFile(a.id, part);
            QVERIFY(a.sent.contains(QStringLiteral("fread ") + f));
            // At least one FSIZE is required rather than an exact count, because a size may be
            // asked for more than once per part.
            QVERIFY(a.sent.count(QStringLiteral("FSIZE ") + f) >= 1);
            QVERIFY(!a.card().isFile(f));
        }
    }

    void aFileIsSavedToItsLastLineWithOrWithoutALineEndAfterIt_data() {
        QTest::addColumn<bool>("lastLineOpen");
        QTest::newRow("last line ends with CR LF") << false;
        QTest::newRow("last line without CR LF") << true;
    }
    void aFileIsSavedToItsLastLineWithOrWithoutALineEndAfterIt() {
        QFETCH(bool, lastLineOpen);
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        const QString f = LoggerFileNames::recentFile(a.id, 0);
        a.card().writeFile(f, dataLines(12, 1));
        if (lastLineOpen) {
            // The announced size is cut by 2 bytes, the final CR LF, and fread is told to leave
            // the last line open. All 12 lines must still be saved.
            a.card().setAnnouncedSize(f, a.card().size(f) - 2);
            sim::Behaviour open;
            open.lastLineOpen = true;
            a.sim.session.script().setFor(QStringLiteral("fread"), open);
        }
        QVERIFY(s.start());

        QCOMPARE(s.go().saved, QList<int>{1});

        QCOMPARE(s.saved(a.id), dataLines(12, 1));
        QVERIFY(!a.card().isFile(f));
        // The turn went on as usual: the size check before the delete and the terminal switch.
        QCOMPARE(withoutClockAndRoot(a.sent), turnOf(a.id));
    }

    // The link drops after 20 of 60 lines. Nothing may be saved or deleted, and after the
    // behaviour is reset and the logger redials, a second run saves all 60 lines.
    void aLinkCutMidReadDeletesNothingAndTheNextRunGetsIt() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        const QString f = LoggerFileNames::recentFile(a.id, 0);
        a.card().writeFile(f, dataLines(60, 1));
        QVERIFY(s.start());
        sim::Behaviour cut;
        cut.dropAfterLines = 20;
        a.sim.session.script().setFor(QStringLiteral("fread"), cut);

        QVERIFY(s.go().saved.isEmpty());
        QVERIFY(a.card().isFile(f));
        QVERIFY(s.saved(a.id).isEmpty()); // nothing half-written
        QVERIFY(!a.sent.contains(QStringLiteral("DEL ") + f));

        a.sim.session.script().setFor(QStringLiteral("fread"), sim::Behaviour{});
        // The cut ended the connection, so logger 0 must dial in again before the second run can
        // reach it.
        QVERIFY(s.dial(0));
        QCOMPARE(s.go().saved, QList<int>{1});
        QCOMPARE(s.saved(a.id), dataLines(60, 1));
    }

    void anUnwritableSaveFolderKeepsTheDataOnTheLoggerAndTheRunGoesOn() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        Logger& b = s.add(2, 4, QStringLiteral("02"));
        // Opening a QFile for writing creates a file named "data", so node 1's folder data\01
        // can't be made there; node 2 saves under "ok" instead.
        QFile blocker(s.dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        s.rig.state.nodes.DeviceInfo[2].SaveFileSet.SavePath = s.dir.filePath(QStringLiteral("ok"));
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), dataLines(5, 1));
        b.card().writeFile(LoggerFileNames::recentFile(b.id, 0), dataLines(5, 2));
        QVERIFY(s.start());
        QSignalSpy failures(&s.run, &ScheduleRun::failure);

        // Only node 2 is saved. Node 1's data stays on its card, and the run reports at least one
        // failure while still going on to the next logger.
        QCOMPARE(s.go().saved, QList<int>{2});

        QVERIFY(a.card().isFile(LoggerFileNames::recentFile(a.id, 0)));
        QVERIFY(!b.card().isFile(LoggerFileNames::recentFile(b.id, 0)));
        QVERIFY(!failures.isEmpty());
    }

    void aLoggerDisconnectingAfterItsTurnLeavesTheOthersSaved() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"));
        Logger& b = s.add(2, 4, QStringLiteral("02"));
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), dataLines(5, 1));
        b.card().writeFile(LoggerFileNames::recentFile(b.id, 0), dataLines(5, 2));
        QVERIFY(s.start());
        // Logger 01 hangs up as soon as its last read is answered.
        QObject::connect(&s.run, &ScheduleRun::phaseStarted, &s.run, [&](int, int phase) {
            if (phase == 9) a.sim.drop();
        });
        // Lets pending events run before go() starts.
        QTest::qWait(0);

        const ScheduleRun::Result result = s.go();

        QVERIFY(result.saved.contains(2));
        QCOMPARE(s.saved(b.id), dataLines(5, 2));
        QVERIFY(!b.card().isFile(LoggerFileNames::recentFile(b.id, 0)));
        QVERIFY(a.card().isFile(LoggerFileNames::recentFile(a.id, 0))); // not deleted unsaved
    }

    // The first part has 6 lines but the second only 4, so the parts can't be paired. Nothing is
    // saved, and both files stay on the card.
    void aShortSecondPartDeletesNothing() {
        Scene s;
        Logger& a = s.add(1, 3, QStringLiteral("01"), true);
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 0), dataLines(6, 1));
        a.card().writeFile(LoggerFileNames::recentFile(a.id, 1), dataLines(4, 2));
        QVERIFY(s.start());

        QVERIFY(s.go().saved.isEmpty());

        QVERIFY(s.saved(a.id).isEmpty());
        QVERIFY(a.card().isFile(LoggerFileNames::recentFile(a.id, 0)));
        QVERIFY(a.card().isFile(LoggerFileNames::recentFile(a.id, 1)));
    }

    // Node 1 must be listed on slot 3 and connected. After ServerClose the server is stopped and
    // slot 3 is no longer connected. A host whose address lambda returns an empty QString must
    // refuse to restart with NoAddress, while the original host restarts with Started.
    void theHostListsTheNodesWithTheirSlotsAndRestartsOnlyWithAnAddress() {
        Scene s;
        s.add(1, 3, QStringLiteral("01"));
        QVERIFY(s.start());
        const std::vector<ScheduleNode> nodes = s.host.nodes();
        const auto it = std::find_if(nodes.begin(), nodes.end(),
                                     [](const ScheduleNode& n) { return n.index == 1; });
        QVERIFY(it != nodes.end());
        QCOMPARE(it->slot, 3);
        QVERIFY(it->connected);
        s.host.ServerClose();
        QVERIFY(!s.host.serverRunning());
        QVERIFY(!s.rig.state.slotConnected(3));
        download::ServerScheduleHost noAddress{s.rig.state, s.rig.server, [] { return QString(); },
                                               [&] { return s.rig.loggerPorts(); }};
        QCOMPARE(noAddress.restartServer(), download::ScheduleHost::Restart::NoAddress);
        QCOMPARE(s.host.restartServer(), download::ScheduleHost::Restart::Started);
        QVERIFY(s.host.serverRunning());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_LinkSchedule)
#include "tst_linkschedule.moc"
