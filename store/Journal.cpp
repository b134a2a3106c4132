/*
 * Keeps a copy of the bytes that a change in place will overwrite and writes them back when that
 * change did not finish. save() gathers three ranges of the open table and encode() packs them
 * with a checksum; the caller may touch the table only after save() has returned. rollBack() reads
 * the journal, lets decode() reject an incomplete one, and restores the table only while the
 * anchor bytes still match.
 */
#include "store/Journal.h"

#include "store/FileIo.h"
#include "store/StoreMessages.h"
#include "store/TableFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <optional>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <zlib.h>

namespace journal {

namespace {

const QByteArray kMagic = "KVJRNL01";
// The bytes of the table just before the change: when they are no longer there, the table
// was replaced by another program after the crash, and its old bytes would damage it.
constexpr qint64 kAnchorSize = 4096;
constexpr qint64 kHeadSize = 9;

EDatabaseError failure(const QString &path, int error)
{
    return EDatabaseError(storeText("sFileNotWritten").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

void appendNumber(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

quint32 checksum(QByteArrayView bytes)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
}

// The journal as written: what to put back where.
struct Saved {
    qint64 oldSize = 0;
    qint64 from = 0;
    QByteArray head;
    QByteArray anchor;
    QByteArray tail;
};

// With `from` = 10000 and a table of 10500 bytes the three parts are 9, 4096 and 500 bytes long,
// and the journal takes 8 + 16 + 17 + 4104 + 508 + 8 = 4661 bytes.
QByteArray encode(const Saved &saved)
{
    QByteArray out = kMagic;
    appendNumber(out, quint64(saved.oldSize));
    appendNumber(out, quint64(saved.from));
    for (const QByteArray *part : {&saved.head, &saved.anchor, &saved.tail}) {
        appendNumber(out, quint64(part->size()));
        out += *part;
    }
    // The sum covers everything before it, the magic included, and is computed before its own 8
    // bytes are appended.
    appendNumber(out, checksum(out));
    return out;
}

std::optional<Saved> decode(const QByteArray &bytes)
{
    qsizetype at = kMagic.size();
    const auto number = [&](quint64 &value) {
        if (bytes.size() - at < 8)
            return false;
        value = qFromLittleEndian<quint64>(bytes.constData() + at);
        at += 8;
        return true;
    };
    quint64 oldSize = 0, from = 0;
    if (!bytes.startsWith(kMagic) || !number(oldSize) || !number(from))
        return std::nullopt;
    Saved saved;
    saved.oldSize = qint64(oldSize);
    saved.from = qint64(from);
    for (QByteArray *part : {&saved.head, &saved.anchor, &saved.tail}) {
        quint64 size = 0;
        // A size is compared with the bytes left before it is used, so a damaged one can't reach
        // past the end.
        if (!number(size) || size > quint64(bytes.size() - at))
            return std::nullopt;
        *part = bytes.mid(at, qsizetype(size));
        at += qsizetype(size);
    }
    quint64 sum = 0;
    const qsizetype sumAt = at;
    if (!number(sum) || at != bytes.size() || sum != checksum(QByteArrayView(bytes).first(sumAt)))
        return std::nullopt;
    // The tail must end exactly at the old size (10000 + 500 = 10500), and the anchor must fit
    // before `from`, or rollBack() would read it from a negative offset.
    if (saved.head.size() != kHeadSize || saved.from < saved.anchor.size() ||
        saved.from + saved.tail.size() != saved.oldSize)
        return std::nullopt;
    return saved;
}

// `ok` stays false when the file can't be opened, measured or read, which tells a missing journal
// from an empty one.
QByteArray readAll(const QByteArray &name, bool &ok)
{
    ok = false;
    const int fd = fileio::open(name, O_RDONLY);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0)
        bytes = fileio::readAt(fd, 0, st.st_size, ok);
    fileio::close(fd);
    return bytes;
}

}  // namespace

QString pathOf(const QString &tablePath)
{
    return tablePath + QStringLiteral("-journal");
}

bool exists(const QString &tablePath)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pathOf(tablePath)).constData(), &st) == 0;
}

void save(const QString &tablePath, int tableFd, qint64 from, const KnownBytes &known)
{
    struct stat st {};
    if (::fstat(tableFd, &st) != 0)
        throw failure(tablePath, errno);
    Saved saved;
    saved.oldSize = st.st_size;
    saved.from = from;
    const qint64 anchorFrom = std::max<qint64>(0, from - kAnchorSize);
    // A range of the file, from what the caller holds where it can.
    bool ok = true;
    const auto range = [&](qint64 start, qint64 end) {
        if (end <= known.header.size())
            return known.header.mid(start, end - start);
        // The caller's bytes serve only when the whole range lies in them; a range partly outside
        // is read from the file.
        if (known.at >= known.header.size() && start >= known.at && end <= known.at + known.bytes.size())
            return known.bytes.mid(start - known.at, end - start);
        bool read = false;
        const QByteArray bytes = fileio::readAt(tableFd, start, end - start, read);
        // A failed or short read of one range is remembered through the others, so no journal is
        // written from incomplete bytes.
        ok = ok && read && bytes.size() == end - start;
        return bytes;
    };
    saved.head = range(0, kHeadSize);
    saved.anchor = range(anchorFrom, from);
    saved.tail = range(from, saved.oldSize);
    if (!ok)
        throw EDatabaseError(QStringLiteral("Error reading file %1").arg(tablePath));

    const QString path = pathOf(tablePath);
    const QByteArray name = QFile::encodeName(path);
    const int fd = fileio::open(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        throw failure(path, errno);
    const bool written = fileio::writeAll(fd, encode(saved)) && fileio::flush(fd) == 0;
    // Kept now, because closing and removing the file may overwrite errno.
    const int error = errno;
    fileio::close(fd);
    if (!written) {
        fileio::remove(name);
        throw failure(path, error);
    }
    fileio::flushFolder(QFile::encodeName(QFileInfo(path).path()));
}

bool remove(const QString &tablePath)
{
    const QByteArray name = QFile::encodeName(pathOf(tablePath));
    if (fileio::remove(name) != 0)
        return false;
    fileio::flushFolder(QFile::encodeName(QFileInfo(tablePath).path()));
    return true;
}

void rollBack(const QString &tablePath)
{
    const QByteArray name = QFile::encodeName(pathOf(tablePath));
    bool read = false;
    const QByteArray bytes = readAll(name, read);
    if (!read)
        return;
    // A journal that can't be decoded leaves fd at -1, and so does a missing table: both skip the
    // restore and only drop the journal.
    const std::optional<Saved> saved = decode(bytes);
    const int fd = saved ? fileio::open(QFile::encodeName(tablePath), O_RDWR) : -1;
    if (saved && fd < 0 && errno != ENOENT)
        throw failure(tablePath, errno);
    if (fd >= 0) {
        bool ok = false;
        const QByteArray anchor = fileio::readAt(fd, saved->from - saved->anchor.size(), saved->anchor.size(), ok);
        if (ok && anchor == saved->anchor) {
            // Truncating cuts off what the change added: a table grown from 10500 to 10800 bytes
            // is 10500 long again. The flush comes before the journal is removed below, since a
            // crash in between could otherwise lose the old bytes.
            const bool restored = fileio::writeAll(fd, saved->tail, saved->from) &&
                                  fileio::writeAll(fd, saved->head, 0) && fileio::truncate(fd, saved->oldSize) == 0 &&
                                  fileio::flush(fd) == 0;
            const int error = errno;
            if (!restored) {
                fileio::close(fd);
                throw failure(tablePath, error);
            }
        }
        fileio::close(fd);
    }
    remove(tablePath);
}

}  // namespace journal
