/*
 * Provides the schedule's window side: a rotating indicator, a box with the start button and the
 * indicator, and a controller. The controller owns the files adapter, the server host and the
 * Schedule built on them. It relays the schedule's and the run's signals to its own signals, the
 * dialogs, the status panel, the event log and the two download panes. While the schedule reports
 * it is running, refuseOperatorCommand refuses operator commands.
 */
#include "download/ui/ScheduleController.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "common/Dialogs.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace lgx::download::ui {

namespace {
constexpr int kFrameMs = 100;
constexpr int kSectors = 12;
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ActivityIndicator1"));
    setAccessibleName(QStringLiteral("ActivityIndicator1"));
    setFixedSize(64, 64);
    m_timer.setInterval(kFrameMs);
    // Each tick moves the lit sector on, modulo 12, so a full turn takes 12 × 100 ms = 1.2 s.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kSectors;
        update();
    });
}

// animating() reads the timer state, so the repaint right after start or stop switches at once
// between the coloured and the grey look.
void ActivityIndicator::setAnimating(bool on) {
    if (on)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0 - 2;
    for (int i = 0; i < kSectors; ++i) {
        // The sector just passed is darkest; the indicator stands grey when still.
        const int age = (m_frame - i + kSectors) % kSectors;
        QColor c = animating() ? QColor(0, 90, 200) : QColor(170, 170, 170);
        c.setAlphaF(animating() ? 1.0 - age / double(kSectors) : 0.6);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        // Sector i is centred at 90 - 30·i degrees (Qt counts counter-clockwise from three
        // o'clock, in sixteenths) and is 24° wide, leaving 6° gaps, so rising i walks clockwise
        // from twelve o'clock.
        p.drawPie(QRectF(-r, -r, 2 * r, 2 * r), int((90 - i * 30 - 12) * 16), 24 * 16);
    }
}

ScheduleBox::ScheduleBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ScheduleBox"));
    btnScheduleStart = app::ui::named<QPushButton>(QStringLiteral("btnScheduleStart"), this,
                                                   QStringLiteral("스케줄 다운로드 실행"));
    btnScheduleStart->setStyleSheet(QStringLiteral("color: green;"));
    grbScheduleState = new QGroupBox(QStringLiteral("스케줄다운로드 동작 상태"), this);
    grbScheduleState->setObjectName(QStringLiteral("grbScheduleState"));
    ActivityIndicator1 = new ActivityIndicator(grbScheduleState);
    auto* inner = new QVBoxLayout(grbScheduleState);
    inner->addWidget(ActivityIndicator1, 0, Qt::AlignCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(btnScheduleStart);
    outer->addWidget(grbScheduleState);
}

ScheduleController::ScheduleController(app::RunState& state, link::LoggerServer& server,
                                       logger::FileCommands& files,
                                       ServerScheduleHost::Address address,
                                       ServerScheduleHost::PortTexts loggerPorts, QObject* parent)
    : QObject(parent), m_state(state), m_files(state, files),
      m_host(state, server, std::move(address), std::move(loggerPorts)),
      m_schedule(m_host, m_files) {
    connect(&m_schedule, &Schedule::setupEnabledChanged, this,
            &ScheduleController::setupEnabledChanged);
    connect(&m_schedule, &Schedule::kvxTimerChanged, this, &ScheduleController::kvxTimerChanged);
    connect(&m_schedule.run(), &ScheduleRun::nodeIcon, this, &ScheduleController::nodeIcon);
    connect(&m_schedule.run(), &ScheduleRun::treeRedraw, this, &ScheduleController::treeRedraw);
    connect(&m_schedule, &Schedule::message, this,
            [](const QString& text) { common::Dialogs::current().message(text); });
    connect(&m_schedule, &Schedule::statusText, this,
            [this](int panel, const QString& text) { m_state.setStatus(panel, text); });
    connect(&m_schedule, &Schedule::failure, this,
            [this](const QString& text) { m_state.logEvent(text); });
    connect(&m_schedule.run(), &ScheduleRun::paneData, this,
            [this](const QStringList& first, const QStringList& second) {
                m_state.panes.mmoDown1.setLines(first);
                m_state.panes.mmoDown2.setLines(second);
            });
}

// Each call makes a new box wired to the schedule; the parent given here owns it.
ScheduleBox* ScheduleController::takeBox(QWidget* parent) {
    auto* box = new ScheduleBox(parent);
    connect(box->btnScheduleStart, &QPushButton::clicked, &m_schedule,
            &Schedule::btnScheduleStartClick);
    connect(&m_schedule, &Schedule::indicatorChanged, box->ActivityIndicator1,
            &ActivityIndicator::setAnimating);
    return box;
}

bool ScheduleController::refuseOperatorCommand() {
    if (!m_schedule.isRunning()) return false;
    common::Dialogs::current().notice(busyText());
    return true;
}

} // namespace lgx::download::ui
