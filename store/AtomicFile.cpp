#include "store/AtomicFile.h"

#include "store/FileIo.h"
#include "store/StoreMessages.h"
#include "store/TableFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSharingRefusal(int error)
{
    return error == EBUSY || error == EACCES || error == EPERM || error == ETXTBSY;
}

bool exists(const QByteArray &name)
{
    struct stat st {};
    return ::stat(name.constData(), &st) == 0;
}

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

EDatabaseError writeError(const QString &path, int error)
{
    return EDatabaseError(storeText("sFileNotWritten").arg(path, systemError(error)));
}

// The new file beside the one it replaces; removed again unless it took the old one's place.
class NewFile
{
public:
    explicit NewFile(const QString &path)
        : m_path(path)
    {
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        const QByteArray target = QFile::encodeName(path);
        for (int tries = 0; m_fd < 0 && tries < 100; ++tries) {
            QByteArray name = target + '.';
            for (int i = 0; i < 6; ++i)
                name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
            m_fd = fileio::open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (m_fd >= 0)
                m_name = name;
            else if (errno != EEXIST)
                throw writeError(path, errno);
        }
        if (m_fd < 0)
            throw writeError(path, EEXIST);
        keepPermissionsOf(target);
    }

    ~NewFile()
    {
        closeHandle();
        if (!m_name.isEmpty())
            fileio::remove(m_name);
    }

    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int handle() const { return m_fd; }

    // Flushes and closes the file; returns its identity as it will be found under the old name.
    FileIdentity finish()
    {
        if (fileio::flush(m_fd) != 0)
            throw writeError(m_path, errno);
        if (closeHandle() != 0)
            throw writeError(m_path, errno);
        // Taken by name after closing: a server may set the time of the last write on close.
        const FileIdentity identity = identityOfPath(QFile::decodeName(m_name));
        if (!identity.valid())
            throw writeError(m_path, errno);
        return identity;
    }

    // Renames the closed file over the old one, waiting out a sharing refusal of the server.
    // A file system that can't rename over an existing file fails here: removing the old file
    // first would leave a moment without any table.
    void replaceOld()
    {
        const QByteArray target = QFile::encodeName(m_path);
        const int error = retrySharingRefusal(m_path, [&] {
            return fileio::rename(m_name, target) == 0 ? 0 : errno;
        });
        if (error != 0)
            throw writeError(m_path, error);
        m_name.clear();
    }

private:
    // Like the file it replaces, not as the creating process's umask says; a server that keeps
    // its own permissions may refuse, which changes nothing.
    void keepPermissionsOf(const QByteArray &target)
    {
        struct stat st {};
        if (::stat(target.constData(), &st) == 0)
            (void)::fchmod(m_fd, st.st_mode & 07777);
    }

    int closeHandle()
    {
        if (m_fd < 0)
            return 0;
        const int result = fileio::close(m_fd);
        m_fd = -1;
        return result;
    }

    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
};

}  // namespace

HandleDevice::HandleDevice(int fd)
    : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 HandleDevice::writeData(const char *data, qint64 size)
{
    if (fileio::writeAll(m_fd, data, size))
        return size;
    setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
    return -1;
}

int permanentRefusal(const QByteArray &name, int error, int access)
{
    if ((error == EACCES || error == EPERM) && ::access(name.constData(), access) != 0 && errno == EACCES)
        return kNoPermission;
    return error;
}

int retrySharingRefusal(const QString &existingPath, const std::function<int()> &attempt,
                        std::chrono::milliseconds patience)
{
    const QByteArray name = QFile::encodeName(existingPath);
    const QDeadlineTimer deadline(patience);
    int pause = 5;
    for (;;) {
        const int error = attempt();
        if (error == 0 || !isSharingRefusal(error) || deadline.hasExpired() || !exists(name))
            return error;
        QThread::msleep(std::min<qint64>(pause + QRandomGenerator::global()->bounded(pause),
                                         std::max<qint64>(deadline.remainingTime(), 1)));
        pause = std::min(pause * 2, 200);
    }
}

FileIdentity writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &write)
{
    NewFile newFile(path);
    {
        HandleDevice file(newFile.handle());
        write(file);  // on a throw the new file is removed and the old one stays
    }
    const FileIdentity identity = newFile.finish();
    newFile.replaceOld();
    fileio::flushFolder(QFile::encodeName(QFileInfo(path).path()));
    return identity;
}

FileIdentity writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&](QIODevice &file) {
        if (file.write(bytes) != bytes.size())
            throw EDatabaseError(storeText("sFileNotWritten").arg(path, file.errorString()));
    });
}

bool createNewFile(const QString &path, const QByteArray &bytes)
{
    // The name is claimed first, so two writers never share it; the content then replaces
    // the empty file in one step.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (claim.exists())
            return false;
        throw EDatabaseError(storeText("sFileNotWritten").arg(path, claim.errorString()));
    }
    claim.close();
    writeFileAtomically(path, bytes);
    return true;
}

namespace {

// A new file of ours lies beside `path`: a replace of it is under way, or was cut short.
bool newFileBeside(const QString &path)
{
    const QFileInfo info(path);
    return !QDir(info.path()).entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden).isEmpty();
}

// A table of tens of megabytes read into ordinary pages costs a page fault for every 4 KB,
// and on a virtual machine those faults take longer than the reading itself; huge pages, where
// the system offers them for the asking, take one fault per 2 MB.
void preferHugePages(char *data, qint64 size)
{
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    const quintptr start = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

ReadHandle::ReadHandle(const QString &path, const QString &failureText)
    : m_failureText(failureText)
{
    const QByteArray name = QFile::encodeName(path);
    const auto open = [&] {
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        return m_fd >= 0 ? 0 : permanentRefusal(name, errno, R_OK);
    };
    int error = retrySharingRefusal(path, open);
    if (error == kNoPermission)
        throw EDatabaseError(failureText + QStringLiteral(": ") + systemError(EACCES));
    // Some SMB clients (libsmbclient, under smbnetfs) replace a file by removing it and then
    // renaming the new one: for that moment the file is missing.
    // The rename may end between our open and our look for the new file, so one more open
    // follows a look that finds none; on a share the file list itself may lag, so there the
    // whole gap is waited out.
    const QDeadlineTimer deadline(kReplaceGap);
    const QString folder = QFileInfo(path).path();
    const bool onShare = QFileInfo::exists(folder) && !isOnLocalDisk(folder);
    while (error == ENOENT && !deadline.hasExpired()) {
        const bool replacing = onShare || newFileBeside(path);
        QThread::msleep(20);
        error = retrySharingRefusal(path, open);
        if (!replacing)
            break;
    }
    if (error == 0 && !isRegularFile(m_fd))
        close();
    if (m_fd < 0)
        throw EDatabaseError(failureText);
}

ReadHandle::~ReadHandle()
{
    close();
}

QByteArray ReadHandle::readAll()
{
    const FileIdentity known = identity();
    QByteArray bytes(std::max<qint64>(known.size, 0) + 1, Qt::Uninitialized);
    preferHugePages(bytes.data(), bytes.size());
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(m_fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EDatabaseError(m_failureText);
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

void ReadHandle::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool isOnLocalDisk(const QString &path)
{
    return fileio::isOnLocalDisk(QFile::encodeName(path));
}

QByteArray readWholeFile(const QString &path, const QString &failureText)
{
    ReadHandle file(path, failureText);
    return file.readAll();
}
