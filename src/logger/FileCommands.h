#pragma once
#include "link/CommandSpec.h"

#include <QObject>
#include <QStringList>
#include <optional>
#include <utility>

namespace lgx::app {
class RunState;
}

namespace lgx::logger {

// A size is read from seven characters: no logger file is larger.
inline constexpr qint64 kMaxFileSize = 9'999'999;
// A size from any source (a size reply, a file-tree entry) held to 0..9,999,999.
qint64 boundedFileSize(qint64 size);
// The size in a size reply as the receive path left it (cut to ten characters): the text from its
// 4th character to its end as a whole decimal number, -1 when that is not one.
qint64 StringCount(const QString& reply);
// The logger file names of a delete selector for logger id `logId`: 0 "PROG.TXT", 1 the recent-
// data pair "\SL"+id+"\SL"+id+"0.TXT"/"1.TXT", 2 the data pair "SL"+id+"\CR"+id+"0.TXT"/"1.TXT",
// 3 "Sensor.TXT"; any other selector none.
std::pair<QString, QString> fileNamesOf(const QString& logId, int selector);

// The file commands of a logger in terminal mode, as rows of the one transaction routine plus the
// reads, which count bytes instead of testing a reply. Each takes the node's DeviceInfo index and
// whether its own message boxes may show; a missing reply is a false result. The progress of a
// transfer (the PROG bar and the download bar) is published here, always within 0..100.
class FileCommands : public QObject {
    Q_OBJECT
public:
    // A read that has received nothing for this many 100 ms steps gives up (20 s), so a logger
    // that announced a size and fell silent does not hold the program for hours.
    static constexpr int kReadIdleSteps = 200;

    explicit FileCommands(app::RunState& state, QObject* parent = nullptr);

    // "mode /t": true when "FULL" came back.
    bool TCP_Mode_T(int nodeIndex, bool messages);
    // "dir" (live connection only): true when the last line names a folder or file.
    bool TCP_DIR(int nodeIndex, bool messages);
    // "CD \" then 500 ms; always true.
    bool TCP_ROOT(int nodeIndex, bool messages);
    // "FCreate " + name then 500 ms; always true (the logger does not answer).
    bool TCP_FCreate(int nodeIndex, bool messages, const QString& name);
    // "FSIZE " + name: true when a size was read; the size stays in FileSizeChk[slot].
    bool TCP_FSIZE(int nodeIndex, bool messages, const QString& name);
    // "fread " + name after TCP_FSIZE: true when the byte count came within 4 of the size. Gives up
    // after 20 steps + one per 50 bytes, after kReadIdleSteps without data, at a stop or when the
    // link drops ("Logger no answer [fread]"). With `messages` "다운로드 완료".
    bool TCP_FREAD(int nodeIndex, bool messages, const QString& name);
    // The bulk read of the data downloads: twice the time, leaves within 19 bytes and judges 100 ms
    // later ("Download 완료" / "Download 에러" with `messages`).
    bool TCP_ALLDownFREAD(int nodeIndex, bool messages, const QString& name);
    // Chooses the names of `selector` into _FileNamesearch / _FileNamesearch1.
    bool FileNamesearch(int nodeIndex, int selector);
    // Deletes the file(s) of `selector` from the root; true when a name was chosen.
    bool TCP_DELTEFILE(int nodeIndex, bool messages, int selector);
    // "DEL " + name from the root; always true.
    bool TCP_DelEachFILE(int nodeIndex, bool messages, const QString& name);
    // Appends every line with "Fputs " + name + " /a " + line: true when each was answered "OK".
    // An append is never resent (a late "OK" would append the line twice).
    bool TCP_WRITE(int nodeIndex, bool messages, const QStringList& lines, const QString& name);

    int pgbProgram() const { return m_program; }
    int pgbDown() const { return m_down; }
    void setPgbProgram(int percent);
    void setPgbDown(int percent);
    // Lines of the last read that the receive path dropped for carrying "E62" or "E00".
    int lastReadDroppedLines() const { return m_dropped; }

    // The rows (tests and other families read them).
    static link::CommandSpec modeCommand();
    static link::CommandSpec dirCommand();
    static link::CommandSpec sizeCommand(const QString& name);
    static link::CommandSpec appendCommand(const QString& name, const QString& line);

signals:
    void pgbProgramChanged(int percent);
    void pgbDownChanged(int percent);
    // A read completed by its byte count although `count` of its lines were dropped.
    void linesDropped(int slot, const QString& name, int count);

private:
    struct ReadRule;
    // nullopt when the read could not start (no live connection, no size).
    std::optional<bool> readFile(int nodeIndex, const QString& name, const ReadRule& rule);
    bool readLoop(int slot, const QString& name, const ReadRule& rule);
    void reportDropped(int slot, const QString& name);
    QString droppedText(const QString& name) const;
    void deleteLine(int slot, const QString& name);
    void pause(int ms);

    app::RunState& m_state;
    int m_program = 0;
    int m_down = 0;
    int m_dropped = 0;
};

} // namespace lgx::logger
