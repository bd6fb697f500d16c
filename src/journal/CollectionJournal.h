#pragma once
#include "config/Setup.h"
#include "download/Visit.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <span>

namespace lgx::journal {

// Every journal of the process says here when it has written rows, so a view that reads the file
// with its own connection (the journal window) can read it again without knowing the writer.
class JournalWrites : public QObject {
    Q_OBJECT
public:
    static JournalWrites& instance();

signals:
    void written();
};

// The collection journal: one row per visit of a logger in an SQLite database in the program
// folder ("CollectJournal.db"). A write never holds up the collection: a row that cannot be
// written (full disk, read-only file, locked database) stays in memory, the failure is logged once,
// and the rows are written later with one line in the event log when the journal has caught up.
class CollectionJournal : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;
    using Visit = download::Visit;

    explicit CollectionJournal(Log log, QObject* parent = nullptr);
    ~CollectionJournal() override;

    static QString defaultPath(); // "CollectJournal.db" in the program folder
    // Opens (and creates) the database; false when it cannot be opened now (retried later).
    bool open(const QString& path = defaultPath());
    QString connectionName() const { return m_connection; }

    // Writes the row, after any rows still waiting; on failure keeps it in memory.
    void record(const Visit& visit);
    // Writes the waiting rows; true when none is left.
    bool catchUp();
    int pendingCount() const { return int(m_pending.size()); }
    // Rows kept in memory at most; beyond it the oldest are given up (and counted in the log).
    static constexpr int kPendingLimit = 100000;

    struct Filter {
        QString logger;                        // empty: every logger
        std::optional<Visit::Outcome> outcome; // none: every outcome
        int limit = 500;
    };
    // The last visits, newest first.
    QList<Visit> recent(const Filter& filter) const;
    QList<Visit> recent() const;
    // Device names that have rows, sorted.
    QStringList loggers() const;

    struct LoggerStatus {
        QString logger;
        QString logId;
        int intervalMin = 0;
        QDateTime lastHeard; // invalid: never heard
        QString lastOutcome; // of the last visit, empty when none
        QDateTime lastVisit;
        bool stale = false;
    };
    // One line per scheduled logger of the table (name and SchDown set), in table order.
    QList<LoggerStatus> status(std::span<const config::Setup> nodes, const QDateTime& now) const;
    // End of the last visit in which the logger answered; invalid when none.
    QDateTime lastHeard(const QString& logger) const;
    // The same for every logger with such a visit, in one query; nullopt when the journal is not
    // open (nothing is known, not "never heard").
    std::optional<QHash<QString, QDateTime>> lastHeardAll() const;

    // Not heard for more than two intervals. A logger never heard is stale; one without an interval
    // (never due) never is.
    static bool isStale(const QDateTime& lastHeard, int intervalMin, const QDateTime& now);
    // The status lines as a text table (what `lgx710-collect --status` prints).
    static QString statusTable(const QList<LoggerStatus>& lines);

signals:
    void recorded(const lgx::download::Visit& visit);

private:
    bool ensureOpen();
    bool write(const Visit& visit, QString* error);
    void failed(const QString& error);

    Log m_log;
    QString m_connection;
    QString m_path;
    std::deque<Visit> m_pending;
    QTimer m_retry;
    bool m_failing = false;
    qint64 m_givenUp = 0;
};

} // namespace lgx::journal
