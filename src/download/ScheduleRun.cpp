/*
 * Runs one scheduled download over the due loggers in passes. Each pass walks eleven phases:
 * clock, terminal off and on, dir, size and read of each recent part, save, delete and close.
 * Within a phase, each slot serves at most one logger not yet finished, so loggers sharing a slot
 * are taken one per pass. A Turn carries one logger's state across phases. nLogOK_flg gates later
 * commands, lines and expected sizes flow from reads to save and delete, and the visit record is
 * emitted at close. A stop request ends passes early and makes every send fail.
 */
#include "download/ScheduleRun.h"

#include "common/Text.h"
#include "common/TimeSource.h"
#include "download/DataFiles.h"
#include "download/LoggerFileNames.h"

#include <algorithm>

namespace lgx::download {

ScheduleRun::ScheduleRun(LoggerFiles& files, QObject* parent) : QObject(parent), m_files(files) {}

// Adds two characters per line for its line ending to match the logger's byte count: lines "ab"
// and "c" give 4 + 3 = 7.
qint64 ScheduleRun::bytesOf(const QStringList& lines) {
    qint64 bytes = 0;
    for (const QString& line : lines)
        bytes += line.size() + 2;
    return bytes;
}

ScheduleRun::Result ScheduleRun::ScheduleExcute(const DueList& due,
                                                const std::vector<ScheduleNode>& nodes) {
    m_turns.clear();
    // Turns keep due-list order; their port is the slot's position in PortNoList, which indexes
    // nPortSended.
    for (int index : due.LogIndexList) {
        const auto it = std::find_if(nodes.begin(), nodes.end(),
                                     [index](const ScheduleNode& n) { return n.index == index; });
        // Every use of a slot is checked: a node without a usable slot takes no part.
        if (it == nodes.end() || !ScheduleRules::slotUsable(it->slot)) continue;
        Turn turn;
        turn.node = *it;
        turn.port = int(due.PortNoList.indexOf(it->slot));
        if (turn.port < 0) continue;
        turn.visit.node = index;
        turn.visit.logger = it->setup.DeviceSet.DeviceName;
        turn.visit.logId = it->setup.DeviceSet.LogID;
        turn.visit.port = common::StrToIntDef(it->setup.ModemSet.CallCMD, 0);
        m_turns.push_back(std::move(turn));
    }
    nPortSended.assign(due.PortNoList.size(), false);

    Result result;
    // At most RepeatCnt + 1 passes. Example: two due loggers on one slot with RepeatCnt 1; the
    // first pass serves the first, the second pass the other.
    for (int pass = 0; pass <= due.RepeatCnt && !m_files.stopRequested(); ++pass)
        runPass(pass);
    // Turns never served, such as after a stop, land in notSaved.
    for (const Turn& t : m_turns)
        (t.saved ? result.saved : result.notSaved) << t.node.index;
    result.stopped = m_files.stopRequested();
    return result;
}

void ScheduleRun::runPass(int pass) {
    emit phaseStarted(pass, 0);
    m_files.routeNowhere();
    static constexpr Action kPhases[] = {
        &ScheduleRun::phaseClock,  &ScheduleRun::phaseTerminalOff, &ScheduleRun::phaseTerminalOn,
        &ScheduleRun::phaseDir,    &ScheduleRun::phaseSize0,       &ScheduleRun::phaseRead0,
        &ScheduleRun::phaseSize1,  &ScheduleRun::phaseRead1,       &ScheduleRun::phaseSave,
        &ScheduleRun::phaseDelete, &ScheduleRun::phaseClose};
    for (int phase = 1; phase <= 11; ++phase) {
        runPhase(pass, phase, kPhases[phase - 1]);
        if (phase == 1) emit treeRedraw();
        // Phases 6 and 8 are the two reads; the routing is reset after each.
        if (phase == 6 || phase == 8) m_files.routeNowhere();
    }
}

// A phase serves, on every slot, the first logger of the list not served in an earlier pass.
void ScheduleRun::runPhase(int pass, int phase, Action action) {
    emit phaseStarted(pass, phase);
    std::fill(nPortSended.begin(), nPortSended.end(), false);
    for (Turn& t : m_turns) {
        // nLogSended changes only in phaseClose, so every phase of one pass picks the same turn on
        // each slot, and a closed turn is skipped in later passes.
        if (t.nLogSended || nPortSended[t.port]) continue;
        (this->*action)(t);
        nPortSended[t.port] = true;
    }
}

bool ScheduleRun::send(Turn&) const {
    return !m_files.stopRequested();
}

QString ScheduleRun::who(const Turn& t) const {
    return t.node.setup.DeviceSet.DeviceName + QStringLiteral(" [") + t.node.setup.DeviceSet.LogID +
           QStringLiteral("]");
}

void ScheduleRun::note(Turn& t, const QString& step) {
    // Keeps only the first failing step as the reason; decide overwrites it when an outcome is
    // settled.
    if (t.visit.reason.isEmpty()) t.visit.reason = step;
}

void ScheduleRun::decide(Turn& t, Visit::Outcome outcome, const QString& reason) {
    t.outcomeSet = true;
    t.visit.outcome = outcome;
    t.visit.reason = reason;
}

void ScheduleRun::phaseClock(Turn& t) {
    t.visit.start = common::TimeSource::now();
    t.connectedAtStart = m_files.connected(t.node.index);
    t.nLogOK_flg = send(t) && m_files.setClock(t.node.index);
    emit nodeIcon(t.node.index, t.nLogOK_flg ? 2 : 1);
}

void ScheduleRun::phaseTerminalOff(Turn& t) {
    // A failed clock does not stop the download: this result replaces the flag.
    t.nLogOK_flg = send(t) && m_files.terminalOff(t.node.index);
    if (!t.nLogOK_flg) note(t, QStringLiteral("terminal mode off"));
}

void ScheduleRun::phaseTerminalOn(Turn& t) {
    // Once the flag is false, later phases send nothing; note leaves the first reason in place.
    if (t.nLogOK_flg) t.nLogOK_flg = send(t) && m_files.terminalOn(t.node.index);
    if (!t.nLogOK_flg) note(t, QStringLiteral("terminal mode on"));
}

void ScheduleRun::phaseDir(Turn& t) {
    if (t.nLogOK_flg) t.nLogOK_flg = send(t) && m_files.dir(t.node.index);
    if (!t.nLogOK_flg) note(t, QStringLiteral("dir"));
}

void ScheduleRun::phaseSize1(Turn& t) {
    if (t.node.setup.ScheduleSet.SensorNoCheck) size(t, 1);
}

void ScheduleRun::phaseRead1(Turn& t) {
    if (t.node.setup.ScheduleSet.SensorNoCheck)
        read(t, 1);
    else
        t.lines[1].clear();
    // Reads are complete only when every step up to here succeeded. Without SensorNoCheck, part 1
    // is emptied and does not take part.
    t.readComplete = t.nLogOK_flg;
}

void ScheduleRun::size(Turn& t, int part) {
    if (!t.nLogOK_flg) return;
    // Stays -1 when the size is unknown, so no later read or check uses a stale value.
    t.expected[part] = -1;
    if (!send(t)) {
        t.nLogOK_flg = false;
        return;
    }
    const std::optional<qint64> bytes = m_files.fsize(
        t.node.index, LoggerFileNames::recentFile(t.node.setup.DeviceSet.LogID, part));
    // A missing or negative size fails the turn.
    t.nLogOK_flg = bytes.has_value() && *bytes >= 0;
    if (t.nLogOK_flg)
        t.expected[part] = *bytes;
    else
        note(t, QStringLiteral("FSIZE ") +
                    LoggerFileNames::recentFile(t.node.setup.DeviceSet.LogID, part));
}

void ScheduleRun::read(Turn& t, int part) {
    t.lines[part].clear();
    if (!t.nLogOK_flg) return;
    if (!send(t)) {
        t.nLogOK_flg = false;
        return;
    }
    const QString name = LoggerFileNames::recentFile(t.node.setup.DeviceSet.LogID, part);
    LoggerFiles::Read got = m_files.fread(t.node.index, name, t.expected[part], part);
    t.lines[part] = std::move(got.lines);
    // The count the read judged by includes lines the receive side dropped (noise): only the
    // bytes actually collected decide whether the file may later be deleted.
    const qint64 collected = bytesOf(t.lines[part]);
    t.visit.bytesRead += collected;
    t.visit.linesRead += int(t.lines[part].size());
    // Success needs both the read's own result and complete() on the collected bytes against the
    // size asked before.
    t.nLogOK_flg = got.ok && complete(t.expected[part], collected);
    if (!t.nLogOK_flg) {
        const QString why = QStringLiteral("read incomplete: ") + name +
                            QStringLiteral(" %1 of %2 bytes").arg(collected).arg(t.expected[part]);
        note(t, why);
        emit failure(who(t) + QLatin1Char(' ') + why);
    }
}

void ScheduleRun::phaseSave(Turn& t) {
    if (!t.readComplete) return;
    // The link is checked again just before saving; a drop here records LinkLost and nothing is
    // written.
    if (!m_files.connected(t.node.index)) {
        t.nLogOK_flg = false;
        decide(t, Visit::Outcome::LinkLost,
               QStringLiteral("disconnected before its data was saved"));
        emit failure(who(t) + QStringLiteral(" disconnected before its data was saved"));
        return;
    }
    emit paneData(t.lines[0], t.lines[1]);
    if (t.lines[0].isEmpty()) { // nothing new on the logger
        t.nLogOK_flg = false;
        // Saved stays false, so the delete phase leaves the logger's files alone.
        decide(t, Visit::Outcome::Skipped, QStringLiteral("nothing new on the logger"));
        return;
    }
    const auto& files = t.node.setup.SaveFileSet;
    QString error;
    int written = 0;
    // Lines of one part left by a half-done delete are told apart by their stamps in the merge.
    t.saved = DataFiles::FileSave(DataFiles::fromWire(t.lines[0]), DataFiles::fromWire(t.lines[1]),
                                  true, files.FileName1 + QStringLiteral(".TXT"),
                                  files.FileName2 + QStringLiteral(".TXT"), files.SavePath, &error,
                                  &written);
    t.nLogOK_flg = t.saved;
    if (t.saved) {
        decide(t, Visit::Outcome::Saved, QString());
        t.visit.linesSaved = written;
    } else {
        decide(t, Visit::Outcome::SaveFailed,
               error.isEmpty() ? QStringLiteral("not saved") : error);
    }
    // An error text is reported even when the save still counts as done.
    if (!error.isEmpty()) emit failure(who(t) + QStringLiteral(" save: ") + error);
}

ScheduleRun::Size ScheduleRun::sizeSinceRead(Turn& t, int part) {
    // With m_verify false the sizes count as unchanged and the delete goes ahead.
    if (!m_verify) return Size::Unchanged;
    const std::optional<qint64> now = m_files.fsize(
        t.node.index, LoggerFileNames::recentFile(t.node.setup.DeviceSet.LogID, part));
    if (!now) return Size::NoAnswer;
    // Example: 7 bytes collected and 9 reported now gives Grown; deleting would lose lines
    // measured after the read.
    return complete(*now, bytesOf(t.lines[part])) ? Size::Unchanged : Size::Grown;
}

void ScheduleRun::phaseDelete(Turn& t) {
    if (!t.saved || !send(t)) return;
    const bool second = t.node.setup.ScheduleSet.SensorNoCheck;
    const QString& id = t.node.setup.DeviceSet.LogID;
    // Both parts or neither: a part left alone would hold lines whose partners are gone.
    Size size = sizeSinceRead(t, 0);
    // Part 1 is asked only when part 0 was unchanged and the logger keeps two parts.
    if (size == Size::Unchanged && second) size = sizeSinceRead(t, 1);
    if (size != Size::Unchanged) {
        const QString why = size == Size::NoAnswer ? QStringLiteral("no answer to the size check")
                                                   : QStringLiteral("measured while read");
        emit failure(who(t) + QLatin1Char(' ') + why +
                     QStringLiteral(": files kept for the next run"));
        t.visit.reason = QStringLiteral("files kept: ") + why;
        return;
    }
    // Should only one part go, the next merge pairs by stamps and leaves out the saved lines.
    if (second && !m_files.deleteFile(t.node.index, LoggerFileNames::recentFile(id, 1))) return;
    if (m_files.deleteFile(t.node.index, LoggerFileNames::recentFile(id, 0)))
        t.visit.filesDeleted = true;
}

void ScheduleRun::phaseClose(Turn& t) {
    // The terminal-off result is ignored.
    if (send(t)) m_files.terminalOff(t.node.index);
    // The outcome is the save's, not the terminal switch's.
    t.nLogSended = true;
    // A turn's lines are not needed past it: a fleet run holds one pass's files at most.
    t.lines[0].clear();
    t.lines[1].clear();
    emit loggerFinished(t.node.index, t.saved);
    finishVisit(t);
}

void ScheduleRun::finishVisit(Turn& t) {
    Visit& v = t.visit;
    v.end = common::TimeSource::now();
    // Without a start time, the visit gets a zero duration.
    if (!v.start.isValid()) v.start = v.end;
    v.heard = t.readComplete;
    // A saved turn already has its outcome from phaseSave; only a missing reason is filled in.
    if (t.saved) {
        if (!v.filesDeleted && v.reason.isEmpty())
            v.reason = QStringLiteral("files kept on the logger");
    } else if (!t.outcomeSet) {
        // A logger that never dialled in was not lost: it gave no answer, and the first failed
        // command is not why.
        if (!t.connectedAtStart)
            decide(t, Visit::Outcome::NoAnswer, QStringLiteral("logger not connected"));
        else if (!m_files.connected(t.node.index))
            v.outcome = Visit::Outcome::LinkLost;
        else if (m_files.stopRequested())
            decide(t, Visit::Outcome::Skipped, QStringLiteral("stopped"));
        else
            v.outcome = Visit::Outcome::NoAnswer;
    }
    emit visitFinished(v);
}

} // namespace lgx::download
