#include "kvx/KVXRun.h"

#include "common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lgx::kvx {
namespace {

// Bytes before a mark's offset that must still be there for the mark to apply: a raw file that
// was replaced or cut is converted from its start again.
constexpr qsizetype kMarkTail = 64;

struct RunContext {
    const LoggerPaths& paths;
    const Calculation3D& calc;
    qint64 slice;
};

struct Mark {
    qint64 offset = 0;
    QByteArray tail;
};

std::optional<Mark> readMark(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> parts = f.readAll().split('\n');
    if (parts.size() < 2) return std::nullopt;
    bool ok = false;
    Mark m{parts[0].trimmed().toLongLong(&ok), QByteArray::fromHex(parts[1].trimmed())};
    if (!ok || m.offset < 0 || m.tail.size() > m.offset) return std::nullopt;
    return m;
}

bool writeMark(const QString& path, qint64 offset, const QByteArray& tail) {
    return common::writeFileAtomically(path,
                                       QByteArray::number(offset) + '\n' + tail.toHex() + '\n');
}

// Where conversion of `file` starts: the mark's offset when the bytes before it are the ones
// remembered, else 0.
qint64 startOffset(QFile& file, const std::optional<Mark>& mark) {
    if (!mark || mark->offset > file.size()) return 0;
    if (!file.seek(mark->offset - mark->tail.size())) return 0;
    return file.read(mark->tail.size()) == mark->tail ? mark->offset : 0;
}

QString fileError(const QString& what, const QString& path, const QString& why) {
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why);
}

// What one call converts: the bytes from `from` up to `slice` bytes further (more when a single
// line is longer), ending after a LF unless the rest of a claimed file is taken (`toEnd`).
QByteArray readSlice(QFile& file, qint64 from, qint64 slice, bool toEnd, bool& more) {
    more = false;
    if (!file.seek(from)) return {};
    QByteArray bytes = file.read(slice);
    while (!file.atEnd() && !bytes.contains('\n'))
        bytes += file.read(slice);
    more = !file.atEnd();
    if (!(toEnd && file.atEnd())) bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return bytes;
}

// Converts a slice of the open file from `from`; on success `end` is where the next run starts.
// `toEnd`: the file is claimed and nobody appends to it, so a last line without LF is a line.
bool convertSlice(QFile& file, qint64 from, bool toEnd, const RunContext& run, RunOutcome& out,
                  qint64& end) {
    const QByteArray bytes = readSlice(file, from, run.slice, toEnd, out.more);
    if (file.error() != QFileDevice::NoError) {
        out.message = fileError(QStringLiteral("읽기 실패"), file.fileName(), file.errorString());
        return false;
    }
    end = from + bytes.size();
    const Conversion c = run.calc.convert(bytes);
    out.counts.add(c.counts);
    if (c.text.isEmpty()) return true;
    if (!appendResults(run.paths, c.text, &out.message)) return false;
    out.wrote = true;
    return true;
}

QByteArray tailBefore(QFile& file, qint64 end) {
    const qint64 from = qMax<qint64>(0, end - kMarkTail);
    return file.seek(from) ? file.read(end - from) : QByteArray();
}

// The claimed file is converted (from the mark when it carries one), then deleted. A slice that
// ends before the end of the file leaves the file with a mark for the next run.
bool consumeClaim(const RunContext& run, RunOutcome& out) {
    const LoggerPaths& paths = run.paths;
    QFile claim(paths.claim);
    if (!claim.open(QIODevice::ReadOnly)) {
        out.message = fileError(QStringLiteral("읽기 실패"), paths.claim, claim.errorString());
        return false;
    }
    qint64 end = 0;
    if (!convertSlice(claim, startOffset(claim, readMark(paths.mark)), true, run, out, end))
        return false;
    // Should the delete fail or the program stop here, the mark keeps the next run from
    // converting the same lines again.
    writeMark(paths.mark, end, tailBefore(claim, end));
    if (out.more) return true;
    claim.close();
    if (!QFile::remove(paths.claim)) {
        out.message = fileError(QStringLiteral("삭제 실패"), paths.claim, claim.errorString());
        return false;
    }
    QFile::remove(paths.mark);
    return true;
}

bool consumeKept(const RunContext& run, RunOutcome& out) {
    const LoggerPaths& paths = run.paths;
    QFile raw(paths.raw);
    if (!raw.open(QIODevice::ReadOnly)) {
        out.message = fileError(QStringLiteral("읽기 실패"), paths.raw, raw.errorString());
        return false;
    }
    const qint64 from = startOffset(raw, readMark(paths.mark));
    qint64 end = 0;
    if (!convertSlice(raw, from, false, run, out, end)) return false;
    if (end == from) return true;
    if (!writeMark(paths.mark, end, tailBefore(raw, end))) {
        out.message = fileError(QStringLiteral("쓰기 실패"), paths.mark, QString());
        return false;
    }
    return true;
}

bool appendOne(const QString& path, const QByteArray& text, qint64& oldSize, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = fileError(QStringLiteral("쓰기 실패"), path, f.errorString());
        return false;
    }
    oldSize = f.size();
    if (f.write(text) != text.size() || !f.flush()) {
        *error = fileError(QStringLiteral("쓰기 실패"), path, f.errorString());
        f.resize(oldSize);
        return false;
    }
    return true;
}

} // namespace

QString joinPath(const QString& folder, const QString& name) {
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return f + QLatin1Char('/') + name;
}

QString normalisedPath(const QString& path) {
    const QFileInfo fi(path);
    QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (dir.isEmpty()) dir = QDir::cleanPath(fi.absolutePath());
    return QDir::cleanPath(dir + QLatin1Char('/') + fi.fileName());
}

LoggerPaths loggerPaths(const config::Setup& device) {
    const auto& f = device.SaveFileSet;
    LoggerPaths p;
    p.raw = joinPath(f.SavePath, f.FileName1 + QStringLiteral(".TXT"));
    p.rawBackup = joinPath(f.SavePath, f.FileName2 + QStringLiteral(".TXT"));
    p.result = joinPath(f.KVXSavePath, f.KVXFileName + QStringLiteral(".TXT"));
    p.resultBackup = joinPath(f.KVXSavePath, f.KVXFileName + QStringLiteral("_BackUp.TXT"));
    p.claim = p.raw + QStringLiteral(".kvxclaim");
    p.mark = p.raw + QStringLiteral(".kvxmark");
    return p;
}

std::optional<QString> resultLocationRefusal(const config::Setup& device) {
    const auto& f = device.SaveFileSet;
    if (f.KVXSavePath.trimmed().isEmpty() || f.KVXFileName.trimmed().isEmpty())
        return kEmptyResultLocation;
    const LoggerPaths p = loggerPaths(device);
    for (const QString& result : {p.result, p.resultBackup})
        for (const QString& data : {p.raw, p.rawBackup, p.claim, p.mark})
            if (normalisedPath(result) == normalisedPath(data)) return kWrongResultLocation;
    return std::nullopt;
}

bool appendResults(const LoggerPaths& paths, const QByteArray& text, QString* error) {
    const QString folder = QFileInfo(paths.result).absolutePath();
    if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
    qint64 resultSize = 0, backupSize = 0;
    if (!appendOne(paths.result, text, resultSize, error)) return false;
    if (!appendOne(paths.resultBackup, text, backupSize, error)) {
        QFile::resize(paths.result, resultSize);
        return false;
    }
    return true;
}

RunOutcome runLogger(const config::Setup& device, const KVXGroupList& groups, bool keepRawFile,
                     qint64 sliceBytes) {
    RunOutcome out;
    auto refuse = [&out](const QString& why) {
        out.ok = false;
        out.message = why;
        return out;
    };
    if (auto why = groupsRefusal(groups)) return refuse(*why);
    if (!anyGroupInUse(groups)) return out;
    if (auto why = resultLocationRefusal(device)) return refuse(*why);
    const LoggerPaths paths = loggerPaths(device);
    const Calculation3D calc(groups);
    const RunContext run{paths, calc, qMax<qint64>(1, sliceBytes)};
    if (QFileInfo::exists(paths.claim)) {
        if (!consumeClaim(run, out)) return refuse(out.message);
        if (out.more) return out;
    }
    if (!QFileInfo::exists(paths.raw)) return out;
    if (keepRawFile) {
        if (!consumeKept(run, out)) return refuse(out.message);
        return out;
    }
    // Lines the download appends from now on go to a new raw file, not into the claimed one.
    if (!QFile::rename(paths.raw, paths.claim))
        return refuse(fileError(QStringLiteral("이름 바꾸기 실패"), paths.raw, QString()));
    if (!consumeClaim(run, out)) return refuse(out.message);
    return out;
}

} // namespace lgx::kvx
