#pragma once
#include "config/Setup.h"

#include <QStringList>
#include <optional>

namespace lgx::download {

// What one write to a PC data file came to: the full path (native separators) and, on failure,
// why. A failure never leaves part of the block on disk when the file can be cut back.
struct WriteOutcome {
    bool ok = false;
    QString path;
    QString error;
};

// The PC data files of a logger: `SavePath` + "\" + `FileName1` + ".TXT" (data) and the same with
// `FileName2` (backup), ANSI code page, CR LF, always appended.
class DataFiles {
public:
    // The manual download's merge: each first-part line, then (when a second part was read) its
    // second-part line (see PartPairing) from its 18th character on; a missing or shorter second
    // line adds nothing.
    static QStringList mergeManual(const QStringList& first, const QStringList& second,
                                   bool secondRead);

    // The scheduled merge into `merged`: status lines (containing "SD") are dropped from both
    // parts first; then, with a second part, each first-part line loses its CR/LF characters and
    // takes its second-part line (see PartPairing) from the 18th character on. First-part lines
    // at the head whose partner was deleted on the logger are left out (saved before); a second
    // part missing lines at its tail is a merge error: false, and `merged` must not be written,
    // since the half-lines would be lost once the logger's files are deleted.
    static bool UnionFileSave(const QStringList& first, const QStringList& second,
                              QStringList& merged);
    // A logger status line ("SD" anywhere), not a measurement.
    static bool isStatusLine(const QString& line);
    static QStringList withoutStatusLines(const QStringList& lines);

    // The save folder on this platform: "\" separators become "/". Empty when `savePath` is empty.
    static QString folderPath(const QString& savePath);
    // `folder` + name, or nullopt when the name could leave the folder (a separator in it, or a
    // bare "." / "..").
    static std::optional<QString> filePath(const QString& savePath, const QString& fileName);

    // Appends (or, without `append`, replaces) `lines` in `fileName` inside the save folder, every
    // line with CR LF in the ANSI code page, as one block in one write. A missing save folder is
    // created with every missing parent level; a folder path that names a file fails.
    static WriteOutcome writeLines(const QStringList& lines, const QString& fileName,
                                   const QString& savePath, bool append);

    // The scheduled writer of one file: true when written, or when `fileName` is empty.
    static bool UnionFileSaveNumberOne(const QStringList& lines, const QString& fileName,
                                       const QString& savePath, bool append,
                                       QString* error = nullptr);

    // The scheduled save: merge, write the data file, and only when that worked the backup file.
    // The result is the data file's; a merge error writes nothing and fails. `written`: the
    // lines of the merge.
    static bool FileSave(const QStringList& first, const QStringList& second, bool append,
                         const QString& fileName1, const QString& fileName2,
                         const QString& savePath, QString* error = nullptr, int* written = nullptr);

    // Received lines carry one character per byte; the PC files hold them decoded from the code
    // page.
    static QStringList fromWire(const QStringList& lines);
    // "The File Saved to " + path + " -" + the clock as "yyyy-mm-dd hh:mm:ss".
    static QString savedText(const QString& path);
};

// The manual download's save: merge the two panes, write the data file when `FileName1` is set and
// the backup file when `FileName2` is set. `statusTexts` holds the status-panel text of each file
// written, in order; the first write error ends the save and is in `error`.
struct ManualSave {
    bool ok = false;
    QStringList statusTexts;
    QString error;

    static ManualSave run(const QStringList& first, const QStringList& second, bool secondRead,
                          const config::Setup::SaveFile& files);
};

} // namespace lgx::download
