#pragma once
#include "config/Setup.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <span>

namespace lgx::kvx {

// The automatic calculation that tmrKVXCal runs every 5 s while the schedule runs. Every logger
// with a name, "SchDown" and "KVX 자동계산" is computed with its own group file, loaded into this
// object's own tables (never the panel's). Errors go to the log callback (the run state's event
// log: status panel 4 and "LogFile.Log") and the other loggers are still computed; the same error
// of a logger is logged once until it changes or the logger succeeds again.
// A logger with nothing new costs a stat or two: its group file is not read.
class AutoCalculation {
public:
    using Log = std::function<void(const QString&)>;
    explicit AutoCalculation(Log log);

    // One tick over the node table. `keepRawFile`: "변환 후 파일 남겨두기" as the panel shows it.
    void tick(std::span<const config::Setup> devices, bool keepRawFile);

    // The groups of a group file as the run holds them (loaded again only when the file changed).
    // nullptr with `problem` set when the file is missing, short or unreadable: such a logger is
    // not computed (its raw file stays).
    std::shared_ptr<const KVXGroupList> groupsOf(const QString& path, QString* problem);
    // Forget the cached group tables (after the panel stored a group file).
    void forgetGroups() { m_groups.clear(); }
    int groupFileReads() const { return m_groupFileReads; }

private:
    struct CachedGroups {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const KVXGroupList> groups; // nullptr: the file is damaged
        QString problem;
    };
    struct Seen {
        QDateTime modified;
        qint64 size = -1;
    };
    bool nothingNew(const LoggerPaths& paths, bool keepRawFile) const;
    void runOne(const config::Setup& device, bool keepRawFile);
    void report(const QString& device, const QString& error);

    Log m_log;
    QHash<QString, CachedGroups> m_groups;
    QHash<QString, Seen> m_seen;         // kept raw files as they were after their last run
    QHash<QString, QString> m_lastError; // per device name
    int m_groupFileReads = 0;
};

} // namespace lgx::kvx
