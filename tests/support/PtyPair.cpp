/*
 * Runs socat to join two raw, non-echoing ptys linked under a temporary folder, then polls every 5
 * ms until both links appear. stop terminates socat and kills it if it has not ended within 2
 * seconds.
 */
#include "support/PtyPair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace lgx::test {

PtyPair::~PtyPair() {
    stop();
}

bool PtyPair::socatInstalled() {
    return !QStandardPaths::findExecutable("socat").isEmpty();
}

bool PtyPair::start(int timeoutMs) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const auto end = [](const QString& link) {
        return QStringLiteral("pty,raw,echo=0,link=") + link;
    };
    // socat's stderr, including the log that -d -d asks for, goes to the test's own error output.
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"), end(pathA()), end(pathB())});
    if (!m_socat.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("socat did not start: ") + m_socat.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!(QFileInfo::exists(pathA()) && QFileInfo::exists(pathB()))) {
        // Once socat has exited the links can no longer appear, so there is no point waiting out
        // the deadline.
        if (deadline.hasExpired() || !running()) {
            m_error = QStringLiteral("socat made no pty links");
            stop();
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

void PtyPair::stop() {
    if (!running()) return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(2000)) {
        m_socat.kill();
        m_socat.waitForFinished(2000);
    }
}

} // namespace lgx::test
