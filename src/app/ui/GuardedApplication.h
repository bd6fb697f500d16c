#pragma once
#include "app/RunState.h"

#include <QApplication>
#include <QPointer>

namespace lgx::app::ui {

// Every event runs through notify: whatever a handler lets escape reaches AppException (status
// panel 4 and the event log) instead of ending the program.
class GuardedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    void setRunState(RunState* state) { m_state = state; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QPointer<RunState> m_state;
};

} // namespace lgx::app::ui
