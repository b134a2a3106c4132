/*
 * Identifies files by their stat data and keeps one process-wide memo of tables under path and
 * identity. The tablecache functions all go through memo(), and a miss comes back as a null
 * pointer.
 */
#include "store/TableCache.h"

#include "store/FileMemo.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity fromStat(const struct stat &st)
{
    // Seconds are widened to 64 bits before they become nanoseconds: 5 s and 20 ns give
    // 5000000020.
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

FileMemo<tablecache::Shared> &memo()
{
    static FileMemo<tablecache::Shared> tables;
    return tables;
}

}  // namespace

FileIdentity identityOfHandle(int fd)
{
    // fstat describes the open file even after another file was renamed onto its path.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

FileIdentity identityOfPath(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

namespace tablecache {

Shared find(const QString &path, const FileIdentity &identity)
{
    return memo().find(path, identity).value_or(nullptr);
}

Shared latest(const QString &path)
{
    return memo().latest(path).value_or(nullptr);
}

void remember(const QString &path, const FileIdentity &identity, TableStore store)
{
    // The table is moved into a const object, so holders can share it without changing it.
    memo().remember(path, identity, std::make_shared<const TableStore>(std::move(store)));
}

void forget(const QString &path)
{
    memo().forget(path);
}

}  // namespace tablecache
