#pragma once
#include "link/CommandSpec.h"

#include <QObject>
#include <QStringList>

namespace lgx::app {
class RunState;
}

namespace lgx::logger {

class FileCommands;

// The logger program file every program command uses.
inline const QString kProgramFile = QStringLiteral("\\PROG.TXT");

// The reset row: "#RESET" + id, reply containing "SET", step 100 ms, resend after 20, give up
// after 50.
link::CommandSpec resetCommand(const QString& logId);

// The wait limit (in 50 ms steps) of one program line run from the PC, given the limit the
// previous line left. Read from the line's characters 9 to 18: a piece "nS;" or "nS" (any case)
// sets n x 20 (a piece that is not a number 0), 0 becomes 60, "VW" adds 300. The result is also
// what the next line carries over. Computed in 64 bits and held to 0..kMaxRunWait.
qint64 runWaitLimit(const QString& line, qint64 carried);
inline constexpr qint64 kMaxRunWait = 2'000'000'000;

// What the PROG tab's buttons do, without widgets: the button guard, PROGRAM_COMMAND (download,
// write, run), reset, stop and clear. Replies go to the run state's panes (Memo_RX_Buff for the
// tab's replies, Memo_RX_PROG for the program text); progress goes through FileCommands'
// pgbProgram; messages through common::Dialogs.
class ProgramController : public QObject {
    Q_OBJECT
public:
    // The tags of the tool-bar buttons.
    enum Tag { Download = 1, Write = 2, Run = 3, StopRun = 4, Reset = 5, Clear = 6, Other = 7 };

    ProgramController(app::RunState& state, FileCommands& files, QObject* parent = nullptr);

    // The button handlers ("PROG 다운", "Prog 전송", "Prog 실행", "리셋전송"): the guard (slot of
    // the selected node above 0, connected, else "모뎀이 접속되지 않았습니다."), Start_flg, then
    // the action. `currentTab` is the position of the visible tab (1 for PROG). False when the
    // guard stopped the press or the action did not succeed.
    bool pressDownload(int selectedIndex, int currentTab);
    bool pressWrite(int selectedIndex, int currentTab);
    bool pressRun(int selectedIndex);
    bool pressReset(int selectedIndex, int currentTab);
    // "실행중지": Stop_flg, and the schedule timer with its indicator stop (scheduleStopRequested).
    void pressStop();
    // "화면지우기": Start_flg, both memos cleared.
    void pressClear();

    // The dispatcher: tag 1 download, 2 write, 3 run; any other tag does nothing. Always ends with
    // RxTypeIndex := 1 and the logger out of terminal mode. True when the action succeeded.
    bool PROGRAM_COMMAND(int selectedIndex, int tag);

    // "#RESET" + id: true when the "SET" reply came. With `messages` "RESET OK" on success and
    // "RESET Fail" otherwise.
    bool TCP_Reset(int nodeIndex, bool messages);
    // Sends the "#" lines one by one, each waiting for any reply up to its wait limit, until a line
    // containing "END" or "INT" (capital letters), which is not sent: true when such a line came.
    bool TCP_Run(int nodeIndex, bool messages, const QStringList& lines, const QString& name);

    // The program in Memo_RX_PROG was read with lines the receive path dropped ("E62"/"E00"): it
    // is not sent until edited or reloaded. The page calls programEdited() when the operator
    // edits the text, loads a PC file or the wizard writes into it.
    bool programHasDroppedLines() const { return m_droppedProgram; }
    void programEdited() { m_droppedProgram = false; }

    // ---- PC program files (any name; text in the ANSI code page with CR LF)
    // The name the save dialog proposes: DeviceName + "_PROG.TXT"; empty without a node.
    QString proposedFileName(int selectedIndex) const;
    // Writes the lines of Memo_RX_PROG to `path` (atomically). False when it cannot be written.
    bool saveProgram(const QString& path) const;
    // Replaces Memo_RX_PROG by the lines of `path` (a reload: the program may be sent again).
    bool loadProgram(const QString& path);
    static QString fileFilter() { return QStringLiteral("Text files (*.txt *.TXT)"); }

    static QString refusedWriteText() {
        return QStringLiteral("E62/E00 줄이 빠진 채 읽은 프로그램입니다. 고치거나 다시 읽은 뒤 "
                              "전송하세요.");
    }

signals:
    // The stop button also stops tmrScheduleMaster and its running indicator (when animating).
    void scheduleStopRequested();

private:
    bool guard(int selectedIndex);
    bool download(int nodeIndex);
    bool write(int nodeIndex);
    bool programSeen();
    bool runLine(int slot, qint64 limit);

    app::RunState& m_state;
    FileCommands& m_files;
    bool m_droppedProgram = false;
};

} // namespace lgx::logger
