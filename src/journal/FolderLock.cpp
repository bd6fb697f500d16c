/*
 * Guards a program folder with a QLockFile named LGX710.lock, in the given folder or else in the
 * program folder. acquire tries once without waiting and counts a lock already held by this object
 * as success; release unlocks only when held, and the destructor releases. holder and refusal read
 * the process id, host and program that the current holder wrote into the file to name it for the
 * operator.
 */
#include "journal/FolderLock.h"

#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace lgx::journal {

FolderLock::FolderLock(const QString& folder)
    : m_path(folder.isEmpty() ? common::ProgramFolder::file(fileName())
                              : QDir(folder).filePath(fileName())),
      m_lock(std::make_unique<QLockFile>(m_path)) {
    // Only a holder that is gone (its process id no longer runs on this host) makes the lock stale.
    m_lock->setStaleLockTime(0);
}

FolderLock::~FolderLock() {
    release();
}

// tryLock(0) returns at once instead of waiting for the other holder.
bool FolderLock::acquire() {
    if (m_lock->isLocked()) return true;
    return m_lock->tryLock(0);
}

void FolderLock::release() {
    if (m_lock->isLocked()) m_lock->unlock();
}

bool FolderLock::held() const {
    return m_lock->isLocked();
}

QString FolderLock::holder() const {
    qint64 pid = 0;
    QString host;
    QString app;
    // No lock file or unreadable information gives an empty text, and refusal then names the lock
    // file path instead.
    if (!m_lock->getLockInfo(&pid, &host, &app)) return {};
    return QStringLiteral("%1 (pid %2 on %3)").arg(QFileInfo(app).fileName()).arg(pid).arg(host);
}

QString FolderLock::refusal() const {
    const QString who = holder();
    return QStringLiteral("이 폴더는 다른 수집 프로그램이 사용 중입니다: ") +
           (who.isEmpty() ? m_path : who);
}

} // namespace lgx::journal
