#include "store/FolderLock.h"

#include "store/TableFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program killed between creating the lock file and writing its name into it leaves an
// empty file that QLockFile takes for a live lock until kStaleMs has passed. A live holder
// keeps an flock on its file, so an empty file that nobody holds and that is older than a
// moment is abandoned. Holding the flock while removing it keeps others from replacing it.
void removeAbandonedEmptyLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat byName {};
    if (::stat(name.constData(), &byName) != 0 || byName.st_size != 0 || ::time(nullptr) - byName.st_mtime < 2)
        return;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat byHandle {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &byHandle) == 0 && byHandle.st_size == 0 &&
        ::stat(name.constData(), &byName) == 0 && byName.st_ino == byHandle.st_ino && byName.st_dev == byHandle.st_dev)
        ::unlink(name.constData());
    ::close(fd);
}

}  // namespace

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
        removeAbandonedEmptyLock(lockFilePath(folder));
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
