#pragma once
#include "download/LinkLoggerFiles.h"
#include "download/Schedule.h"
#include "download/ServerScheduleHost.h"

#include <QGroupBox>
#include <QTimer>

class QPushButton;

namespace lgx::app {
class RunState;
}
namespace lgx::link {
class LoggerServer;
}

namespace lgx::download::ui {

// A rotating-sector busy indicator ("ActivityIndicator1"): turns while the schedule is on, one
// frame every 100 ms.
class ActivityIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool animating READ animating)
public:
    explicit ActivityIndicator(QWidget* parent);
    bool animating() const { return m_timer.isActive(); }
    void setAnimating(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

// The schedule button and the state group that the settings tab shows.
class ScheduleBox : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleBox(QWidget* parent);
    QPushButton* btnScheduleStart;
    QGroupBox* grbScheduleState;
    ActivityIndicator* ActivityIndicator1;
};

// The schedule in the window: the button toggles it, the indicator shows it, failures go to status
// panel 4 and "LogFile.Log", the tree icons follow the clock phase. Operator logger commands are
// refused while a scheduled run goes on.
class ScheduleController : public QObject {
    Q_OBJECT
public:
    ScheduleController(app::RunState& state, link::LoggerServer& server,
                       logger::FileCommands& files, ServerScheduleHost::Address address,
                       ServerScheduleHost::PortTexts loggerPorts, QObject* parent = nullptr);

    Schedule& schedule() { return m_schedule; }
    // The box to place on the settings tab (not owned until placed).
    ScheduleBox* takeBox(QWidget* parent);

    // True after the message when a scheduled run is active: the operator's logger command waits.
    bool refuseOperatorCommand();
    static QString busyText() {
        return QStringLiteral("스케줄 다운로드가 진행 중입니다. 끝난 뒤에 다시 실행하십시오.");
    }

signals:
    void setupEnabledChanged(bool enabled); // grbSetup
    void kvxTimerChanged(bool on);          // tmrKVXCal
    void nodeIcon(int node, int icon);      // tree picture of a node
    void treeRedraw();

private:
    app::RunState& m_state;
    LinkLoggerFiles m_files;
    ServerScheduleHost m_host;
    Schedule m_schedule;
};

} // namespace lgx::download::ui
