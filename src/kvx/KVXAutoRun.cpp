/*
 * Runs the automatic KVX calculation over every logger setup passed to `tick`, one logger at a
 * time. `tick` keeps setups that have a device name, `SchDown` and `KVXCal`, and hands each one to
 * `runOne`. `runOne` first asks `nothingNew`, which only checks files, then loads the groups
 * through `groupsOf`, then calls `runLogger`. Three hash tables carry state between ticks: the
 * group-file cache keyed by path, the record of each kept raw file after its last finished run,
 * and the last error logged per device. `report` uses that last error so a repeated error is not
 * logged again.
 */
#include "kvx/KVXAutoRun.h"

#include "common/TimeSource.h"

#include <QFileInfo>

namespace lgx::kvx {

AutoCalculation::AutoCalculation(Log log) : m_log(std::move(log)) {}

std::shared_ptr<const KVXGroupList> AutoCalculation::groupsOf(const QString& path,
                                                              QString* problem) {
    const QFileInfo fi(path);
    const QDateTime modified = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 size = fi.exists() ? fi.size() : -1;
    CachedGroups& c = m_groups[path];
    // A fresh entry from `operator[]` has size -1 and a null time, exactly what a missing file
    // gives. The third test forces one read in that case, so the missing file still gets its
    // problem text.
    if (c.size != size || c.modified != modified || (!c.groups && c.problem.isEmpty())) {
        ++m_groupFileReads;
        auto groups = std::make_shared<KVXGroupList>();
        const GroupFileState state = SettingKVXOpen(path, *groups);
        // The entry is reset before the state is judged, so a table that loaded earlier is dropped
        // once the file turns short, unreadable or missing.
        c = CachedGroups{modified, size, nullptr, QString()};
        if (state == GroupFileState::Short)
            c.problem = QStringLiteral("그룹 설정 파일이 짧습니다 (%1 바이트, 정상 %2)")
                            .arg(size)
                            .arg(kGroupFileSize);
        else if (state == GroupFileState::Unreadable)
            c.problem = QStringLiteral("그룹 설정 파일을 읽을 수 없습니다");
        else if (state == GroupFileState::Missing)
            c.problem = QStringLiteral("그룹 설정 파일이 없습니다");
        else
            c.groups = std::move(groups);
    }
    if (problem) *problem = c.problem;
    return c.groups;
}

bool AutoCalculation::nothingNew(const LoggerPaths& paths, bool keepRawFile) const {
    // An existing claim file always means there is work, whatever the raw file looks like.
    if (QFileInfo::exists(paths.claim)) return false;
    const QFileInfo raw(paths.raw);
    if (!raw.exists()) return true;
    // When raw files are not kept, any raw file that exists counts as new. Only a kept file is
    // compared with its record.
    if (!keepRawFile) return false;
    const auto it = m_seen.constFind(paths.raw);
    return it != m_seen.cend() && it->size == raw.size() && it->modified == raw.lastModified();
}

void AutoCalculation::tick(std::span<const config::Setup> devices, bool keepRawFile) {
    for (const config::Setup& d : devices) {
        if (d.DeviceSet.DeviceName.isEmpty() || !d.ScheduleSet.SchDown || !d.ScheduleSet.KVXCal)
            continue;
        runOne(d, keepRawFile);
    }
}

void AutoCalculation::runOne(const config::Setup& device, bool keepRawFile) {
    const QString& name = device.DeviceSet.DeviceName;
    const LoggerPaths paths = loggerPaths(device);
    // Returning here, before `groupsOf`, means an idle logger never reads its group file.
    if (nothingNew(paths, keepRawFile)) return;
    QString problem;
    const auto groups = groupsOf(groupFilePath(name), &problem);
    if (!groups) return report(name, problem + QStringLiteral(": 계산하지 않았습니다."));
    const RunOutcome out = runLogger(device, *groups, keepRawFile);
    if (!out.ok) return report(name, out.message);
    // An empty error clears the remembered one, so a later failure of this logger is logged again.
    report(name, {});
    if (out.counts.skippedTotal() > 0)
        m_log(QStringLiteral("KVX 계산 %1: %2줄 변환, %3줄 건너뜀 (%4) - %5")
                  .arg(name)
                  .arg(out.counts.converted)
                  .arg(out.counts.skippedTotal())
                  .arg(out.counts.skippedText(), common::TimeSource::logStamp()));
    // A run that stopped at its slice goes on at the next tick.
    if (keepRawFile && !out.more) {
        const QFileInfo raw(paths.raw);
        // Only a finished run is recorded. If the raw file has disappeared, its size is stored as
        // -1.
        m_seen[paths.raw] = Seen{raw.lastModified(), raw.exists() ? raw.size() : -1};
    }
}

void AutoCalculation::report(const QString& device, const QString& error) {
    if (error.isEmpty()) {
        m_lastError.remove(device);
        return;
    }
    // The same text as the last one logged for this device is suppressed.
    if (m_lastError.value(device) == error) return;
    m_lastError[device] = error;
    m_log(
        QStringLiteral("KVX 계산 %1: %2 - %3").arg(device, error, common::TimeSource::logStamp()));
}

} // namespace lgx::kvx
