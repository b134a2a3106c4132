#include "store/ChangeLog.h"

#include "store/FileIo.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <zlib.h>

namespace changelog {

namespace {

const QByteArray kMagic = "KelvraChanges 1";
constexpr qint64 kMaxLogSize = 64 * 1024;

QByteArray identityText(const FileIdentity &id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' + QByteArray::number(id.size) +
           ' ' + QByteArray::number(id.modifiedNs) + ' ' + QByteArray::number(id.changedNs);
}

std::optional<FileIdentity> identityFrom(const QList<QByteArray> &words, int at)
{
    bool ok[5] = {};
    FileIdentity id;
    id.device = words[at].toULongLong(&ok[0]);
    id.inode = words[at + 1].toULongLong(&ok[1]);
    id.size = words[at + 2].toLongLong(&ok[2]);
    id.modifiedNs = words[at + 3].toLongLong(&ok[3]);
    id.changedNs = words[at + 4].toLongLong(&ok[4]);
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    return id;
}

QByteArray checksum(QByteArrayView text)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size()));
    return QByteArray::number(quint64(crc), 16);
}

}  // namespace

QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Tables.changes"));
}

std::optional<QVector<Entry>> parse(const QByteArray &bytes)
{
    const qsizetype sumAt = bytes.lastIndexOf("sum ");
    if (!bytes.startsWith(kMagic + '\n') || sumAt < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(bytes).first(sumAt);
    if (bytes.mid(sumAt + 4).trimmed() != checksum(body))
        return std::nullopt;
    QVector<Entry> entries;
    const QList<QByteArray> lines = body.toByteArray().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() != 13)
            return std::nullopt;
        Entry entry;
        bool okGeneration = false, okFrom = false;
        entry.table = QString::fromUtf8(words[0]);
        entry.generation = words[1].toULongLong(&okGeneration);
        entry.from = words[2].toLongLong(&okFrom);
        const std::optional<FileIdentity> before = identityFrom(words, 3), after = identityFrom(words, 8);
        if (!okGeneration || !okFrom || !before || !after)
            return std::nullopt;
        entry.before = *before;
        entry.after = *after;
        entries.append(entry);
    }
    return entries;
}

QByteArray format(const QVector<Entry> &entries)
{
    QByteArray text = kMagic + '\n';
    for (const Entry &e : entries)
        text += e.table.toUtf8() + ' ' + QByteArray::number(e.generation) + ' ' + QByteArray::number(e.from) + ' ' +
                identityText(e.before) + ' ' + identityText(e.after) + '\n';
    return text + "sum " + checksum(text) + '\n';
}

QByteArray readBytes(const QString &folder)
{
    const int fd = fileio::open(QFile::encodeName(pathIn(folder)), O_RDONLY);
    if (fd < 0)
        return {};
    bool ok = false;
    QByteArray bytes = fileio::readAt(fd, 0, kMaxLogSize, ok);
    fileio::close(fd);
    return ok ? bytes : QByteArray();
}

void record(const QString &folder, const QString &table, qint64 from, const FileIdentity &before,
            const FileIdentity &after)
{
    QVector<Entry> entries = parse(readBytes(folder)).value_or(QVector<Entry>());
    quint64 generation = 0;
    int ofTable = 0;
    for (const Entry &e : std::as_const(entries)) {
        generation = std::max(generation, e.generation);
        ofTable += e.table == table;
    }
    for (qsizetype i = 0; i < entries.size() && ofTable >= kKeptPerTable; ++i) {
        if (entries[i].table == table) {
            entries.remove(i--);
            --ofTable;
        }
    }
    entries.append({table, generation + 1, from, before, after});
    const QByteArray bytes = format(entries);
    const int fd = fileio::open(QFile::encodeName(pathIn(folder)), O_RDWR | O_CREAT);
    if (fd < 0)
        return;
    if (fileio::writeAll(fd, bytes, 0))
        fileio::truncate(fd, bytes.size());
    fileio::close(fd);
}

std::optional<qint64> changedSince(const QVector<Entry> &entries, const QString &table, const FileIdentity &known,
                                   const FileIdentity &current)
{
    if (!known.valid() || !current.valid())
        return std::nullopt;
    // Walked back from the newest change: each must start from the file the one before it left.
    FileIdentity expected = current;
    qint64 lowest = -1;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const Entry &e = entries[i];
        if (e.table != table)
            continue;
        if (!(e.after == expected))
            return std::nullopt;
        lowest = lowest < 0 ? e.from : std::min(lowest, e.from);
        if (e.before == known)
            return lowest;
        expected = e.before;
    }
    return std::nullopt;
}

}  // namespace changelog
