#include "store/FolderLock.h"

#include "store/TableFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>

QString FolderLock::lockFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Tables.lock"));
}

FolderLock::FolderLock(const QString &folder, int timeoutMs)
    : m_lock(lockFilePath(folder))
{
    m_lock.setStaleLockTime(kStaleMs);
    // Short, jittered waits: the lock is held for one save, and QLockFile's own waits grow to
    // seconds.
    const QDeadlineTimer deadline(timeoutMs);
    int pause = 2;
    while (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            throw EDatabaseError(QStringLiteral("Cannot lock database folder %1").arg(folder));
        if (deadline.hasExpired())
            throw EDatabaseError(QStringLiteral("Database folder %1 is locked by another program").arg(folder));
        QThread::msleep(pause + QRandomGenerator::global()->bounded(pause));
        pause = std::min(pause * 2, 40);
    }
}

FolderLock::~FolderLock()
{
    m_lock.unlock();
}
