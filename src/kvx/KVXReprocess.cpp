/*
 * Recomputes a named logger's raw history into a new result file with its current group file.
 * reprocessHistory first finds the one used logger of that name. It then loads and checks the
 * group file and refuses an output path that is one of the logger's files or that already exists.
 * Finally it converts the whole source in one call and writes the result atomically. Every refusal
 * goes through fail, so the result still carries whatever was set before it, such as source and
 * counts.
 */
#include "kvx/KVXReprocess.h"

#include "common/Text.h"
#include "kvx/KVXGroups.h"
#include "kvx/KVXRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace lgx::kvx {
namespace {

// Takes the result by value, so fields filled in earlier stay in the returned copy.
ReprocessResult fail(ReprocessResult r, const QString& why) {
    r.ok = false;
    r.error = why;
    return r;
}

// The one logger of that name; a name used twice is ambiguous (they share the group file but
// not their data files).
const config::Setup* findDevice(std::span<const config::Setup> devices, const QString& name,
                                QString* error) {
    // Unused entries are skipped. A second match stops at once with the ambiguity message. `error`
    // must be non-null, because it is written on both failures.
    const config::Setup* found = nullptr;
    for (const config::Setup& d : devices) {
        if (!d.used() || d.DeviceSet.DeviceName != name) continue;
        if (found) {
            *error = QStringLiteral("several loggers are named \"%1\"").arg(name);
            return nullptr;
        }
        found = &d;
    }
    if (!found) *error = QStringLiteral("no logger named \"%1\" in Setting.dat").arg(name);
    return found;
}

// Loaded maps to an empty string. It is called only for the other states.
QString groupProblem(GroupFileState state, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    switch (state) {
    case GroupFileState::Missing:
        return QStringLiteral("no group file %1").arg(file);
    case GroupFileState::Short:
        return QStringLiteral("group file %1 is shorter than %2 bytes")
            .arg(file)
            .arg(kGroupFileSize);
    case GroupFileState::Unreadable:
        return QStringLiteral("cannot read group file %1").arg(file);
    case GroupFileState::Loaded:
        break;
    }
    return {};
}

} // namespace

ReprocessResult reprocessHistory(std::span<const config::Setup> devices,
                                 const ReprocessRequest& request) {
    ReprocessResult r;
    QString error;
    const config::Setup* device = findDevice(devices, request.device, &error);
    if (!device) return fail(r, error);
    const LoggerPaths paths = loggerPaths(*device);
    // Set before any check, so even a refusal reports which source would have been read.
    r.source = request.from.isEmpty() ? paths.rawBackup : request.from;

    const QString groupPath = groupFilePath(request.device);
    // The table is about half a megabyte, so it is kept on the heap.
    auto groups = std::make_unique<KVXGroupList>();
    const GroupFileState state = SettingKVXOpen(groupPath, *groups);
    // A missing file, which elsewhere means nothing to compute, is an error here.
    if (state != GroupFileState::Loaded) return fail(r, groupProblem(state, groupPath));
    if (auto why = groupsRefusal(*groups)) return fail(r, *why);
    if (!anyGroupInUse(*groups)) return fail(r, QStringLiteral("no group in use"));

    if (request.out.isEmpty()) return fail(r, QStringLiteral("no output file given"));
    const QString out = normalisedPath(request.out);
    // Normalised paths are compared, so a different spelling of the same file still matches. The
    // source is in the list, so the input is never the output.
    for (const QString& taken : {paths.result, paths.resultBackup, paths.raw, paths.rawBackup,
                                 paths.claim, paths.mark, r.source})
        if (out == normalisedPath(taken))
            return fail(r, QStringLiteral("%1 is one of the logger's own files").arg(request.out));
    // An existing file is refused rather than overwritten.
    if (QFileInfo::exists(out))
        return fail(r, QStringLiteral("%1 already exists; give a new file").arg(request.out));

    QFile source(r.source);
    if (!source.open(QIODevice::ReadOnly))
        return fail(r, QStringLiteral("cannot read %1: %2").arg(r.source, source.errorString()));
    // The whole source is read and converted at once, with no slicing.
    const Conversion c = Calculation3D(*groups).convert(source.readAll());
    r.counts = c.counts;
    // The counts are stored first, so a failed write still reports what was converted.
    if (!common::writeFileAtomically(out, c.text))
        return fail(r, QStringLiteral("cannot write %1").arg(request.out));
    r.ok = true;
    return r;
}

} // namespace lgx::kvx
