#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lgx::test {

// Two connected pseudo terminals made by socat, reachable as <tmp>/ttyA and <tmp>/ttyB: what one
// side writes the other reads, as over a null-modem cable. socat is ended on destruction.
//
//     PtyPair pty;
//     if (!PtyPair::socatInstalled()) QSKIP("socat is not installed");
//     QVERIFY2(pty.start(), qPrintable(pty.error()));
class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    static bool socatInstalled();
    // Starts socat and waits (at most `timeoutMs`) until both links exist.
    bool start(int timeoutMs = 5000);
    // Ends socat: both ptys vanish, as when a cable is pulled.
    void stop();
    bool running() const { return m_socat.state() != QProcess::NotRunning; }

    QString pathA() const { return m_dir.path() + QStringLiteral("/ttyA"); }
    QString pathB() const { return m_dir.path() + QStringLiteral("/ttyB"); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_error;
};

} // namespace lgx::test
