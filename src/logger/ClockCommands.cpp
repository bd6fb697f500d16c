/*
 * Builds the logger clock command lines and runs them as transactions on a node's client slot.
 * Each of the two constant spec rows is copied with withLine, which adds the actual line for one
 * logger id. The read stores its outcome in state.exchange.Result. The set catches exceptions,
 * logs them and returns false.
 */
#include "logger/ClockCommands.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "common/TimeSource.h"
#include "link/Transaction.h"

#include <QLoggingCategory>
#include <exception>

namespace lgx::logger {

using app::RunState;
using link::CommandSpec;

namespace {
Q_LOGGING_CATEGORY(lcClock, "lgx.logger.clock")

// Columns: connection check, step ms, resend after, give up after, reply token, progress label,
// step text.
const CommandSpec kTimeRead =
    CommandSpec::row(false, 100, 20, 50, QStringLiteral("READ"), QStringLiteral("Try Connect "),
                     QStringLiteral("[100msec]"));
// This row differs from the read only by the connection check and by the "SET" reply token.
const CommandSpec kTimeSet =
    CommandSpec::row(true, 100, 20, 50, QStringLiteral("SET"), QStringLiteral("Time set - "),
                     QStringLiteral("[100msec]"));

} // namespace

CommandSpec timeReadCommand(const QString& logId) {
    // For logId "00" the line is "#T00 R".
    return kTimeRead.withLine(QStringLiteral("#T") + logId + QLatin1String(" R"));
}

QString timeSetLine(const QString& logId) {
    return QStringLiteral("#T") + logId + QLatin1String(" W ") +
           common::TimeSource::nowText(QStringLiteral("yy MM dd hh mm"));
}

CommandSpec timeSetCommand(const QString& logId) {
    return kTimeSet.withLine(timeSetLine(logId));
}

bool TCP_TimeRead(RunState& state, int nodeIndex, bool /*messages*/) {
    state.refreshNowYear();
    const int slot = state.clientSlot(nodeIndex);
    // The read checks only that the slot is in range, while the set below requires a live
    // connection. A connected check here would hide the modem message.
    if (!RunState::slotInRange(slot)) {
        common::Dialogs::current().message(QStringLiteral("모뎀이 연결되지 않았습니다."));
        state.exchange.Result = false;
        return false;
    }
    // The slot's buffer is emptied first, so the line found after the transaction is this
    // command's reply.
    state.clients.ClientBuff[slot].clear();
    state.exchange.Result =
        link::runTransaction(state, slot, timeReadCommand(link::nodeLogId(state, nodeIndex)));
    return state.exchange.Result;
}

bool TCP_TimeSetting(RunState& state, int nodeIndex, bool messages) {
    try {
        state.refreshNowYear();
        const int slot = state.clientSlot(nodeIndex);
        if (!state.slotConnected(slot)) return false;
        state.clients.ClientBuff[slot].clear();
        const bool set =
            link::runTransaction(state, slot, timeSetCommand(link::nodeLogId(state, nodeIndex)));
        if (set && messages) common::Dialogs::current().message(QStringLiteral("Time set OK"));
        return set;
    } catch (const std::exception& e) {
        qCWarning(lcClock) << "clock set failed:" << e.what();
        return false;
    }
}

} // namespace lgx::logger
