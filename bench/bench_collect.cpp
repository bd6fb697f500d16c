// The collector's schedule and journal over a fleet of 254 simulated loggers, every one due every
// minute, for one simulated day (clock injected). The loggers are simulator sessions answering in
// memory (a command takes 20 ms of the injected clock), so a day runs in minutes; the TCP path has
// its own benches (bench_fleet, bench_fread). Prints lines measured / saved / lost, journal rows,
// wall time per visit with and without the journal (ratio), peak memory, and the CPU the idle
// schedule timer costs against a bare event loop.
// Usage: bench_collect [simulated minutes, default 1440] [loggers, default 254]
#include "common/ProgramFolder.h"
#include "common/TimeSource.h"
#include "download/Schedule.h"
#include "journal/CollectionJournal.h"
#include "sim/CardLayout.h"
#include "sim/LoggerSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>

using namespace lgx;
using download::LoggerFiles;
using download::ScheduleHost;
using download::ScheduleNode;

namespace {

// This simulated clock is shared by TimeSource, each session's host clock and `ask`. Each command
// that `ask` sends moves it 20 ms forward.
QDateTime g_now;

// Each LoggerFiles call becomes a text command to the in-memory session for that node number.
// `loggers.at` throws on a node that was never added.
struct SessionFiles : LoggerFiles {
    std::map<int, std::unique_ptr<sim::LoggerSession>> loggers;
    QStringList ask(int node, const QString& line) {
        g_now = g_now.addMSecs(20);
        return loggers.at(node)->receive(line).lines;
    }
    QString id(int node) { return loggers.at(node)->device().id(); }
    bool connected(int) override { return true; }
    bool stopRequested() override { return false; }
    void routeNowhere() override {}
    // This sends "#T<id> W yy MM dd hh mm" with the current simulated time. It counts as success
    // if the session returns any line at all.
    bool setClock(int node) override {
        return !ask(node, QStringLiteral("#T") + id(node) + QStringLiteral(" W ") +
                              g_now.toString(QStringLiteral("yy MM dd hh mm")))
                    .isEmpty();
    }
    bool terminalOff(int node) override {
        return !ask(node, QStringLiteral("#M") + id(node) + QStringLiteral(" T C")).isEmpty();
    }
    bool terminalOn(int node) override {
        return !ask(node, QStringLiteral("#M") + id(node) + QStringLiteral(" T O")).isEmpty();
    }
    bool dir(int node) override { return !ask(node, QStringLiteral("dir")).isEmpty(); }
    // Only the first reply line is examined, for a bracketed number at its end: a reply ending
    // "[1234]" gives 1234. No reply, or no match, gives nullopt.
    std::optional<qint64> fsize(int node, const QString& name) override {
        static const QRegularExpression size(QStringLiteral("\\[(\\d+)\\]$"));
        const auto m = size.match(ask(node, QStringLiteral("FSIZE ") + name).value(0));
        return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
    }
    // The offset and count arguments are ignored. The whole file comes back from one command, and
    // `ok` is always set.
    Read fread(int node, const QString& name, qint64, int) override {
        Read read;
        read.lines = ask(node, QStringLiteral("fread ") + name);
        read.ok = true;
        return read;
    }
    // The reply to DEL is ignored, and deletion always reports success.
    bool deleteFile(int node, const QString& name) override {
        ask(node, QStringLiteral("DEL ") + name);
        return true;
    }
};

// `nodes()` returns a copy of `tree` each time it is called. Edits to `tree` therefore reach the
// schedule on its next call, which is how the idle phase makes every logger not due.
struct Host : ScheduleHost {
    std::vector<ScheduleNode> tree;
    bool serverRunning() override { return true; }
    void ServerClose() override {}
    Restart restartServer() override { return Restart::Started; }
    void startServer() override {}
    std::vector<ScheduleNode> nodes() override { return tree; }
    void clearStopFlags() override {}
    void requestWaitStop() override {}
};

struct Fleet {
    QTemporaryDir dir;
    SessionFiles files;
    Host host;
    // `count()` takes data-file lines from index 14 (20 − 6) onward as the lines measured, leaving
    // out the first 14 lines the card is installed with.
    static constexpr int kDataLines = 20, kRecent = 6;

    explicit Fleet(int count) {
        for (int k = 1; k <= count; ++k) {
            // Ids are two uppercase hex digits: 1 gives "01", 10 gives "0A", and 254 gives "FE". A
            // count above 255 would give three digits.
            const QString id = QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0')).toUpper();
            auto session = std::make_unique<sim::LoggerSession>(id);
            // Every session's device clock reads `g_now`, so the loggers and the schedule share
            // one time.
            session->device().clock().setHostClock([] { return g_now; });
            sim::CardLayout card;
            card.dataLines = kDataLines;
            card.recentLines = kRecent;
            card.channels = 4;
            card.intervalSeconds = 60;
            // The card's last time is set from the current simulated time. Measurement then starts
            // from it, every 60 s on 4 channels.
            card.lastTime = card.newest(g_now);
            card.install(session->device().files(), id);
            session->device().measurement().start(60, card.lastTime, card.channels, kDataLines);
            files.loggers[k] = std::move(session);
            config::Setup s;
            s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
            s.DeviceSet.LogID = id;
            // CallCMD is distinct for each logger: logger 5 gets "20005".
            s.ModemSet.CallCMD = QString::number(20000 + k);
            s.ScheduleSet.SchDown = true;
            // SchDown together with intervalMin = 1 makes every logger due every simulated minute.
            s.ScheduleSet.intervalMin = 1;
            // Each logger saves into its own subfolder of the temporary folder, named by its id.
            // `count()` reads DATA.TXT from there.
            s.SaveFileSet.SavePath = dir.filePath(id);
            s.SaveFileSet.FileName1 = QStringLiteral("DATA");
            s.SaveFileSet.FileName2 = QStringLiteral("BACKUP");
            host.tree.push_back(ScheduleNode::of(k, s, k, true));
        }
    }

    // Simulated minutes of schedule; returns the visits made.
    int run(download::Schedule& schedule, int minutes) {
        int visits = 0;
        // `visits` counts loggerFinished signals. The `disconnect()` after the loop removes every
        // connection from the run object, including any made outside this method.
        QObject::connect(&schedule.run(), &download::ScheduleRun::loggerFinished,
                         [&visits](int, bool) { ++visits; });
        const QDateTime start = g_now;
        for (int m = 1; m <= minutes; ++m) {
            // `qMax` keeps the clock from moving backward. Commands have already advanced `g_now`
            // by 20 ms each, so if a minute's visits ran past start + 60·m, the next tick happens
            // at that later time. For example, `g_now` already at start + 130 s stays there for m
            // = 2.
            g_now = qMax(g_now, start.addSecs(60 * m));
            // The timer slot is called directly, once per simulated minute, with no QTimer
            // involved.
            schedule.tmrScheduleMasterTimer();
        }
        schedule.run().disconnect();
        return visits;
    }

    struct Count {
        qint64 measured = 0, saved = 0, lost = 0;
    };
    // Each logger's measurement is caught up to the current time. A measured line counts as lost
    // only if it is neither in the saved DATA.TXT nor still in the logger's recent file.
    Count count() {
        Count c;
        for (auto& [k, session] : files.loggers) {
            const QString id = session->device().id();
            auto& card = session->device().files();
            // The card's current folder is set to the root before the files are read by their
            // layout names.
            card.changeFolder(QStringLiteral("\\"));
            session->device().measurement().catchUp(card, id, g_now);
            const QStringList measured = card.read(sim::CardLayout::dataFile(id, 0))
                                             .value_or(QStringList{})
                                             .mid(kDataLines - kRecent);
            const QStringList left =
                card.read(sim::CardLayout::recentFile(id, 0)).value_or(QStringList{});
            QFile f(dir.filePath(id + QStringLiteral("/DATA.TXT")));
            QStringList saved;
            if (f.open(QIODevice::ReadOnly))
                saved = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
            const QSet<QString> kept(saved.begin(), saved.end()),
                onLogger(left.begin(), left.end());
            for (const QString& line : measured)
                c.lost += kept.contains(line) || onLogger.contains(line) ? 0 : 1;
            c.measured += measured.size();
            // `kept` is a set, so a line saved twice counts once.
            c.saved += kept.size() - (kept.contains(QString()) ? 1 : 0);
        }
        return c;
    }
};

// This is user plus system CPU time of the whole process in seconds: 2 s and 300,000 µs give 2.3.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// `btnScheduleStartClick` is called once before the loop and once after it. The event loop runs
// for `ms` of real time, quit by a single-shot timer.
double idleCpu(int ms, download::Schedule* schedule) {
    if (schedule) schedule->btnScheduleStartClick();
    const double before = cpuSeconds();
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    if (schedule) schedule->btnScheduleStartClick();
    return cpuSeconds() - before;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // `atoi` turns a non-numeric argument into 0.
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 1440;
    const int loggers = argc > 2 ? std::atoi(argv[2]) : 254;
    g_now = QDateTime(QDate(2023, 6, 8), QTime(0, 0, 30));
    common::TimeSource::setClock([] { return g_now; });

    // Baseline: one simulated hour of the same fleet without a journal.
    double baselineMsPerVisit = 0;
    {
        // The baseline fleet runs at most 60 minutes, with no journal and no folder override.
        // `qMax(1, visits)` avoids dividing by zero when no visit happens.
        Fleet fleet(loggers);
        download::Schedule schedule(fleet.host, fleet.files);
        QElapsedTimer t;
        t.start();
        const int visits = fleet.run(schedule, qMin(60, minutes));
        baselineMsPerVisit = double(t.elapsed()) / qMax(1, visits);
    }

    // The measured run starts a day later with a fresh fleet, so no state carries over from the
    // baseline.
    g_now = QDateTime(QDate(2023, 6, 9), QTime(0, 0, 30));
    Fleet fleet(loggers);
    // The program folder is redirected to the fleet's temporary folder before the journal is
    // constructed and opened.
    common::ProgramFolder::setOverride(fleet.dir.path());
    journal::CollectionJournal journal({});
    journal.open();
    download::Schedule schedule(fleet.host, fleet.files);
    // Each finished visit is passed to the journal's `record`.
    QObject::connect(&schedule.run(), &download::ScheduleRun::visitFinished, &journal,
                     &journal::CollectionJournal::record);
    QElapsedTimer t;
    t.start();
    const int visits = fleet.run(schedule, minutes);
    const double wall = double(t.elapsed());
    const Fleet::Count c = fleet.count();
    int rows = 0;
    {
        // The query runs on the journal's own named connection. If it fails, `rows` stays 0.
        QSqlQuery q(QSqlDatabase::database(journal.connectionName()));
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM visits")) && q.next())
            rows = q.value(0).toInt();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);

    std::printf("collector: %d loggers due every minute, %d simulated minutes\n", loggers, minutes);
    std::printf("visits %d, journal rows %d (pending %d)\n", visits, rows, journal.pendingCount());
    std::printf("lines measured %lld, saved %lld, lost %lld\n", c.measured, c.saved, c.lost);
    std::printf("wall %.1f s, %.3f ms per visit with journal vs %.3f ms without (ratio %.2f)\n",
                wall / 1000, wall / qMax(1, visits), baselineMsPerVisit,
                (wall / qMax(1, visits)) / qMax(1e-9, baselineMsPerVisit));
    // `ru_maxrss` is in kilobytes on Linux, so dividing by 1024 gives MB.
    std::printf("peak memory (max RSS) %.1f MB\n", double(u.ru_maxrss) / 1024.0);

    // Idle between runs: the schedule's 1 s timer with nothing due, against a bare event loop.
    common::TimeSource::setClock({});
    for (auto& n : fleet.host.tree)
        n.setup.ScheduleSet.intervalMin = 0; // never due
    // The bare loop is measured first, then the schedule, each for 5 s.
    const double bare = idleCpu(5000, nullptr);
    const double idle = idleCpu(5000, &schedule);
    std::printf("idle CPU over 5 s: schedule on %.1f ms, bare event loop %.1f ms (ratio %.2f)\n",
                idle * 1000, bare * 1000, idle / qMax(1e-6, bare));
    // The exit code is 1 if any measured line was lost.
    return c.lost == 0 ? 0 : 1;
}
