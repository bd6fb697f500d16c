#include "app/RunState.h"

#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "common/TimeSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>

namespace lgx::app {

Q_LOGGING_CATEGORY(lcApp, "lgx.app")

using common::TimeSource;

RunState::RunState(QObject* parent) : QObject(parent) {
    refreshNowYear();
}

RunState::~RunState() {
    endAllWaits();
}

int RunState::clientSlot(int nodeIndex) const {
    if (nodeIndex < 0 || nodeIndex >= config::kNodeCount) return -1 - _Default_Port;
    return common::StrToIntDef(_DeviceInfo[nodeIndex].ModemSet.CallCMD, 0) - _Default_Port;
}

void RunState::delay(int TickTime) {
    if (!_delay_stop_flg) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_waits.push_back(&loop);
        timer.start(TimeSource::scaled(TickTime));
        loop.exec();
        m_waits.erase(std::remove(m_waits.begin(), m_waits.end(), &loop), m_waits.end());
    }
    QCoreApplication::processEvents();
}

void RunState::Start_flg() {
    _delay_stop_flg = false;
    _Stop_Flag = false;
}

void RunState::Stop_flg() {
    _delay_stop_flg = true;
    _Stop_Flag = true;
    for (QEventLoop* loop : m_waits)
        loop->quit();
    emit stopRequested();
}

void RunState::endAllWaits() {
    _delay_stop_flg = true;
    _Stop_Flag = true;
    for (QEventLoop* loop : m_waits)
        loop->quit();
}

void RunState::refreshNowYear() {
    _NowYear = TimeSource::nowText(QStringLiteral("yy MM dd hh mm")).left(2);
}

void RunState::setStatus(int panel, const QString& text) {
    if (panel < 0 || panel >= int(m_status.size())) return;
    m_status[panel] = text;
    emit statusChanged(panel, text);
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
    f.write(common::CodePage::encode(LogMessage) + "\r\n");
}

void RunState::AppException(const QString& message) {
    logEvent(message + QStringLiteral(" - ") + TimeSource::logStamp());
}

common::LineList* RunState::paneForRoute(int route) {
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

} // namespace lgx::app
