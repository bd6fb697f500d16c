/*
 * Wraps QApplication::notify so that an exception escaping any event handler becomes a message for
 * the run state's AppException, and that event is reported as unhandled.
 */
#include "app/ui/GuardedApplication.h"

#include <exception>

namespace lgx::app::ui {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    if (m_state) m_state->AppException(message);
    return false;
}

} // namespace lgx::app::ui
