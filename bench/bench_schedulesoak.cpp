// Nothing lost under faults: the schedule over many simulated hours (clock injected) across 10
// simulated loggers that keep measuring, with random faults: links cut as a command goes out and
// right after the logger ran one, reads cut short, E62 noise in a line, loggers falling silent,
// redials (a cut link comes back at a later minute; the hourly close drops them all), a PC data
// file on a full disk for a while, and now and then an operator's "마지막 다운" or "전데이터다운".
// Prints lines measured, saved on the PC, still on the loggers, lost (target 0), saved lines that
// no logger measured (halves of two measurements paired; target 0), and the duplicated lines by
// cause, and the age of the oldest line each logger still holds (a stalled logger keeps old ones).
// Exit status 1 when a line was lost or wrong or a logger stalled. The loggers are simulator
// sessions answering in memory (tests/support/SessionLoggers, as the schedule soak test), so days
// run in seconds. Usage: bench_schedulesoak [simulated hours, default 48] [seed, default 7]
#include "common/TimeSource.h"
#include "download/DataFiles.h"
#include "download/Schedule.h"
#include "support/SessionLoggers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace lgx;
using download::ScheduleNode;
using download::Visit;

namespace {

struct Plan {
    int node, slot, interval, delay;
    bool twoParts;
};
// Loggers 8 and 9 share a port; 3, 6 and 9 store two parts.
constexpr Plan kPlan[] = {{1, 1, 1, 0, false},    {2, 2, 2, 1, false},  {3, 3, 5, 0, true},
                          {4, 4, 10, 3, false},   {5, 5, 15, 7, false}, {6, 6, 30, 5, true},
                          {7, 7, 60, 10, false},  {8, 8, 5, 2, false},  {9, 8, 10, 4, true},
                          {10, 9, 120, 20, false}};
constexpr int kDataLines = 20, kRecentLines = 6;

QString idOf(int node) {
    return QStringLiteral("%1").arg(node, 2, 10, QLatin1Char('0'));
}

// Who appended a copy of a line to a PC data file, and, for a scheduled save whose files stayed
// on the logger, why they stayed (the copy the next visit appends again).
struct Copy {
    QString source; // "schedule", "마지막 다운", "전데이터다운"
    QString keptBecause;
};

class Soak {
public:
    Soak(int hours, quint32 seed) : m_hours(hours), files(seed), host(files) {
        // A silent logger misses up to 40 commands, for half an hour at most: counted in commands
        // alone, a logger visited every two hours would stay silent for a day.
        files.faults = {1, 5, 3, 1, 40, 1, 30};
        files.now = QDateTime(QDate(2023, 6, 8), QTime(9, 58, 0, 500));
        common::TimeSource::setClock([this] { return files.now; });
        for (const Plan& p : kPlan)
            addLogger(p);
        connect();
    }
    ~Soak() { common::TimeSource::setClock({}); }

    void run();
    qint64 report(double wallSeconds); // returns the lines lost or wrong

private:
    void addLogger(const Plan& p);
    void connect();
    QString dataPath(int node) const {
        return m_dir.filePath(idOf(node) + QStringLiteral("/DATA.TXT"));
    }
    void collectAppends(int node, const Copy& copy);
    void diskFaults(int minute);
    void restoreDisk(int node);
    void manualDownload(int node, bool recent);

    int m_hours;
    QTemporaryDir m_dir;

public:
    test::SessionLoggers files;
    test::SessionHost host;

private:
    std::unique_ptr<download::Schedule> m_schedule;
    std::map<int, qint64> m_offset; // bytes of each data file already tagged
    std::map<int, QHash<QString, QList<Copy>>> m_copies;
    std::map<int, int> m_fullUntil;       // node: minute its disk has room again
    std::map<int, QString> m_deleteFault; // node: a fault in the delete phase of its turn
    QMap<QString, int> m_visits;
    int m_diskFaults = 0, m_manualLast = 0, m_manualAll = 0, m_minute = 0;
};

void Soak::addLogger(const Plan& p) {
    const QString id = idOf(p.node);
    files.add(p.node, id, test::SessionLoggers::minuteCard(kDataLines, kRecentLines, 3, files.now));
    const config::Setup s = test::SessionLoggers::scheduledSetup(id, p.twoParts, p.interval,
                                                                 p.delay, m_dir.filePath(id));
    host.tree.push_back(ScheduleNode::of(p.node, s, p.slot, true));
}

void Soak::connect() {
    using download::ScheduleRun;
    m_schedule = std::make_unique<download::Schedule>(host, files);
    ScheduleRun& run = m_schedule->run();
    // Faults met in the delete phase decide why a saved turn left its files on the logger.
    QObject::connect(&run, &ScheduleRun::phaseStarted, [this](int, int phase) {
        if (phase == 10)
            for (const Plan& p : kPlan)
                files.clearFault(p.node);
        if (phase == 11)
            for (const Plan& p : kPlan)
                m_deleteFault[p.node] = files.lastFault(p.node);
    });
    QObject::connect(&run, &ScheduleRun::visitFinished, [this](const Visit& v) {
        ++m_visits[Visit::outcomeText(v.outcome)];
        // A saved visit's lines come again at the next visit when its files stayed on the logger:
        // kept on purpose, or a fault in the delete phase (a delete the logger never ran looks
        // like a done one: DEL has no answer).
        Copy copy{QStringLiteral("schedule"), {}};
        const QString fault = m_deleteFault[v.node];
        if (v.outcome == Visit::Outcome::Saved && !fault.isEmpty())
            copy.keptBecause = QStringLiteral("by fault: ") + fault +
                               (fault.endsWith(QLatin1String("FSIZE"))
                                    ? QStringLiteral(" (the size check before the delete)")
                                    : QString());
        else if (v.outcome == Visit::Outcome::Saved && !v.filesDeleted)
            copy.keptBecause = v.reason.contains(QStringLiteral("measured while read"))
                                   ? QStringLiteral("by design: the logger measured while read, "
                                                    "its files are kept for the next visit")
                                   : QStringLiteral("unexplained: ") + v.reason;
        collectAppends(v.node, copy);
    });
}

// Tags the lines appended to a logger's data file since the last look with who appended them.
void Soak::collectAppends(int node, const Copy& copy) {
    const QString path = dataPath(node);
    if (QFileInfo(path).isSymLink()) return; // on the full disk: nothing was appended
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    f.seek(m_offset[node]);
    const QByteArray tail = f.readAll();
    m_offset[node] += tail.size();
    QStringList lines = QString::fromLatin1(tail).split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString& line : lines)
        m_copies[node][line] << copy;
}

// Now and then one logger's data file is on a full disk for 5 to 60 minutes.
void Soak::diskFaults(int minute) {
    for (auto it = m_fullUntil.begin(); it != m_fullUntil.end();) {
        if (it->second > minute) {
            ++it;
            continue;
        }
        restoreDisk(it->first);
        it = m_fullUntil.erase(it);
    }
    if (!m_fullUntil.empty() || files.random.bounded(100) >= 2) return;
    const int node = 1 + int(files.random.bounded(int(std::size(kPlan))));
    const QString data = dataPath(node);
    if (!QFileInfo::exists(data)) return;
    QFile::rename(data, data + QStringLiteral(".keep"));
    QFile::link(QStringLiteral("/dev/full"), data);
    m_fullUntil[node] = minute + 5 + int(files.random.bounded(56));
    ++m_diskFaults;
}

void Soak::restoreDisk(int node) {
    const QString data = dataPath(node);
    if (!QFileInfo(data).isSymLink()) return;
    QFile::remove(data);
    QFile::rename(data + QStringLiteral(".keep"), data);
}

// The operator's download between two ticks: the recent-data files ("마지막 다운") or the data
// files ("전데이터다운"), read and appended to the PC files; nothing is deleted on the logger.
void Soak::manualDownload(int node, bool recent) {
    const auto it = std::find_if(host.tree.begin(), host.tree.end(),
                                 [node](const ScheduleNode& n) { return n.index == node; });
    const config::Setup& s = it->setup;
    const QString id = idOf(node);
    if (files.ask(node, QStringLiteral("#M") + id + QStringLiteral(" T O")).isEmpty()) return;
    const auto name = [&](int part) {
        return recent ? sim::CardLayout::recentFile(id, part) : sim::CardLayout::dataFile(id, part);
    };
    const QStringList first = files.ask(node, QStringLiteral("fread ") + name(0));
    const bool two = s.ScheduleSet.SensorNoCheck;
    const QStringList second =
        two ? files.ask(node, QStringLiteral("fread ") + name(1)) : QStringList{};
    files.ask(node, QStringLiteral("#M") + id + QStringLiteral(" T C"));
    // A read without an answer ends the download with an error, as the download tab does.
    const auto failed = [](const QStringList& lines) {
        return lines.isEmpty() || lines.first().startsWith(QLatin1String("File not found"));
    };
    if (failed(first) || (two && failed(second)) || !files.link[node]) return;
    const download::ManualSave save =
        download::ManualSave::run(download::DataFiles::fromWire(first),
                                  download::DataFiles::fromWire(second), two, s.SaveFileSet);
    if (!save.ok) return;
    ++(recent ? m_manualLast : m_manualAll);
    collectAppends(node,
                   {recent ? QStringLiteral("마지막 다운") : QStringLiteral("전데이터다운"), {}});
}

void Soak::run() {
    const QDateTime start = files.now;
    for (m_minute = 1; m_minute <= m_hours * 60; ++m_minute) {
        files.now = qMax(files.now, start.addSecs(60 * m_minute));
        // A cut link is dialled again at a later minute (half of them each minute).
        for (auto& [node, up] : files.link)
            up = up || files.random.bounded(100) < 50;
        diskFaults(m_minute);
        if (m_minute % 360 == 180) { // an operator's download every six hours
            const int node = 1 + int(files.random.bounded(int(std::size(kPlan))));
            manualDownload(node, (m_minute / 360) % 2 == 0);
        }
        m_schedule->tmrScheduleMasterTimer();
    }
    for (const auto& [node, until] : m_fullUntil)
        restoreDisk(node);
    files.catchUp();
}

// A two-part logger's measurement as the PC data file holds it.
QStringList merged(const QStringList& first, const QStringList& second, bool twoParts) {
    QStringList out;
    for (qsizetype i = 0; i < first.size(); ++i)
        out << (twoParts ? first[i] + second.value(i).mid(17) : first[i]);
    return out;
}

bool manualOnly(const QList<Copy>& copies) {
    return std::all_of(copies.begin(), copies.end(),
                       [](const Copy& c) { return c.source == QLatin1String("마지막 다운"); });
}

// Minutes from a line's "yy-mm-dd,hh:mm:ss" to `now`.
qint64 minutesSince(const QString& line, const QDateTime& now) {
    const QDateTime at =
        QDateTime::fromString(line.left(17), QStringLiteral("yy-MM-dd,hh:mm:ss")).addYears(100);
    return at.isValid() ? at.secsTo(now) / 60 : -1;
}

qint64 Soak::report(double wallSeconds) {
    qint64 measured = 0, saved = 0, onLogger = 0, lost = 0, history = 0, wrong = 0, halves = 0;
    int stalled = 0;
    QMap<QString, qint64> byCause;
    std::printf("logger  interval  measured  saved  only-on-logger  oldest-left(min)  lost  "
                "duplicates  wrong\n");
    for (const Plan& p : kPlan) {
        const QString id = idOf(p.node);
        auto& card = files.loggers.at(p.node)->device().files();
        const auto all = [&](const QString& path) {
            return card.read(path).value_or(QStringList{});
        };
        const QStringList first =
            all(sim::CardLayout::dataFile(id, 0)).mid(kDataLines - kRecentLines);
        const QStringList lines =
            merged(first, all(sim::CardLayout::dataFile(id, 1)).mid(kDataLines - kRecentLines),
                   p.twoParts);
        const QStringList left = all(sim::CardLayout::recentFile(id, 0));
        const QSet<QString> leftSet(left.begin(), left.end());
        const auto& copies = m_copies[p.node];
        qint64 s = 0, l = 0, lo = 0, dups = 0, w = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (copies.contains(lines[i]))
                ++s;
            else if (leftSet.contains(first[i]))
                ++l;
            else
                ++lo;
        }
        const QSet<QString> window(lines.begin(), lines.end());
        const QStringList ever = merged(all(sim::CardLayout::dataFile(id, 0)),
                                        all(sim::CardLayout::dataFile(id, 1)), p.twoParts);
        const QSet<QString> everSet(ever.begin(), ever.end());
        const QStringList everFirst = all(sim::CardLayout::dataFile(id, 0));
        const QSet<QString> firstHalves(everFirst.begin(), everFirst.end());
        for (auto it = copies.begin(); it != copies.end(); ++it) {
            if (!everSet.contains(it.key()) && firstHalves.contains(it.key()) &&
                manualOnly(it.value()))
                halves += it.value().size(); // "마지막 다운": a first part without its partner
            else if (!everSet.contains(it.key())) // e.g. the halves of two measurements paired
                w += it.value().size();
            else if (!window.contains(it.key()))
                ++history; // older lines brought by "전데이터다운"
            const QList<Copy>& c = it.value();
            for (qsizetype j = 1; j < c.size(); ++j) {
                ++dups;
                // A manual download re-appends by design; otherwise the copy before this one
                // was saved by a visit that left its files on the logger, for the reason noted.
                QString cause;
                for (qsizetype k = j; k >= 0 && cause.isEmpty(); --k)
                    if (c[k].source != QLatin1String("schedule"))
                        cause = QStringLiteral("by design: ") + c[k].source +
                                QStringLiteral(" re-appends");
                if (cause.isEmpty()) cause = c[j - 1].keptBecause;
                if (cause.isEmpty()) cause = QStringLiteral("unexplained");
                ++byCause[cause];
            }
        }
        measured += lines.size();
        saved += s;
        onLogger += l;
        lost += lo;
        wrong += w;
        const qint64 age = left.isEmpty() ? 0 : minutesSince(left.first(), files.now);
        // Faults can fail a few visits in a row (a silence, a full disk at the end); lines older
        // than three hours and two visits mean the logger stopped being collected.
        stalled += age > 180 + 2 * p.interval;
        std::printf("%6s  %8d  %8lld  %5lld  %14lld  %16lld  %4lld  %10lld  %5lld\n",
                    qPrintable(id), p.interval, qlonglong(lines.size()), s, l, age, lo, dups, w);
    }
    std::printf("%d simulated hours, 10 loggers measuring every minute, in %.1f s wall\n", m_hours,
                wallSeconds);
    std::printf("lines measured %lld, saved on the PC %lld, only on the loggers %lld, lost %lld "
                "(target 0)\n",
                measured, saved, onLogger, lost);
    std::printf("older lines brought by 전데이터다운 %lld; saved lines the loggers never measured "
                "%lld (target 0)\n",
                history, wrong);
    std::printf("first parts written without a partner by 마지막 다운 (its rule) %lld; loggers "
                "holding lines older than three hours and two visits %d (target 0)\n",
                halves, stalled);
    std::printf("visits:");
    for (auto it = m_visits.begin(); it != m_visits.end(); ++it)
        std::printf(" %s %d;", qPrintable(it.key()), it.value());
    std::printf("\nfaults: links cut %d, cut after the logger ran a command %d, reads cut short "
                "%d, E62 noise in a line %d, silences %d, full-disk spells %d; manual downloads "
                "마지막 다운 %d, 전데이터다운 %d\n",
                files.struck.drops, files.struck.lateDrops, files.struck.cutReads,
                files.struck.noisyLines, files.struck.silences, m_diskFaults, m_manualLast,
                m_manualAll);
    std::printf("duplicated lines by cause:\n");
    for (auto it = byCause.begin(); it != byCause.end(); ++it)
        std::printf("  %6lld  %s\n", it.value(), qPrintable(it.key()));
    return lost + wrong + stalled;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 48;
    const quint32 seed = argc > 2 ? quint32(std::atoi(argv[2])) : 7u;
    Soak soak(hours, seed);
    QElapsedTimer clock;
    clock.start();
    soak.run();
    return soak.report(clock.nsecsElapsed() / 1e9) == 0 ? 0 : 1;
}
