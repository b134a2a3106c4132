#include "store/TableCache.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace {

FileIdentity fromStat(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

struct Entry {
    FileIdentity identity;
    tablecache::Shared store;
};

QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> cache;
    return cache;
}

QString keyOf(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

FileIdentity identityOfHandle(int fd)
{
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
    if (!identity.valid())
        return {};
    QMutexLocker locker(&cacheMutex());
    const auto it = entries().constFind(keyOf(path));
    if (it == entries().constEnd() || !(it->identity == identity))
        return {};
    return it->store;
}

Shared latest(const QString &path)
{
    QMutexLocker locker(&cacheMutex());
    const auto it = entries().constFind(keyOf(path));
    if (it == entries().constEnd())
        return {};
    return it->store;
}

void remember(const QString &path, const FileIdentity &identity, TableStore store)
{
    QMutexLocker locker(&cacheMutex());
    if (identity.valid())
        entries().insert(keyOf(path), {identity, std::make_shared<const TableStore>(std::move(store))});
    else
        entries().remove(keyOf(path));
}

void forget(const QString &path)
{
    QMutexLocker locker(&cacheMutex());
    entries().remove(keyOf(path));
}

}  // namespace tablecache
