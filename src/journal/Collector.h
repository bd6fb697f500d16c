#pragma once
#include "app/RunState.h"
#include "config/DeviceTree.h"
#include "download/LinkLoggerFiles.h"
#include "download/Schedule.h"
#include "download/ServerScheduleHost.h"
#include "journal/CollectionJournal.h"
#include "journal/FolderLock.h"
#include "kvx/KVXAutoRun.h"
#include "link/LoggerServer.h"
#include "logger/FileCommands.h"

#include <QObject>
#include <QTimer>

namespace lgx::journal {

// The unattended collector behind `lgx710-collect`: on one program folder it runs the server, the
// schedule (with its hourly close and restart) and the automatic KVX calculation the way the window
// does, with every visit in the collection journal. Holds the folder lock while it lives.
class Collector : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString home;         // program folder; empty: the current one
        int basePort = 20000; // Default_Port
        QString address = QStringLiteral("0.0.0.0");
        bool keepKvxRawFile = false; // "변환 후 파일 남겨두기"
    };

    explicit Collector(const Options& options, QObject* parent = nullptr);
    ~Collector() override;

    // Takes the folder lock, loads "Setting.dat", opens the journal and starts the server. False
    // with `error` when the folder is held, has no settings, or no port could be bound.
    bool start(QString* error);
    // The schedule on (its timer ticks from now on).
    void startSchedule();
    // Visits every scheduled logger once now, due or not, after waiting up to `waitMs` for them to
    // dial in. True when every one was saved.
    bool runOnce(int waitMs);
    // After runOnce: "saved <n> of <m> loggers", the line printed on exit.
    QString onceSummary() const;
    // After runOnce: why no logger could be visited at all (empty when some could).
    QString onceProblem() const { return m_onceProblem; }
    // An end was asked (SIGTERM): the running logger turn ends at its next command (nothing is
    // written half), then `finished` is emitted; at once when no run goes on.
    void requestEnd();

    // Scheduled loggers of the table: tree positions with a name and SchDown.
    QList<int> scheduledNodes() const;

    app::RunState state;
    config::DeviceTree tree;
    link::LoggerServer server{state};
    logger::FileCommands fileCommands{state};
    download::LinkLoggerFiles files{state, fileCommands};
    download::ServerScheduleHost host;
    download::Schedule schedule{host, files};
    kvx::AutoCalculation kvx;
    QTimer tmrKVXCal;
    CollectionJournal journal;
    FolderLock lock;

signals:
    void finished();
    void logLine(const QString& line); // each event-log line, for the service's own log

private:
    bool allScheduledConnected() const;
    // Why the table names no logger the schedule can serve on this base port.
    QString nothingScheduled() const;

    Options m_options;
    bool m_ending = false;
    bool m_inOnce = false;
    int m_onceSaved = 0;
    int m_onceDue = 0;
    QString m_onceProblem;
};

} // namespace lgx::journal
