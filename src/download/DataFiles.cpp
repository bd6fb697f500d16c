/*
 * Turns downloaded logger lines into PC data files: it joins each measurement's first part with
 * its second part, drops status lines on the scheduled path, and writes the result as one
 * code-page block per file. The manual path runs ManualSave::run, then mergeManual, then
 * writeLines for each named file. The scheduled path runs FileSave, then UnionFileSave, then
 * UnionFileSaveNumberOne, then writeLines. writeLines checks the name through filePath and creates
 * the folder; writeBlock then writes in a single call and cuts a short write back to the old end.
 * PartPairing decides which second-part line belongs to each first-part line.
 */
#include "download/DataFiles.h"

#include "common/CodePage.h"
#include "common/TimeSource.h"
#include "download/PartPairing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lgx::download {

namespace {

// A data line starts with "yy-mm-dd,hh:mm:ss": the second part's own time stamp is dropped.
QString secondPartTail(const QString& line) {
    // A line no longer than the stamp yields an empty tail, so its pair adds nothing. Otherwise
    // everything after the stamp is kept, its leading comma included: "24-01-02,10:00:00,1.5"
    // gives ",1.5".
    return line.size() > PartPairing::kStampLength ? line.mid(PartPairing::kStampLength)
                                                   : QString();
}

// Each line is encoded on its own and CR LF is added as raw bytes, so the terminator never passes
// through the code page.
QByteArray encodeBlock(const QStringList& lines) {
    QByteArray block;
    for (const QString& line : lines)
        block += common::CodePage::encode(line) + "\r\n";
    return block;
}

// The path is shown with native separators, so error texts match what the user sees in the save
// folder field.
WriteOutcome failed(const QString& path, const QString& why) {
    return WriteOutcome{false, QDir::toNativeSeparators(path), why};
}

// One write of the whole block; a short write is cut back to the old end so no half line stays.
WriteOutcome writeBlock(const QString& path, const QByteArray& block, bool append) {
    QFile file(path);
    // Unbuffered sends the block straight to the device, so the byte count from write() is what
    // reached the file. Truncate replaces the file; Append adds to it.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                                     (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(mode)) return failed(path, file.errorString());
    // A device (a pipe, /dev/full) cannot be cut back.
    const bool regular = !file.isSequential();
    // The old end is taken before the write. Without append the file has just been truncated, so
    // cutting back to 0 empties it.
    const qint64 oldEnd = append && regular ? file.size() : 0;
    const qint64 written = file.write(block);
    // Success needs all three steps: the full byte count, the flush, and a close that reports no
    // error, since close can still surface a late write failure.
    if (written == block.size() && file.flush()) {
        file.close();
        if (file.error() == QFileDevice::NoError)
            return WriteOutcome{true, QDir::toNativeSeparators(path), {}};
    }
    // The error text is taken before resize(), which may replace it with its own.
    const QString why = file.errorString();
    const bool cutBack = regular && file.resize(oldEnd);
    file.close();
    // For example "No space left on device (4096 of 10000 bytes written, cut back)". A failed
    // write() returns -1, which is shown as 0.
    return failed(path, QStringLiteral("%1 (%2 of %3 bytes written%4)")
                            .arg(why)
                            .arg(qMax<qint64>(0, written))
                            .arg(block.size())
                            .arg(cutBack ? QStringLiteral(", cut back") : QString()));
}

} // namespace

QStringList DataFiles::mergeManual(const QStringList& first, const QStringList& second,
                                   bool secondRead) {
    // Without a second part the lines pass through unchanged, status lines and CR characters
    // included.
    if (!secondRead) return first;
    const PartPairing pairs = PartPairing::of(first, second);
    QStringList merged;
    merged.reserve(first.size());
    // The merge always has exactly one line per first-part line; an unpaired line is kept as it
    // is.
    for (qsizetype i = 0; i < first.size(); ++i)
        merged << (pairs.paired(i) ? first[i] + secondPartTail(second[pairs.partner[i]])
                                   : first[i]);
    return merged;
}

bool DataFiles::isStatusLine(const QString& line) {
    return line.contains(QLatin1String("SD"));
}

QStringList DataFiles::withoutStatusLines(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        if (!isStatusLine(line)) out << line;
    return out;
}

bool DataFiles::UnionFileSave(const QStringList& first, const QStringList& second,
                              QStringList& merged) {
    // A status line is written by the logger into one part only: pairing by position would join
    // it (or the lines after it) with the wrong half of a measurement.
    const QStringList data = withoutStatusLines(first);
    // The lines are added to whatever `merged` already holds; nothing in it is cleared.
    if (second.isEmpty()) {
        merged += data;
        return true;
    }
    const QStringList tails = withoutStatusLines(second);
    const PartPairing pairs = PartPairing::of(data, tails);
    // On a short tail `merged` is left as it was, and the caller must write nothing.
    if (pairs.shortTail) return false;
    merged.reserve(merged.size() + data.size());
    // Lines before `savedBefore` were saved with their partners already: left out, not refused.
    for (qsizetype i = pairs.savedBefore; i < data.size(); ++i) {
        QString line = data[i];
        // CR/LF are stripped so the tail joins the same line; writeLines adds the CR LF back.
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // A partner missing between two pairs cannot come later: the half is kept rather than lost.
        merged << (pairs.paired(i) ? line + secondPartTail(tails[pairs.partner[i]]) : line);
    }
    return true;
}

QString DataFiles::folderPath(const QString& savePath) {
    QString folder = savePath;
    // Only the separators change; no trimming or normalising, so "C:\Data\" becomes "C:/Data/".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

std::optional<QString> DataFiles::filePath(const QString& savePath, const QString& fileName) {
    // A separator, a bare "." or "..", or a NUL character could address something outside the
    // folder, so such a name is refused.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QChar(0)))
        return std::nullopt;
    QString folder = folderPath(savePath);
    // The slash is added only when missing, so "C:/Data/" + "A.TXT" does not get a doubled
    // separator.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + fileName;
}

WriteOutcome DataFiles::writeLines(const QStringList& lines, const QString& fileName,
                                   const QString& savePath, bool append) {
    const QString folder = folderPath(savePath);
    const std::optional<QString> path = filePath(savePath, fileName);
    // filePath gave no path, so the reported path is built by hand from the folder and the raw
    // name.
    if (!path)
        return failed(folder + QLatin1Char('/') + fileName,
                      QStringLiteral("file name leaves the save folder"));
    // An empty folder would put the file at the root of the file system.
    if (folder.trimmed().isEmpty()) return failed(*path, QStringLiteral("no save folder"));
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return failed(*path, QStringLiteral("the save folder is a file"));
    // mkpath also succeeds when the folder already exists, so this fails only when a level cannot
    // be created.
    if (!QDir().mkpath(folder))
        return failed(*path, QStringLiteral("cannot create the save folder"));
    return writeBlock(*path, encodeBlock(lines), append);
}

bool DataFiles::UnionFileSaveNumberOne(const QStringList& lines, const QString& fileName,
                                       const QString& savePath, bool append, QString* error) {
    // An unset file name counts as success: that file simply is not configured.
    if (fileName.isEmpty()) return true;
    const WriteOutcome outcome = writeLines(lines, fileName, savePath, append);
    // `error` is only written on failure; on success the caller's text is left untouched.
    if (!outcome.ok && error) *error = outcome.path + QStringLiteral(": ") + outcome.error;
    return outcome.ok;
}

bool DataFiles::FileSave(const QStringList& first, const QStringList& second, bool append,
                         const QString& fileName1, const QString& fileName2,
                         const QString& savePath, QString* error, int* written) {
    QStringList merged;
    if (!UnionFileSave(first, second, merged)) {
        // The counts are taken after status lines are removed, the same basis as the pairing: for
        // example "second part short: 8 of 10 lines, nothing written".
        if (error)
            *error = QStringLiteral("second part short: %1 of %2 lines, nothing written")
                         .arg(withoutStatusLines(second).size())
                         .arg(withoutStatusLines(first).size());
        return false;
    }
    // The count is set before any write, so it holds the merge size even when the data file then
    // fails.
    if (written) *written = int(merged.size());
    if (!UnionFileSaveNumberOne(merged, fileName1, savePath, append, error)) return false;
    // The backup's outcome does not change the result: the data file holds the lines.
    QString backupError;
    // A backup failure replaces the error text with "backup: ..." but still returns true.
    if (!UnionFileSaveNumberOne(merged, fileName2, savePath, append, &backupError) && error)
        *error = QStringLiteral("backup: ") + backupError;
    return true;
}

QString DataFiles::savedText(const QString& path) {
    // For example "The File Saved to C:\Data\A.TXT -2024-01-02 10:00:00".
    return QStringLiteral("The File Saved to ") + path + QStringLiteral(" -") +
           common::TimeSource::nowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

ManualSave ManualSave::run(const QStringList& first, const QStringList& second, bool secondRead,
                           const config::Setup::SaveFile& files) {
    const QStringList merged = DataFiles::mergeManual(first, second, secondRead);
    ManualSave save;
    // The data file comes first, then the backup. ".TXT" is appended to each base name, and both
    // files are always appended to, never replaced.
    for (const QString& base : {files.FileName1, files.FileName2}) {
        if (base.isEmpty()) continue;
        const WriteOutcome outcome =
            DataFiles::writeLines(merged, base + QStringLiteral(".TXT"), files.SavePath, true);
        // The first failure ends the save, with ok false; statusTexts keeps the texts of the files
        // already written.
        if (!outcome.ok) {
            save.error = outcome.path + QStringLiteral(": ") + outcome.error;
            return save;
        }
        save.statusTexts << DataFiles::savedText(outcome.path);
    }
    save.ok = true;
    return save;
}

QStringList DataFiles::fromWire(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out << common::CodePage::decode(line.toLatin1());
    return out;
}

} // namespace lgx::download
