#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace lgx::journal {

// One collector per program folder: whoever runs the server and the schedule on a folder (the
// collector or the window) holds "LGX710.lock" in it. The lock file names the holder (process id,
// host, program); a lock left by a process that no longer runs on this host is taken over. A live
// holder is never judged stale by age, however long it has been collecting.
class FolderLock {
public:
    explicit FolderLock(const QString& folder = {}); // empty: the program folder
    ~FolderLock();

    // Takes the lock (true when held afterwards, also when it was held already).
    bool acquire();
    void release();
    bool held() const;
    // Who holds the folder, as "lgx710-collect (pid 1234 on host)"; empty when nobody can be named.
    QString holder() const;
    // The operator's message when the folder is held by another collector.
    QString refusal() const;
    QString path() const { return m_path; }

    static QString fileName() { return QStringLiteral("LGX710.lock"); }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace lgx::journal
