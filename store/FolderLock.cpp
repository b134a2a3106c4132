#include "store/FolderLock.h"

#include "store/AtomicFile.h"
#include "store/Pager.h"
#include "store/StoreMessages.h"
#include "store/TableCache.h"
#include "store/TableFormat.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kEmptyStaleMs = 2000;

QByteArray ownerText()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

// Creates `name` when it does not exist yet, with the owner text in it; -1 when another has it.
int createOwned(const QByteArray &name, const QString &folder)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool exists = ::stat(name.constData(), &st) == 0;
        // A folder in the lock's place never goes away by itself: nobody can take the lock.
        if (exists && S_ISDIR(st.st_mode))
            throw EDatabaseError(storeText("sLockIsFolder").arg(folder, QFile::decodeName(name)));
        // A server may refuse (rather than report it as existing) a file that is being removed.
        if (error == EEXIST || exists)
            return -1;
        throw EDatabaseError(storeText("sLockFailed").arg(folder));
    }
    // The flock tells other processes of this computer that the file is not abandoned even
    // while it is still empty.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QByteArray text = ownerText();
    if (::write(fd, text.constData(), size_t(text.size())) != text.size()) {
        ::close(fd);
        ::unlink(name.constData());
        throw EDatabaseError(storeText("sLockFailed").arg(folder));
    }
    return fd;
}

QByteArray readSmallFile(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// The owner is a process of this computer that no longer runs.
bool ownerIsGone(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 3 || lines[2] != QSysInfo::machineHostName().toUtf8())
        return false;
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// No process of this computer holds the file's flock.
bool noLocalHolder(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Watches one lock file while waiting for it: what it was when last seen and since when it
// has stayed so by this process's own clock.
class LockFileWatch
{
public:
    LockFileWatch(QByteArray name, int staleMs)
        : m_name(std::move(name))
        , m_staleMs(staleMs)
    {
    }

    const QByteArray &name() const { return m_name; }
    const FileIdentity &seen() const { return m_seen; }

    // Looks at the file again; true when it is abandoned. A missing file is not.
    bool isAbandoned()
    {
        const FileIdentity now = identityOfPath(QFile::decodeName(m_name));
        if (!now.valid())
            return false;
        if (!(now == m_seen)) {
            m_seen = now;
            m_content = readSmallFile(m_name);
            m_since.start();
        }
        if (ownerIsGone(m_content))
            return true;
        if (m_content.isEmpty() && m_since.elapsed() >= kEmptyStaleMs && noLocalHolder(m_name))
            return true;
        return m_since.elapsed() >= m_staleMs;
    }

private:
    QByteArray m_name;
    int m_staleMs;
    FileIdentity m_seen;
    QByteArray m_content;
    QElapsedTimer m_since;
};

// Removes an abandoned lock, unless it has changed since it was judged so. Breakers take a
// guard file first, so that no two of them remove a lock that one of them has just made.
void breakLock(const LockFileWatch &lock, LockFileWatch &guard, const QString &folder)
{
    const int fd = createOwned(guard.name(), folder);
    if (fd < 0) {
        if (guard.isAbandoned())
            ::unlink(guard.name().constData());
        return;
    }
    ::close(fd);
    if (identityOfPath(QFile::decodeName(lock.name())) == lock.seen())
        ::unlink(lock.name().constData());
    ::unlink(guard.name().constData());
}

// The folders whose lock this process holds.
QMutex &heldMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &heldFolders()
{
    static QSet<QString> folders;
    return folders;
}

QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

// The lock file, open and touched well within the stale age until it is released.
class FolderLock::Holder
{
public:
    Holder(QByteArray name, int fd, int staleMs, QString folder)
        : m_name(std::move(name))
        , m_fd(fd)
        , m_refreshMs(staleMs / 6)
        , m_folder(folderKey(folder))
        , m_refresher([this] { refresh(); })
    {
        QMutexLocker locker(&heldMutex());
        heldFolders().insert(m_folder);
    }

    ~Holder()
    {
        {
            QMutexLocker locker(&heldMutex());
            heldFolders().remove(m_folder);
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_refresher.join();
        // Removed only when it is still ours; a server refuses to remove a file that is open.
        const FileIdentity held = identityOfHandle(m_fd);
        const FileIdentity named = identityOfPath(QFile::decodeName(m_name));
        const bool ours = held.device == named.device && held.inode == named.inode;
        ::close(m_fd);
        // A waiter on a share may be reading it at this moment.
        if (ours)
            retrySharingRefusal(QFile::decodeName(m_name), [this] { return ::unlink(m_name.constData()) == 0 ? 0 : errno; });
    }

private:
    void refresh()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(m_refreshMs), [this] { return m_stopping; }))
            ::futimens(m_fd, nullptr);
    }

    QByteArray m_name;
    int m_fd;
    int m_refreshMs;
    QString m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_refresher;
};

QString FolderLock::lockFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Tables.lock"));
}

FolderLock::FolderLock(const QString &folder, int timeoutMs, int staleMs)
{
    const QByteArray name = QFile::encodeName(lockFilePath(folder));
    LockFileWatch lock(name, staleMs);
    LockFileWatch guard(name + ".break", staleMs);
    // Short, jittered waits: the lock is held for one save.
    const QDeadlineTimer deadline(timeoutMs);
    int pause = 2;
    for (;;) {
        const int fd = createOwned(name, folder);
        if (fd >= 0) {
            m_holder = std::make_unique<Holder>(name, fd, staleMs, folder);
            pager::recoverFolder(folder);
            return;
        }
        if (lock.isAbandoned())
            breakLock(lock, guard, folder);
        if (deadline.hasExpired())
            throw EDatabaseError(storeText("sLockedByOther").arg(folder));
        QThread::msleep(pause + QRandomGenerator::global()->bounded(pause));
        pause = std::min(pause * 2, 40);
    }
}

FolderLock::~FolderLock() = default;

bool FolderLock::isHeld(const QString &folder)
{
    QMutexLocker locker(&heldMutex());
    return heldFolders().contains(folderKey(folder));
}
