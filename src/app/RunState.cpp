/*
 * Holds the program-wide run state and its small services: mapping nodes to client slots, the
 * two-digit year, a five-panel status bar that masks converter secrets, and an event log appended
 * to a file beside the program. The constructor forwards the wait step's stop requests and fills
 * NowYear. The destructor ends every running wait.
 */
#include "app/RunState.h"

#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TimeSource.h"
#include "kvx/ConverterLines.h"

#include <QFile>
#include <QLoggingCategory>

namespace lgx::app {

Q_LOGGING_CATEGORY(lcApp, "lgx.app")

using common::TimeSource;

common::LineList* TextPanes::forRoute(int route) {
    switch (route) {
    case 1:
        return &Memo_RX_Buff;
    case 2:
        return &mmoDown2;
    case 3:
        return &mmoKVX_RX;
    case 4:
        return &mmoRxTemp;
    case 11:
        return &Memo_RX_PROG;
    case 21:
        return &mmoDown1;
    default:
        return nullptr;
    }
}

RunState::RunState(QObject* parent) : QObject(parent) {
    connect(&wait, &WaitStep::stopRequested, this, &RunState::stopRequested);
    refreshNowYear();
}

RunState::~RunState() {
    wait.endAllWaits();
}

int RunState::clientSlot(int nodeIndex) const {
    // With the default Default_Port of 20000, a node outside the table gives -20001, which fails
    // the slot range check.
    if (!NodeTable::inRange(nodeIndex)) return -1 - clients.Default_Port;
    // Example: port text "20005" with Default_Port 20000 gives slot 5. Text that is not a number
    // reads as 0 and gives -20000, which is out of range.
    return common::StrToIntDef(nodes.DeviceInfo[nodeIndex].ModemSet.CallCMD, 0) -
           clients.Default_Port;
}

void RunState::refreshNowYear() {
    // "yy" comes first in the format, so the first two characters are the two-digit year.
    NowYear = TimeSource::nowText(QStringLiteral("yy MM dd hh mm")).left(2);
}

void RunState::setStatus(int panel, const QString& text) {
    // Indices outside 0..4 are ignored silently.
    if (panel < 0 || panel >= int(m_status.size())) return;
    // Sent lines are shown here: the converter password never is. Panel 2 only counts wait steps.
    const QString shown = panel == 2 ? text : kvx::maskSecrets(text);
    m_status[panel] = shown;
    emit statusChanged(panel, shown);
}

void RunState::logEvent(const QString& entry, bool toStatus) {
    LogMessage = entry;
    if (toStatus) setStatus(4, entry);
    SaveLog();
}

void RunState::SaveLog() {
    QFile f(common::ProgramFolder::file(QStringLiteral("LogFile.Log")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcApp) << "cannot write the event log:" << f.errorString();
        return; // the entry is lost; the program goes on
    }
    // Each call opens, appends to and closes the file, so every entry reaches the file on its own.
    f.write(common::CodePage::encode(LogMessage) + "\r\n");
}

void RunState::AppException(const QString& message) {
    logEvent(message + QStringLiteral(" - ") + TimeSource::logStamp());
}

} // namespace lgx::app
