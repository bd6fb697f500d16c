#include "journal/CollectionJournal.h"

#include "common/ProgramFolder.h"
#include "common/TimeSource.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace lgx::journal {

namespace {

// Fixed-width, zero-padded stamps sort as text in time order, which MAX(end_time) and the (logger,
// end_time) index rely on.
const QString kStamp = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// An invalid time is stored as an empty string, and an empty string reads back as an invalid
// QDateTime, so an unset start or end survives the round trip.
QString stamp(const QDateTime& t) {
    return t.isValid() ? t.toString(kStamp) : QString();
}

QDateTime fromStamp(const QString& text) {
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kStamp);
}

// An atomic counter gives each instance its own connection name (lgx-journal-0, -1, ...), so two
// instances never share or remove each other's connection.
QString newConnectionName() {
    static QAtomicInt next;
    return QStringLiteral("lgx-journal-%1").arg(next.fetchAndAddRelaxed(1));
}

// Write-ahead log: the window reading the journal never blocks the collector writing it, and a row
// costs no disk flush of its own (a crash loses at most the last rows, never the file). Where WAL
// is refused the default journal still works.
const char* const kPragmas[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
// Both statements are idempotent, so every open runs them.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS visits (id INTEGER PRIMARY KEY AUTOINCREMENT, logger TEXT NOT NULL,"
    " log_id TEXT, port INTEGER, start_time TEXT, end_time TEXT, outcome TEXT, reason TEXT,"
    " bytes_read INTEGER, lines_read INTEGER, lines_saved INTEGER, files_deleted INTEGER,"
    " heard INTEGER, manual INTEGER)",
    "CREATE INDEX IF NOT EXISTS visits_logger ON visits (logger, end_time)"};

// Column indices follow kColumns order; node is not stored and stays -1 on read.
download::Visit visitOf(const QSqlQuery& q) {
    download::Visit v;
    v.logger = q.value(0).toString();
    v.logId = q.value(1).toString();
    v.port = q.value(2).toInt();
    v.start = fromStamp(q.value(3).toString());
    v.end = fromStamp(q.value(4).toString());
    v.outcome = download::Visit::outcomeOf(q.value(5).toString());
    v.reason = q.value(6).toString();
    v.bytesRead = q.value(7).toLongLong();
    v.linesRead = q.value(8).toInt();
    v.linesSaved = q.value(9).toInt();
    v.filesDeleted = q.value(10).toBool();
    v.heard = q.value(11).toBool();
    v.manual = q.value(12).toBool();
    return v;
}

constexpr const char* kColumns =
    "logger, log_id, port, start_time, end_time, outcome, reason, "
    "bytes_read, lines_read, lines_saved, files_deleted, heard, manual";

} // namespace

JournalWrites& JournalWrites::instance() {
    static JournalWrites writes;
    return writes;
}

CollectionJournal::CollectionJournal(Log log, QObject* parent)
    : QObject(parent), m_log(std::move(log)), m_connection(newConnectionName()) {
    m_retry.setInterval(60 * 1000);
    connect(&m_retry, &QTimer::timeout, this, [this] { catchUp(); });
}

// The handle from database() is a temporary gone by the end of its statement, so no copy is alive
// when removeDatabase runs.
CollectionJournal::~CollectionJournal() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString CollectionJournal::defaultPath() {
    return common::ProgramFolder::file(QStringLiteral("CollectJournal.db"));
}

bool CollectionJournal::open(const QString& path) {
    m_path = path;
    return ensureOpen();
}

bool CollectionJournal::ensureOpen() {
    if (m_path.isEmpty()) return false;
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (db.isOpen()) return true;
    db.setDatabaseName(m_path);
    // A reader (the window's journal view) holding the file a moment must not stall a visit.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    if (!db.open()) return false;
    QSqlQuery q(db);
    for (const char* pragma : kPragmas)
        q.exec(QString::fromLatin1(pragma));
    for (const char* statement : kSchema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            db.close();
            return false;
        }
    }
    return true;
}

// Listeners hear of the visit before any write is tried, so it shows even while the database is
// down. Past kPendingLimit the oldest queued row is dropped and counted in m_givenUp.
void CollectionJournal::record(const Visit& visit) {
    emit recorded(visit);
    m_pending.push_back(visit);
    if (int(m_pending.size()) > kPendingLimit) {
        m_pending.pop_front();
        ++m_givenUp;
    }
    catchUp();
}

// Example: with 3 rows waiting and a failed 2nd insert, written is 1 < 3, so everything is rolled
// back and all 3 rows stay for the next try; a partly written queue is never committed.
bool CollectionJournal::catchUp() {
    if (m_pending.empty()) return true;
    QString error;
    const qsizetype waiting = qsizetype(m_pending.size());
    if (!ensureOpen()) {
        failed(QStringLiteral("cannot open ") + m_path);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    qsizetype written = 0;
    for (const Visit& v : m_pending) {
        if (!write(v, &error)) break;
        ++written;
    }
    if (written < waiting || !db.commit()) {
        db.rollback();
        failed(error.isEmpty() ? db.lastError().text() : error);
        return false;
    }
    m_pending.clear();
    m_retry.stop();
    emit JournalWrites::instance().written();
    // The recovery line reports the rows just written and, if the cap dropped any, how many were
    // lost, then resets that count.
    if (m_failing) {
        m_failing = false;
        QString line = QStringLiteral("수집 기록 복구: %1 rows written").arg(waiting);
        if (m_givenUp > 0) line += QStringLiteral(", %1 rows given up").arg(m_givenUp);
        m_givenUp = 0;
        if (m_log) m_log(line + QStringLiteral(" - ") + common::TimeSource::logStamp());
    }
    return true;
}

// The retry timer starts on every failure, but only the first failure of a run writes a log line.
void CollectionJournal::failed(const QString& error) {
    if (!m_retry.isActive()) m_retry.start();
    if (m_failing) return; // logged once until it writes again
    m_failing = true;
    if (m_log)
        m_log(QStringLiteral("수집 기록 쓰기 실패: ") + error +
              QStringLiteral(" (rows kept in memory) - ") + common::TimeSource::logStamp());
}

// The 13 bound values must follow kColumns order to match the 13 placeholders.
bool CollectionJournal::write(const Visit& v, QString* error) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO visits (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                  .arg(QLatin1String(kColumns)));
    const QVariantList values{v.logger,       v.logId,        v.port,
                              stamp(v.start), stamp(v.end),   Visit::outcomeText(v.outcome),
                              v.reason,       v.bytesRead,    v.linesRead,
                              v.linesSaved,   v.filesDeleted, v.heard,
                              v.manual};
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (q.exec()) return true;
    *error = q.lastError().text();
    return false;
}

QList<download::Visit> CollectionJournal::recent(const Filter& filter) const {
    QList<Visit> out;
    if (!QSqlDatabase::contains(m_connection)) return out;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen()) return out;
    QSqlQuery q(db);
    // An empty filter value makes its clause true, so the default Filter returns the newest rows
    // of all loggers up to limit. Each value is bound twice, once for the emptiness test and once
    // for the match.
    q.prepare(QStringLiteral("SELECT %1 FROM visits WHERE (IFNULL(?, '') = '' OR logger = ?) AND "
                             "(IFNULL(?, '') = '' OR outcome = ?) ORDER BY id DESC LIMIT ?")
                  .arg(QLatin1String(kColumns)));
    const QString outcome = filter.outcome ? Visit::outcomeText(*filter.outcome) : QString();
    for (const QString& value : {filter.logger, filter.logger, outcome, outcome})
        q.addBindValue(value);
    q.addBindValue(filter.limit);
    if (!q.exec()) return out;
    while (q.next())
        out << visitOf(q);
    return out;
}

QList<download::Visit> CollectionJournal::recent() const {
    return recent(Filter{});
}

QStringList CollectionJournal::loggers() const {
    QStringList out;
    if (!QSqlDatabase::contains(m_connection)) return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT DISTINCT logger FROM visits ORDER BY logger"))) return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QDateTime CollectionJournal::lastHeard(const QString& logger) const {
    if (!QSqlDatabase::contains(m_connection)) return {};
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT MAX(end_time) FROM visits WHERE logger = ? AND heard = 1"));
    q.addBindValue(logger);
    if (!q.exec() || !q.next()) return {};
    return fromStamp(q.value(0).toString());
}

std::optional<QHash<QString, QDateTime>> CollectionJournal::lastHeardAll() const {
    if (!QSqlDatabase::contains(m_connection)) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral(
            "SELECT logger, MAX(end_time) FROM visits WHERE heard = 1 GROUP BY logger")))
        return std::nullopt;
    QHash<QString, QDateTime> heard;
    while (q.next())
        heard.insert(q.value(0).toString(), fromStamp(q.value(1).toString()));
    return heard;
}

// Example: with interval 15, a logger is stale after 1800 s, so heard 31 minutes ago is stale and
// 30 is not. An interval of 0 or less is never stale; with a positive interval, never heard is
// always stale.
bool CollectionJournal::isStale(const QDateTime& lastHeard, int intervalMin, const QDateTime& now) {
    if (intervalMin <= 0) return false;
    if (!lastHeard.isValid()) return true;
    return lastHeard.secsTo(now) > qint64(2) * intervalMin * 60;
}

// Only used nodes with scheduled download get a line. lastOutcome comes from the latest visit of
// any kind, while lastHeard counts heard visits only.
QList<CollectionJournal::LoggerStatus>
CollectionJournal::status(std::span<const config::Setup> nodes, const QDateTime& now) const {
    QList<LoggerStatus> lines;
    for (const config::Setup& s : nodes) {
        if (!s.used() || !s.ScheduleSet.SchDown) continue;
        LoggerStatus line;
        line.logger = s.DeviceSet.DeviceName;
        line.logId = s.DeviceSet.LogID;
        line.intervalMin = s.ScheduleSet.intervalMin;
        line.lastHeard = lastHeard(line.logger);
        Filter last;
        last.logger = line.logger;
        last.limit = 1;
        const QList<Visit> visits = recent(last);
        if (!visits.isEmpty()) {
            line.lastOutcome = Visit::outcomeText(visits.first().outcome);
            line.lastVisit = visits.first().end;
        }
        line.stale = isStale(line.lastHeard, line.intervalMin, now);
        lines << line;
    }
    return lines;
}

QString CollectionJournal::statusTable(const QList<LoggerStatus>& lines) {
    const QString format = QStringLiteral("%1  %2  %3  %4  %5  %6\n");
    // Negative widths left-align: logger 20, id 3, last heard 19 (a full stamp) and last 11 ("save
    // failed"); interval is right-aligned in 8 and state is unpadded.
    auto row = [&](const QStringList& c) {
        return format.arg(c[0], -20).arg(c[1], -3).arg(c[2], 8).arg(c[3], -19).arg(c[4], -11).arg(
            c[5]);
    };
    const QString t = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QString out =
        row({QStringLiteral("logger"), QStringLiteral("id"), QStringLiteral("interval"),
             QStringLiteral("last heard"), QStringLiteral("last"), QStringLiteral("state")});
    for (const LoggerStatus& l : lines)
        out += row({l.logger, l.logId, QString::number(l.intervalMin) + QStringLiteral(" min"),
                    l.lastHeard.isValid() ? l.lastHeard.toString(t) : QStringLiteral("never"),
                    l.lastOutcome.isEmpty() ? QStringLiteral("-") : l.lastOutcome,
                    l.stale ? QStringLiteral("STALE") : QStringLiteral("ok")});
    return out;
}

} // namespace lgx::journal
