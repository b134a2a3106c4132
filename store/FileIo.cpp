/*
 * Wraps the system's file calls so that a replaceable gate can refuse the ones that change a file,
 * while plain reads go straight through. A changing call asks allowed first and, when refused,
 * returns its failure value with errno at EIO. The transfers loop over short results, so callers
 * see either all bytes or a clear shortfall. The gate is one function for the whole process,
 * guarded by a mutex.
 */
#include "store/FileIo.h"

#include <QHash>
#include <QMutex>

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

namespace {

QMutex &gateMutex()
{
    static QMutex mutex;
    return mutex;
}

Gate &currentGate()
{
    static Gate gate;
    return gate;
}

// The gate runs with the mutex held, so threads reach it one at a time. A gate that itself changed
// files through these calls would wait for its own lock forever.
bool allowed(Operation operation, const QByteArray &path = {})
{
    QMutexLocker locker(&gateMutex());
    if (!currentGate() || currentGate()(operation, path))
        return true;
    errno = EIO;
    return false;
}

bool changesFile(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

}  // namespace

void setGate(Gate gate)
{
    QMutexLocker locker(&gateMutex());
    currentGate() = std::move(gate);
}

int open(const QByteArray &path, int flags, mode_t mode)
{
    if (changesFile(flags) && !allowed(Operation::Open, path))
        return -1;
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int close(int fd)
{
    return fd < 0 ? 0 : ::close(fd);
}

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    if (size <= 0)
        return true;
    if (!allowed(Operation::Write))
        return false;
    qint64 done = 0;
    // A write may take only part of the bytes. Of 100 bytes at offset 40, a first call that takes
    // 60 is followed by one for 40 bytes at offset 100.
    while (done < size) {
        const ssize_t n = offset >= 0 ? ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done))
                                      : ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure too, as the loop would otherwise spin without
        // progress.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes, qint64 offset)
{
    return writeAll(fd, bytes.constData(), bytes.size(), offset);
}

qint64 copyRange(int source, qint64 from, int target, qint64 size)
{
    if (size <= 0 || !allowed(Operation::Write))
        return 0;
    loff_t at = from;
    qint64 copied = 0;
    while (copied < size) {
        // The kernel reads at `at` and advances it, leaving the position of `source` alone. The
        // null offset makes it use and advance the position of `target`, so the caller can write
        // the rest right after a short copy.
        const ssize_t n = ::copy_file_range(source, &at, target, nullptr, size_t(size - copied), 0);
        if (n <= 0)
            break;
        copied += n;
    }
    return copied;
}

int flush(int fd)
{
    if (!allowed(Operation::Flush))
        return -1;
    // Some file systems (a FUSE mount, a read-only one) have no flush to give.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOSYS)
        return -1;
    return 0;
}

int truncate(int fd, qint64 size)
{
    if (!allowed(Operation::Truncate))
        return -1;
    return ::ftruncate(fd, off_t(size));
}

int rename(const QByteArray &from, const QByteArray &to)
{
    if (!allowed(Operation::Rename, to))
        return -1;
    return ::rename(from.constData(), to.constData());
}

int remove(const QByteArray &path)
{
    if (!allowed(Operation::Remove, path))
        return -1;
    return ::unlink(path.constData());
}

bool isOnLocalDisk(const QByteArray &path)
{
    constexpr decltype(statfs::f_type) kFuse = 0x65735546, kCifs = 0xFF534D42, kSmb2 = 0xFE534D42;
    struct statfs fs {};
    // A path that cannot be asked about counts as not local, so callers leave out what they do
    // only on a local disk.
    if (::statfs(path.constData(), &fs) != 0)
        return false;
    return fs.f_type != kFuse && fs.f_type != kCifs && fs.f_type != kSmb2 && fs.f_type != SMB_SUPER_MAGIC &&
           fs.f_type != NFS_SUPER_MAGIC;
}

void flushFolder(const QByteArray &folder)
{
    // Asked once per folder: on a share each question is a trip to the server.
    static QMutex mutex;
    static QHash<QByteArray, bool> local;
    {
        // The lock also covers the question itself, so two threads do not ask about one folder at
        // once. The answer stays for the life of the process.
        QMutexLocker locker(&mutex);
        const auto it = local.constFind(folder);
        if (it == local.constEnd())
            local.insert(folder, isOnLocalDisk(folder));
        if (!local.value(folder))
            return;
    }
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (allowed(Operation::Flush, folder))
        (void)::fsync(fd);
    ::close(fd);
}

QByteArray readAt(int fd, qint64 offset, qint64 size, bool &ok)
{
    QByteArray bytes(std::max<qint64>(size, 0), Qt::Uninitialized);
    qint64 filled = 0;
    ok = true;
    while (filled < size) {
        const ssize_t n = ::pread(fd, bytes.data() + filled, size_t(size - filled), off_t(offset + filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        filled += n;
    }
    // Cuts off the uninitialised rest of the buffer. Bytes read before a failure are still
    // returned, so the caller has to look at `ok`.
    bytes.truncate(filled);
    return bytes;
}

}  // namespace fileio
