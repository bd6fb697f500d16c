// Hours of schedule (clock injected) over simulated loggers that keep measuring, with random cut
// reads, dropped links and a save folder that is sometimes not writable: every measured line ends
// up in the PC data file or is still on its logger.
#include "common/TimeSource.h"
#include "download/Schedule.h"
#include "sim/CardLayout.h"
#include "sim/LoggerSession.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace lgx;
using download::LoggerFiles;
using download::ScheduleHost;
using download::ScheduleNode;

namespace {

QDateTime g_now;

// The run's commands as command lines to simulated loggers (no link: the session answers).
struct SessionFiles : LoggerFiles {
    std::map<int, std::unique_ptr<sim::LoggerSession>> loggers;
    std::map<int, bool> link;
    QRandomGenerator random{42};
    int cutReads = 0, drops = 0;

    QStringList ask(int node, const QString& line) {
        if (!link[node]) return {};
        g_now = g_now.addMSecs(700); // a command takes its time: loggers measure during a run
        // Now and then the link drops as a command goes out.
        if (random.bounded(100) < 2) {
            link[node] = false;
            ++drops;
            return {};
        }
        return loggers.at(node)->receive(line).lines;
    }
    QString id(int node) { return loggers.at(node)->device().id(); }

    bool connected(int node) override { return link[node]; }
    bool stopRequested() override { return false; }
    void routeNowhere() override {}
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
    std::optional<qint64> fsize(int node, const QString& name) override {
        static const QRegularExpression size(QStringLiteral("\\[(\\d+)\\]$"));
        const QStringList reply = ask(node, QStringLiteral("FSIZE ") + name);
        const auto m = size.match(reply.value(0));
        return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
    }
    Read fread(int node, const QString& name, qint64, int) override {
        Read read;
        read.lines = ask(node, QStringLiteral("fread ") + name);
        read.ok = link[node] && !read.lines.isEmpty();
        if (read.ok && random.bounded(100) < 10) { // cut mid-file: the count falls short
            read.lines.removeLast();
            read.ok = false;
            ++cutReads;
        }
        return read;
    }
    bool deleteFile(int node, const QString& name) override {
        return link[node] && (ask(node, QStringLiteral("DEL ") + name), link[node]);
    }
};

struct Host : ScheduleHost {
    SessionFiles* files = nullptr;
    std::vector<ScheduleNode> tree;
    bool running = true;
    bool serverRunning() override { return running; }
    void ServerClose() override {
        running = false;
        for (auto& [node, up] : files->link)
            up = false;
    }
    Restart restartServer() override {
        running = true;
        return Restart::Started;
    }
    void startServer() override { running = true; }
    std::vector<ScheduleNode> nodes() override {
        for (ScheduleNode& n : tree)
            n.connected = files->link[n.index];
        return tree;
    }
    void clearStopFlags() override {}
    void requestWaitStop() override {}
};

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    out.removeLast();
    return out;
}

// A two-part logger's measurement as the PC data file holds it.
QStringList merged(const QStringList& first, const QStringList& second, bool twoParts) {
    QStringList out;
    for (qsizetype i = 0; i < first.size(); ++i)
        out << (twoParts ? first[i] + second.value(i).mid(17) : first[i]);
    return out;
}

} // namespace

class tst_ScheduleSoak : public QObject {
    Q_OBJECT

private slots:
    void sixHoursOfFaultsLoseNoMeasuredLine() {
        QTemporaryDir dir;
        SessionFiles files;
        Host host;
        host.files = &files;
        g_now = QDateTime(QDate(2023, 6, 8), QTime(9, 58, 0, 500));
        common::TimeSource::setClock([] { return g_now; });
        // Two loggers share slot 2; one logger stores two parts.
        const struct {
            int node, slot, interval, delay;
            bool twoParts;
        } plan[] = {{1, 1, 5, 0, false}, {2, 2, 10, 3, true}, {3, 2, 15, 7, false}};
        QMap<int, QStringList> pending; // lines on each logger before the schedule starts
        for (const auto& p : plan) {
            const QString id = QStringLiteral("0%1").arg(p.node);
            auto session = std::make_unique<sim::LoggerSession>(id);
            session->device().clock().setHostClock([] { return g_now; });
            sim::CardLayout card;
            card.dataLines = 20;
            card.recentLines = 6;
            card.channels = 2;
            card.intervalSeconds = 60;
            card.lastTime = card.newest(g_now);
            card.install(session->device().files(), id);
            session->device().measurement().start(60, card.lastTime, card.channels, 20);
            files.loggers[p.node] = std::move(session);
            files.link[p.node] = true;
            config::Setup s;
            s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
            s.DeviceSet.LogID = id;
            s.ScheduleSet = {true, p.twoParts, false, false, false, p.interval, p.delay, false};
            s.SaveFileSet.SavePath = dir.filePath(id);
            s.SaveFileSet.FileName1 = QStringLiteral("DATA");
            s.SaveFileSet.FileName2 = QStringLiteral("BACKUP");
            host.tree.push_back(ScheduleNode::of(p.node, s, p.slot, true));
        }
        download::Schedule schedule(host, files);
        int blockedMinutes = 0;
        const QDateTime start = g_now;
        for (int minute = 1; minute <= 6 * 60; ++minute) {
            g_now = qMax(g_now, start.addSecs(60 * minute));
            // Links come back; now and then a data file is on a full disk for a while.
            for (auto& [node, up] : files.link)
                up = up || files.random.bounded(100) < 50;
            const QString data = dir.filePath(QStringLiteral("0%1/DATA.TXT").arg(1 + minute % 3));
            if (QFileInfo(data).isSymLink()) { // the disk has room again
                QFile::remove(data);
                QFile::rename(data + QStringLiteral(".keep"), data);
            } else if (QFileInfo::exists(data) && files.random.bounded(100) < 15) {
                QFile::rename(data, data + QStringLiteral(".keep"));
                QFile::link(QStringLiteral("/dev/full"), data);
                ++blockedMinutes;
            }
            schedule.tmrScheduleMasterTimer();
        }
        for (const auto& p : plan) { // the disk has room again
            const QString data = dir.filePath(QStringLiteral("0%1/DATA.TXT").arg(p.node));
            if (QFileInfo(data).isSymLink()) {
                QFile::remove(data);
                QFile::rename(data + QStringLiteral(".keep"), data);
            }
        }
        for (const auto& p : plan) {
            const QString id = QStringLiteral("0%1").arg(p.node);
            auto& card = files.loggers.at(p.node)->device().files();
            card.changeFolder(QStringLiteral("\\"));
            files.loggers.at(p.node)->device().measurement().catchUp(card, id, g_now);
            const auto all = [&](const QString& kind, int part) {
                return card.read(QStringLiteral("\\SL%1\\%2%1%3.TXT").arg(id, kind).arg(part))
                    .value_or(QStringList{});
            };
            // Every line the logger recorded since the last download before the start; a line
            // still on the logger is known by its first part.
            const QStringList first = all(QStringLiteral("CR"), 0).mid(20 - 6);
            const QStringList measured =
                merged(first, all(QStringLiteral("CR"), 1).mid(20 - 6), p.twoParts);
            const QStringList onLogger = all(QStringLiteral("SL"), 0);
            const QStringList saved = fileLines(dir.filePath(id + QStringLiteral("/DATA.TXT")));
            const QSet<QString> kept(saved.begin(), saved.end());
            const QSet<QString> left(onLogger.begin(), onLogger.end());
            int lost = 0;
            for (qsizetype i = 0; i < measured.size(); ++i)
                lost += kept.contains(measured[i]) || left.contains(first[i]) ? 0 : 1;
            const int unique = int(kept.size());
            qInfo("logger %s: measured %lld, saved %lld (%d unique), on logger %lld, lost %d",
                  qPrintable(id), qlonglong(measured.size()), qlonglong(saved.size()), unique,
                  qlonglong(onLogger.size()), lost);
            QCOMPARE(lost, 0);
            QVERIFY(unique > measured.size() / 2); // the schedule did collect, not just keep
            QVERIFY(QSet<QString>(measured.begin(), measured.end()).contains(kept));
        }
        qInfo("cut reads %d, dropped links %d, blocked save minutes %d", files.cutReads,
              files.drops, blockedMinutes);
        QVERIFY(files.cutReads > 0 && files.drops > 0 && blockedMinutes > 0);
        common::TimeSource::setClock({});
    }
};

QTEST_GUILESS_MAIN(tst_ScheduleSoak)
#include "tst_schedulesoak.moc"
