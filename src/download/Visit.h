#pragma once
#include <QDateTime>
#include <QString>

namespace lgx::download {

// What one visit of a logger (one turn of a scheduled run, or a manual download) brought: the
// collection journal keeps one row per visit.
struct Visit {
    enum class Outcome { Saved, NoAnswer, LinkLost, SaveFailed, Skipped };

    int node = -1;  // tree position
    QString logger; // device name
    QString logId;  // logger id
    int port = 0;   // the logger's TCP port
    QDateTime start;
    QDateTime end;
    Outcome outcome = Outcome::Skipped;
    QString reason; // why it was not saved, or why the recent-data files were kept
    qint64 bytesRead = 0;
    int linesRead = 0;
    int linesSaved = 0;
    bool filesDeleted = false; // the recent-data files were deleted on the logger
    bool heard = false;        // the logger answered up to a complete read
    bool manual = false;

    // "saved", "no answer", "link lost", "save failed", "skipped".
    static QString outcomeText(Outcome o);
    // The outcome of a text written by outcomeText; Skipped for anything else.
    static Outcome outcomeOf(const QString& text);
};

} // namespace lgx::download
