#pragma once
#include "download/LoggerFiles.h"
#include "download/ScheduleRules.h"
#include "download/Visit.h"

#include <QObject>
#include <vector>

namespace lgx::download {

// One scheduled run (`ScheduleExcute`) over the due loggers of a judged minute: RepeatCnt + 1
// passes; a pass serves, on every slot, the first due logger of that slot not served before, one
// phase after the other across all chosen loggers:
//   0 route nowhere, 1 set clock, 2 terminal off, 3 terminal on, 4 dir, 5 FSIZE of the first
//   recent-data file, 6 read it, 7 FSIZE of the second, 8 read it (7 and 8 with SensorNoCheck),
//   9 save on the PC, 10 delete on the logger, 11 terminal off.
// The PC save comes before the delete on the logger, and the delete takes only files that were
// read completely (by the bytes collected, not merely counted) and saved, and still hold no more
// than was read: a duplicate line on a later run is better than a lost one. A logger that fails or
// disconnects ends only its own turn. Nothing here shows a message box.
class ScheduleRun : public QObject {
    Q_OBJECT
public:
    struct Result {
        QList<int> saved;    // tree positions whose data was appended to the PC files
        QList<int> notSaved; // tree positions that took part but had nothing saved
        bool stopped = false;
    };

    explicit ScheduleRun(LoggerFiles& files, QObject* parent = nullptr);

    // Before deleting, ask each file's size again and delete only when nothing was added since it
    // was read (a logger keeps measuring while it is read). On by default.
    void setVerifyBeforeDelete(bool on) { m_verify = on; }

    // `nodes` describes the whole tree (for the loggers' settings), `due` the loggers to serve.
    Result ScheduleExcute(const DueList& due, const std::vector<ScheduleNode>& nodes);

    // Bytes a list of received lines stands for: each line plus its CR LF.
    static qint64 bytesOf(const QStringList& lines);
    // The whole-file read's completion rule: fewer than 5 of the expected bytes missing.
    static bool complete(qint64 expected, qint64 collected) { return expected - collected < 5; }

signals:
    void phaseStarted(int pass, int phase);
    void nodeIcon(int node, int icon); // after the clock: 2 set, 1 failed
    void treeRedraw();
    // The data about to be saved, for the download tab's two panes.
    void paneData(const QStringList& first, const QStringList& second);
    // A failure worth the operator's attention: status panel 4 and "LogFile.Log".
    void failure(const QString& text);
    void loggerFinished(int node, bool saved);
    // Every logger that took part, once at the end of its turn: what the visit brought.
    void visitFinished(const lgx::download::Visit& visit);

private:
    struct Turn {
        ScheduleNode node;
        int port = 0; // index into PortNoList
        bool nLogOK_flg = false;
        bool nLogSended = false;
        bool readComplete = false;
        bool saved = false;
        qint64 expected[2] = {-1, -1};
        QStringList lines[2];
        Visit visit;
        bool outcomeSet = false;       // the save phase decided the outcome
        bool connectedAtStart = false; // the logger was dialled in when its turn began
    };
    using Action = void (ScheduleRun::*)(Turn&);

    void runPass(int pass);
    void runPhase(int pass, int phase, Action action);
    bool send(Turn& t) const; // the logger may take a command: no stop pressed
    QString who(const Turn& t) const;

    void phaseClock(Turn& t);
    void phaseTerminalOff(Turn& t);
    void phaseTerminalOn(Turn& t);
    void phaseDir(Turn& t);
    void phaseSize0(Turn& t) { size(t, 0); }
    void phaseRead0(Turn& t) { read(t, 0); }
    void phaseSize1(Turn& t);
    void phaseRead1(Turn& t);
    void phaseSave(Turn& t);
    void phaseDelete(Turn& t);
    void phaseClose(Turn& t);
    void size(Turn& t, int part);
    void read(Turn& t, int part);
    enum class Size { Unchanged, Grown, NoAnswer };
    // A file's size now against what was read of it.
    Size sizeSinceRead(Turn& t, int part);
    // The first step that failed names the reason of a visit that brought nothing.
    static void note(Turn& t, const QString& step);
    static void decide(Turn& t, Visit::Outcome outcome, const QString& reason);
    void finishVisit(Turn& t);

    LoggerFiles& m_files;
    bool m_verify = true;
    std::vector<Turn> m_turns;
    std::vector<bool> nPortSended;
};

} // namespace lgx::download
