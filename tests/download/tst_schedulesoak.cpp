// Hours of schedule (clock injected) over simulated loggers that keep measuring, with random cut
// reads, dropped links and a save folder that is sometimes not writable: every measured line ends
// up in the PC data file or is still on its logger.
#include "common/TimeSource.h"
#include "download/Schedule.h"
#include "support/SessionLoggers.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace lgx;
using download::ScheduleNode;
using test::SessionHost;
using test::SessionLoggers;

namespace {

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

// A DEL has no answer: this logger hears the DELs `lost` picks (by part and by how many DELs
// came before) and does not run them.
class HalfDeletes : public SessionLoggers {
public:
    std::function<bool(int part, int before)> lost;
    int deletes = 0;
    bool deleteFile(int node, const QString& name) override {
        const int part = name.endsWith(QStringLiteral("1.TXT")) ? 1 : 0;
        if (lost && lost(part, deletes++)) return link[node];
        return SessionLoggers::deleteFile(node, name);
    }
};

} // namespace

class tst_ScheduleSoak : public QObject {
    Q_OBJECT

private slots:
    void halfDoneDeletesNeitherStallATwoPartLoggerNorJoinHalvesOfTwoMeasurements_data() {
        QTest::addColumn<int>("lostPart"); // -1: each part in turn
        QTest::newRow("first part's DEL lost") << 0;
        QTest::newRow("second part's DEL lost") << 1;
        QTest::newRow("each part's DEL lost in turn") << -1;
    }
    void halfDoneDeletesNeitherStallATwoPartLoggerNorJoinHalvesOfTwoMeasurements() {
        QFETCH(int, lostPart);
        QTemporaryDir dir;
        HalfDeletes files;
        SessionHost host(files);
        files.now = QDateTime(QDate(2023, 6, 8), QTime(9, 58, 0, 500));
        common::TimeSource::setClock([&files] { return files.now; });
        const QString id = QStringLiteral("03");
        sim::CardLayout card;
        card.dataLines = 20;
        card.recentLines = 6;
        card.channels = 2;
        card.intervalSeconds = 60;
        card.lastTime = card.newest(files.now);
        files.add(1, id, card);
        config::Setup s;
        s.DeviceSet.DeviceName = QStringLiteral("LGX-") + id;
        s.DeviceSet.LogID = id;
        s.ScheduleSet = {true, true, false, false, false, 5, 0, false};
        s.SaveFileSet.SavePath = dir.filePath(id);
        s.SaveFileSet.FileName1 = QStringLiteral("DATA");
        host.tree.push_back(ScheduleNode::of(1, s, 1, true));
        // Every third visit that deletes loses one DEL.
        files.lost = [&](int part, int before) {
            const int visit = before / 2; // two DELs per visit
            return visit % 3 == 0 && part == (lostPart < 0 ? visit / 3 % 2 : lostPart);
        };
        download::Schedule schedule(host, files);
        const QDateTime start = files.now;
        for (int minute = 1; minute <= 3 * 60; ++minute) {
            files.now = qMax(files.now, start.addSecs(60 * minute));
            files.link[1] = true; // dialled in again after the hourly close
            schedule.tmrScheduleMasterTimer();
        }
        files.catchUp();
        auto& logger = files.loggers.at(1)->device().files();
        const auto all = [&](const QString& path) {
            return logger.read(path).value_or(QStringList{});
        };
        const QStringList measured = merged(all(sim::CardLayout::dataFile(id, 0)),
                                            all(sim::CardLayout::dataFile(id, 1)), true);
        const QStringList saved = fileLines(dir.filePath(id + QStringLiteral("/DATA.TXT")));
        const QSet<QString> kept(saved.begin(), saved.end());
        // No saved line joins the halves of two measurements, or is a half alone.
        QVERIFY(QSet<QString>(measured.begin(), measured.end()).contains(kept));
        // Everything but the last few minutes was collected: the logger never stalled.
        const QStringList older = measured.mid(20 - 6, measured.size() - (20 - 6) - 10);
        QVERIFY(kept.contains(QSet<QString>(older.begin(), older.end())));
        QVERIFY(files.deletes > 40);
        common::TimeSource::setClock({});
    }

    void sixHoursOfFaultsLoseNoMeasuredLine() {
        QTemporaryDir dir;
        SessionLoggers files;
        files.faults.dropPercent = 2;
        files.faults.cutReadPercent = 10;
        SessionHost host(files);
        files.now = QDateTime(QDate(2023, 6, 8), QTime(9, 58, 0, 500));
        common::TimeSource::setClock([&files] { return files.now; });
        // Two loggers share slot 2; one logger stores two parts.
        const struct {
            int node, slot, interval, delay;
            bool twoParts;
        } plan[] = {{1, 1, 5, 0, false}, {2, 2, 10, 3, true}, {3, 2, 15, 7, false}};
        QMap<int, QStringList> pending; // lines on each logger before the schedule starts
        for (const auto& p : plan) {
            const QString id = QStringLiteral("0%1").arg(p.node);
            files.add(p.node, id, SessionLoggers::minuteCard(20, 6, 2, files.now));
            const config::Setup s = SessionLoggers::scheduledSetup(id, p.twoParts, p.interval,
                                                                   p.delay, dir.filePath(id));
            host.tree.push_back(ScheduleNode::of(p.node, s, p.slot, true));
        }
        download::Schedule schedule(host, files);
        int blockedMinutes = 0;
        const QDateTime start = files.now;
        for (int minute = 1; minute <= 6 * 60; ++minute) {
            files.now = qMax(files.now, start.addSecs(60 * minute));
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
        files.catchUp();
        for (const auto& p : plan) {
            const QString id = QStringLiteral("0%1").arg(p.node);
            auto& card = files.loggers.at(p.node)->device().files();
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
        qInfo("cut reads %d, dropped links %d, blocked save minutes %d", files.struck.cutReads,
              files.struck.drops, blockedMinutes);
        QVERIFY(files.struck.cutReads > 0 && files.struck.drops > 0 && blockedMinutes > 0);
        common::TimeSource::setClock({});
    }
};

QTEST_GUILESS_MAIN(tst_ScheduleSoak)
#include "tst_schedulesoak.moc"
