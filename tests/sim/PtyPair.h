#pragma once
// A pair of connected pseudo-terminals made by socat: what one end writes, the other reads, as over
// a null-modem cable. Test-local helper of the simulator suites.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SimRig.h"

namespace lgx::test {

class PtyPair {
public:
    ~PtyPair() { stop(); }

    // False with `why` when socat is missing or the pair does not appear.
    bool start(QString* why) {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            *why = QStringLiteral("socat is not installed");
            return false;
        }
        a = dir.path() + QStringLiteral("/ttyA");
        b = dir.path() + QStringLiteral("/ttyB");
        process.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"),
                              QStringLiteral("pty,raw,echo=0,link=") + a,
                              QStringLiteral("pty,raw,echo=0,link=") + b});
        if (!waitUntil([&] { return QFileInfo::exists(a) && QFileInfo::exists(b); })) {
            *why = QStringLiteral("socat made no pty pair: ") + process.readAllStandardError();
            return false;
        }
        return true;
    }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(2000)) process.kill();
        process.waitForFinished(2000);
    }

    QTemporaryDir dir;
    QProcess process;
    QString a, b;
};

} // namespace lgx::test
