#pragma once
#include "config/Setup.h"
#include "download/LoggerFiles.h"
#include "download/Schedule.h"
#include "sim/CardLayout.h"
#include "sim/LoggerSession.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <map>
#include <memory>
#include <vector>

namespace lgx::test {

// The schedule's logger commands as command lines to simulated logger sessions answering in
// memory (no link), on a clock the test owns (`now`): every command takes `commandMs` of it, so
// loggers that keep measuring do so while a run goes on. Faults are drawn from a seeded generator;
// a fault left at 0 % draws nothing, so adding kinds keeps the draws of the others.
class SessionLoggers : public download::LoggerFiles {
public:
    struct Faults {
        int dropPercent = 0;    // the link drops as a command goes out: nothing runs
        int cutReadPercent = 0; // a read's last line is lost on the way: the count falls short
        int noisePercent = 0;   // a read's line carries "E62": dropped on receipt, bytes counted
        int silentPercent = 0;  // per command: the logger falls silent for 1..silentMaxCommands
        int silentMaxCommands = 40;
        int lateDropPercent = 0;  // the link drops right after the logger ran a command
        int silentMaxMinutes = 0; // a silence also ends after this much of the clock (0: never)
    };
    // Counts of the faults that struck.
    struct Struck {
        int drops = 0, cutReads = 0, noisyLines = 0, silences = 0, lateDrops = 0;
    };

    explicit SessionLoggers(quint32 seed = 42) : random(seed) {}

    // A logger at tree position `node` with its card; measuring every `card.intervalSeconds`
    // from the card's newest line when `measuring`. Its link is up.
    sim::LoggerSession& add(int node, const QString& id, const sim::CardLayout& card,
                            bool measuring = true);
    // A card that gained one line a minute up to `now`.
    static sim::CardLayout minuteCard(int dataLines, int recentLines, int channels,
                                      const QDateTime& now);
    // A schedule-enabled logger "LGX-" + id saving "DATA" and "BACKUP" into `saveFolder`.
    static config::Setup scheduledSetup(const QString& id, bool twoParts, int interval, int delay,
                                        const QString& saveFolder);
    // Lets every logger measure up to `now`, from the root folder (for counting at the end).
    void catchUp();
    // The last fault that struck `node` and the command it hit ("silent logger at DEL"), "" when
    // none since `clearFault`.
    QString lastFault(int node) const { return m_lastFault.value(node); }
    void clearFault(int node) { m_lastFault.remove(node); }

    QStringList ask(int node, const QString& line);
    QString id(int node) { return loggers.at(node)->device().id(); }

    bool connected(int node) override { return link[node]; }
    bool stopRequested() override { return false; }
    void routeNowhere() override {}
    bool setClock(int node) override;
    bool terminalOff(int node) override;
    bool terminalOn(int node) override;
    bool dir(int node) override;
    std::optional<qint64> fsize(int node, const QString& name) override;
    Read fread(int node, const QString& name, qint64 expected, int part) override;
    bool deleteFile(int node, const QString& name) override;

    QDateTime now;
    int commandMs = 700;
    Faults faults;
    Struck struck;
    QRandomGenerator random;
    std::map<int, std::unique_ptr<sim::LoggerSession>> loggers;
    std::map<int, bool> link;

private:
    bool strikes(int percent) { return percent > 0 && int(random.bounded(100)) < percent; }
    void noteFault(int node, const QString& what, const QString& line);

    std::map<int, int> m_silentFor; // commands still unanswered
    std::map<int, QDateTime> m_silentUntil;
    QMap<int, QString> m_lastFault;
};

// The schedule's host over SessionLoggers: closing the server drops every link; the tree's
// connection flags are the links'.
class SessionHost : public download::ScheduleHost {
public:
    explicit SessionHost(SessionLoggers& files) : m_files(files) {}

    bool serverRunning() override { return running; }
    void ServerClose() override;
    Restart restartServer() override {
        running = true;
        return Restart::Started;
    }
    void startServer() override { running = true; }
    std::vector<download::ScheduleNode> nodes() override;
    void clearStopFlags() override {}
    void requestWaitStop() override {}

    std::vector<download::ScheduleNode> tree;
    bool running = true;

private:
    SessionLoggers& m_files;
};

} // namespace lgx::test
