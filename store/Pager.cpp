#include "store/Pager.h"

#include "store/AtomicFile.h"
#include "store/ChangeLog.h"
#include "store/FileIo.h"
#include "store/FolderLock.h"
#include "store/Journal.h"
#include "store/StoreMessages.h"
#include "store/TableCache.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How long a reader waits for a change of another program to end before it takes the folder
// lock itself (which also puts back a change that a crashed program left).
constexpr std::chrono::milliseconds kChangeWait{2000};

EDatabaseError writeError(const QString &path, int error)
{
    return EDatabaseError(storeText("sFileNotWritten").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Holds the file against other writers while it is changed in place: a server that keeps
// byte-range locks for its clients (SMB) then refuses a foreign write instead of letting it
// interleave with ours. A file system without such locks changes nothing.
int lockForWriting(const QString &path, int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return retrySharingRefusal(path, [&] {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
            return 0;
        const int error = errno;
        if (error == EAGAIN || error == EACCES)
            return EBUSY;
        return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ? 0 : error;
    });
}

// What `known` holds of the bytes of the file it was read from. The header comes from
// `sourceHeader` alone: every change rewrites its length and count, which the bytes kept from
// earlier reads and writes don't follow.
journal::KnownBytes knownBytes(const TableStore &known)
{
    const qint64 headerSize = known.sourceHeader.size();
    if (known.sourceTailAt < 0 || known.sourceTailAt + known.sourceTail.size() != known.source.size)
        return {known.sourceHeader, {}, -1};
    const qint64 skip = std::max<qint64>(0, headerSize - known.sourceTailAt);
    return {known.sourceHeader, known.sourceTail.mid(skip), known.sourceTailAt + skip};
}

// The records of `known` that lie one after another from the header on and end by `from`.
int recordsBefore(const TableStore &known, qint64 from, qint64 &end)
{
    end = known.sourceHeader.size();
    int keep = 0;
    for (const StoredRecord &r : known.records) {
        if (r.filePos != end || end + r.rawSize > from)
            break;
        end += r.rawSize;
        ++keep;
    }
    return keep;
}

}  // namespace

ETableChanged::ETableChanged(const QString &path)
    : EDatabaseError(storeText("sTableChangedMeanwhile").arg(path))
{
}

Pager::Pager(const QString &tablePath)
    : m_path(tablePath)
{
    const QFileInfo info(tablePath);
    m_folder = info.absolutePath();
    m_name = info.fileName();
}

ReadResult Pager::read(TableStore &store) const
{
    if (FolderLock::isHeld(m_folder))
        return readOnce(store, changelog::readBytes(m_folder, true));
    // Another program of ours may be changing the table in place: a read is good when no
    // journal was there before or after it and the change log stayed the same meanwhile.
    const QDeadlineTimer deadline(kChangeWait);
    int pause = 2;
    while (!deadline.hasExpired()) {
        const QByteArray before = changelog::readBytes(m_folder);
        if (!journal::exists(m_path)) {
            ReadResult result = readOnce(store, before);
            if (!journal::exists(m_path) && changelog::readBytes(m_folder) == before)
                return result;
        }
        QThread::msleep(pause);
        pause = std::min(pause * 2, 50);
    }
    const FolderLock lock(m_folder);
    return readOnce(store, changelog::readBytes(m_folder));
}

ReadResult Pager::readOnce(TableStore &store, const QByteArray &changeLog) const
{
    // The identity comes from the opened file, not from the path: a network share may answer
    // a lookup by path from its attribute cache, but opening asks the server. The file is
    // closed before the records are parsed, so that no handle of ours keeps another program
    // from replacing it.
    ReadHandle file(m_path, QStringLiteral("Error opening file %1").arg(m_path));
    const FileIdentity identity = file.identity();
    if (const tablecache::Shared cached = tablecache::find(m_path, identity)) {
        store = *cached;
        return {};
    }
    if (const tablecache::Shared known = tablecache::latest(m_path)) {
        const std::optional<QVector<changelog::Entry>> entries = changelog::parse(changeLog);
        const std::optional<qint64> from =
            entries ? changelog::changedSince(*entries, m_name, known->source, identity) : std::nullopt;
        if (from && readChanged(file.handle(), *known, *from, identity.size, store)) {
            store.source = file.identity() == identity ? identity : FileIdentity();
            tablecache::remember(m_path, store.source, store);
            return {};
        }
    }
    const QByteArray bytes = file.readAll();
    const bool unchangedMeanwhile = file.identity() == identity && identity.size == bytes.size();
    file.close();
    const ReadResult result = readTableImage(bytes, store);
    store.source = unchangedMeanwhile ? identity : FileIdentity();
    if (result.ok)
        tablecache::remember(m_path, store.source, store);
    return result;
}

bool Pager::readChanged(int fd, const TableStore &known, qint64 from, qint64 size, TableStore &store) const
{
    qint64 tailStart = 0;
    const int keep = recordsBefore(known, from, tailStart);
    bool headerRead = false, tailRead = false;
    const QByteArray header = fileio::readAt(fd, 0, known.sourceHeader.size(), headerRead);
    const QByteArray tail = fileio::readAt(fd, tailStart, size - tailStart, tailRead);
    return headerRead && tailRead && readTableTail(known, keep, header, tailStart, tail, store).ok;
}

int Pager::openForChange(const FileIdentity &source, const QByteArray &sourceHeader) const
{
    const QByteArray name = QFile::encodeName(m_path);
    int fd = -1;
    const int error = retrySharingRefusal(m_path, [&] {
        fd = fileio::open(name, O_RDWR);
        return fd >= 0 ? 0 : permanentRefusal(name, errno, R_OK | W_OK);
    });
    if (fd < 0)
        throw writeError(m_path, error == kNoPermission ? EACCES : error);
    const int lockError = lockForWriting(m_path, fd);
    if (lockError != 0) {
        fileio::close(fd);
        throw writeError(m_path, lockError);
    }
    bool ok = false;
    const bool same = identityOfHandle(fd) == source &&
                      fileio::readAt(fd, 0, sourceHeader.size(), ok) == sourceHeader && ok;
    if (!same) {
        fileio::close(fd);
        throw ETableChanged(m_path);
    }
    return fd;
}

FileIdentity Pager::writeInPlace(const TableStore &known, const InPlaceChange &change) const
{
    const FileIdentity &source = known.source;
    const int fd = openForChange(source, known.sourceHeader);
    const bool journaled = change.from < known.sourceEnd;
    const qint64 newEnd = change.from + change.bytes.size();
    try {
        if (journaled)
            journal::save(m_path, fd, change.from, knownBytes(known));
        // Appended records are flushed before the header counts them; a rewritten tail is
        // covered by the journal until both are flushed.
        const bool written = fileio::writeAll(fd, change.bytes, change.from) &&
                             (journaled || fileio::flush(fd) == 0) && fileio::writeAll(fd, change.header, 0) &&
                             (source.size <= newEnd || fileio::truncate(fd, newEnd) == 0) && fileio::flush(fd) == 0;
        if (!written)
            throw writeError(m_path, errno);
    } catch (const EDatabaseError &) {
        fileio::close(fd);
        if (journaled && journal::exists(m_path))
            journal::rollBack(m_path);
        throw;
    }
    if (fileio::close(fd) != 0 && journaled) {
        const int error = errno;
        journal::rollBack(m_path);
        throw writeError(m_path, error);
    }
    // Taken by name after closing: a server may set the time of the last write on close.
    const FileIdentity changed = identityOfPath(m_path);
    // The log changes before the journal goes, so that a reader that saw neither the journal
    // nor a change of the log has read no half-written tail.
    changelog::record(m_folder, m_name, change.from, source, changed);
    if (journaled)
        journal::remove(m_path);
    return changed;
}

FileIdentity Pager::replace(const FileIdentity &source, const std::function<void(QIODevice &)> &write) const
{
    const FileIdentity written = writeFileAtomically(m_path, write);
    changelog::record(m_folder, m_name, 0, source, written);
    return written;
}

namespace pager {

namespace {

// The new files of ours beside `table` (named "<table>.XXXXXX"), newest first.
QFileInfoList newFilesBeside(const QDir &dir, const QString &table)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    QFileInfoList found;
    for (const QFileInfo &info : dir.entryInfoList({table + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden,
                                                   QDir::Time))
        if (suffix.match(info.fileName().mid(table.size())).hasMatch())
            found.append(info);
    return found;
}

bool isReadableTable(const QString &path)
{
    try {
        TableStore store;
        return readTableImage(readWholeFile(path, QString()), store).ok;
    } catch (const EDatabaseError &) {
        return false;
    }
}

// A writer killed between removing the old table and renaming the new one in its place (as
// some SMB clients replace files) leaves no table, its content in a new file beside it.
void recoverNewFiles(const QDir &dir, const QString &table)
{
    const QString tablePath = dir.filePath(table);
    bool tableThere = QFileInfo::exists(tablePath);
    for (const QFileInfo &leftover : newFilesBeside(dir, table)) {
        const QByteArray name = QFile::encodeName(leftover.filePath());
        if (!tableThere && isReadableTable(leftover.filePath()))
            tableThere = fileio::rename(name, QFile::encodeName(tablePath)) == 0;
        else
            fileio::remove(name);
    }
}

}  // namespace

void recoverMissingTables(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.d.??????")}, QDir::Files | QDir::Hidden)) {
        if (!dir.exists(name.chopped(7))) {
            const FolderLock lock(folder);
            return;
        }
    }
}

void recoverFolder(const QString &folder)
{
    const QDir dir(folder);
    const QString journalSuffix = QStringLiteral("-journal");
    for (const QString &name : dir.entryList({QStringLiteral("*.d") + journalSuffix}, QDir::Files | QDir::Hidden))
        journal::rollBack(dir.filePath(name.chopped(journalSuffix.size())));
    QSet<QString> tables;
    for (const QString &name : dir.entryList({QStringLiteral("*.d.??????")}, QDir::Files | QDir::Hidden))
        tables.insert(name.chopped(7));
    for (const QString &table : std::as_const(tables))
        recoverNewFiles(dir, table);
}

}  // namespace pager
