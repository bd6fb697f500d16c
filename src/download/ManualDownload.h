#pragma once
#include "download/Visit.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace lgx::app {
class RunState;
}
namespace lgx::logger {
class FileCommands;
}

namespace lgx::download {

// The logger file explorer's texts: a listing turned into tree nodes, and a tree node into the
// logger path it names.
struct FileTree {
    // The node texts of a "dir" listing: the first line skipped, "[.]" (and, inside a folder,
    // "ROOT") become "[\]", "[..]" and empty lines are skipped.
    static QStringList entries(const QStringList& listing, bool insideFolder);
    // "[SL01]" → "SL01".
    static QString folderName(const QString& text);
    // "\" + parent folder + "\" + node text, or "\" + node text at the top level.
    static QString pathOf(const QString& parentText, const QString& nodeText);
    // The path cut after the three characters that follow its first "." ("\SL01\CR010.TXT").
    static QString fileName(const QString& path);
    // The size between "(" and the last character of the path, 0 when there is none.
    static qint64 sizeOf(const QString& path);
};

// The download tab's logger command sequences on the selected logger, without widgets:
// "전데이터다운" and "마지막 다운", the root listing, a folder, one file, the deletes. Message
// boxes only come from the file and terminal commands asked for them.
class ManualDownload : public QObject {
    Q_OBJECT
public:
    ManualDownload(app::RunState& state, logger::FileCommands& files, QObject* parent = nullptr);

    struct Outcome {
        bool read = false; // the file(s) were read completely
        bool saved = false;
        QStringList statusTexts;
        QString error;
        Visit visit; // manual, as the collection journal keeps it
    };
    // `recent` false: the data files ("전데이터다운"); true: the recent-data files ("마지막 다운").
    // Ends with visitFinished.
    Outcome download(int node, bool recent);
    // Terminal on, "CD \", "dir": the root listing's entries, nullopt without an answer.
    std::optional<QStringList> listRoot(int node);
    // Terminal on, "CD \", "CD " + folder, 500 ms, "dir": the folder's entries.
    std::optional<QStringList> openFolder(int node, const QString& folder);
    // Reads one file into the upper pane (the lower one when terminal mode failed).
    bool readFile(int node, const QString& path);
    // Terminal off, on, "DEL " + path. False (nothing sent) for a path with "~".
    enum class Delete { Done, Tilde, NoTerminal };
    Delete deleteFile(int node, const QString& path);
    // Both recent-data and data pairs; true when the delete commands ran.
    bool deleteAll(int node);

    static QString tildeText() {
        return QStringLiteral(" 에러 - 폴더명에 \"~\"가 포함되어 있습니다.");
    }
    static QString failedText() { return QStringLiteral("PROGRAM_COMMAND_ALLDownFREAD  ERROR "); }

signals:
    // Every download that went to a logger, once at its end: what the visit brought (nothing is
    // deleted on the logger by hand downloads).
    void visitFinished(const lgx::download::Visit& visit);

private:
    bool readBoth(int node, bool recent);
    void noteVisit(Outcome& outcome, int node, bool recent, bool secondRead);
    std::optional<QStringList> listing(int node, bool insideFolder);

    app::RunState& m_state;
    logger::FileCommands& m_files;
};

} // namespace lgx::download
