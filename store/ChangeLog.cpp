/*
 * Keeps a text log of the changes made to each table of a folder, so that a reader holding an
 * older image can learn the lowest offset it has to read again. Writing goes through record, which
 * parses the log as last seen, numbers the new change and either adds one line at the old end or
 * rewrites the file trimmed. Reading goes from readBytes through parse to changedSince. A line may
 * refer to the file left by an earlier line, so lines make sense only when read in order from the
 * top. The bytes last read or written are shared process-wide through seenLogs.
 */
#include "store/ChangeLog.h"

#include "store/AtomicFile.h"
#include "store/FileIo.h"
#include "store/FileMemo.h"
#include "store/TableCache.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <zlib.h>

namespace changelog {

namespace {

const QByteArray kMagic = "KelvraChanges 1";
constexpr qint64 kMaxLogSize = 1024 * 1024;

QByteArray identityText(const FileIdentity &id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' + QByteArray::number(id.size) +
           ' ' + QByteArray::number(id.modifiedNs) + ' ' + QByteArray::number(id.changedNs);
}

// Takes five words in a row from `at` without testing bounds, so the caller checks the number of
// words first. One word that is not a number rejects the whole identity.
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

// The log as this process last read or wrote it.
FileMemo<QByteArray> &seenLogs()
{
    static FileMemo<QByteArray> logs;
    return logs;
}

// The file the newest change of `table` left.
std::optional<FileIdentity> lastAfter(const QVector<Entry> &entries, const QString &table)
{
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries[i].table == table)
            return entries[i].after;
    return std::nullopt;
}

// The hexadecimal text has no leading zeros, so its width varies; parseLine therefore finds it by
// the last space and not at a fixed column.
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

namespace {

// One line of the log; its checksum covers the line before it.
QByteArray formatLine(const Entry &e, const std::optional<FileIdentity> &previous)
{
    const QByteArray line = e.table.toUtf8() + ' ' + QByteArray::number(e.generation) + ' ' +
                            QByteArray::number(e.from) + ' ' + identityText(e.after) + ' ' +
                            (previous == e.before ? QByteArray("=") : identityText(e.before));
    return line + ' ' + checksum(line) + '\n';
}

std::optional<Entry> parseLine(const QByteArray &line, const QVector<Entry> &before)
{
    const qsizetype sumAt = line.lastIndexOf(' ');
    if (sumAt < 0 || line.mid(sumAt + 1) != checksum(QByteArrayView(line).first(sumAt)))
        return std::nullopt;
    const QList<QByteArray> words = line.left(sumAt).split(' ');
    // A full line has 13 words: table, generation, offset and two identities of five (3 + 5 + 5).
    // In the short form "=" takes the place of the second identity, which leaves 9.
    const bool continues = words.size() == 9 && words[8] == "=";
    if (words.size() != 13 && !continues)
        return std::nullopt;
    Entry entry;
    bool okGeneration = false, okFrom = false;
    entry.table = QString::fromUtf8(words[0]);
    entry.generation = words[1].toULongLong(&okGeneration);
    entry.from = words[2].toLongLong(&okFrom);
    const std::optional<FileIdentity> after = identityFrom(words, 3);
    // A short line borrows its file before from the table's previous entry. If the table has none
    // yet, this is nullopt and the line is refused below.
    const std::optional<FileIdentity> previous = continues ? lastAfter(before, entry.table) : identityFrom(words, 8);
    // Generations rise strictly over the whole log, not per table. Gaps are accepted, since newest
    // leaves them when it drops old entries.
    const bool inOrder = before.isEmpty() || entry.generation > before.last().generation;
    if (!okGeneration || !okFrom || !after || !previous || !inOrder)
        return std::nullopt;
    entry.before = *previous;
    entry.after = *after;
    return entry;
}

// The entries up to the first line that does not read (a line cut short by a crash, or
// damage); `whole` tells whether every line read.
QVector<Entry> parseLines(const QByteArray &bytes, bool &whole)
{
    QVector<Entry> entries;
    whole = bytes.startsWith(kMagic + '\n');
    if (!whole)
        return entries;
    qsizetype at = kMagic.size() + 1;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        // A last line without its newline ends the reading even if the text in it is complete.
        const std::optional<Entry> entry = end < 0 ? std::nullopt : parseLine(bytes.mid(at, end - at), entries);
        if (!entry) {
            whole = false;
            break;
        }
        entries.append(*entry);
        at = end + 1;
    }
    return entries;
}

// The newest kKeptPerTable changes of each table.
QVector<Entry> newest(const QVector<Entry> &entries)
{
    QHash<QString, int> kept;
    QVector<Entry> result;
    // Counting from the end keeps the latest changes; prepending restores the oldest-first order,
    // without which parseLine would refuse the generations.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (kept[entries[i].table]++ < kKeptPerTable)
            result.prepend(entries[i]);
    return result;
}

}  // namespace

std::optional<QVector<Entry>> parse(const QByteArray &bytes)
{
    bool whole = false;
    QVector<Entry> entries = parseLines(bytes, whole);
    if (!bytes.startsWith(kMagic + '\n'))
        return std::nullopt;
    return entries;
}

QByteArray format(const QVector<Entry> &entries)
{
    QByteArray text = kMagic + '\n';
    // Lines are shortened against what has been put out here, not against the log the entries came
    // from. After trimming, the first entry left of a table finds nothing in `written` and so gets
    // its file before in full.
    QVector<Entry> written;
    for (const Entry &e : entries) {
        text += formatLine(e, lastAfter(written, e.table));
        written.append(e);
    }
    return text;
}

QByteArray readBytes(const QString &folder, bool underLock)
{
    const QString path = pathIn(folder);
    if (underLock) {
        const std::optional<QByteArray> known = seenLogs().find(path, identityOfPath(path));
        if (known)
            return *known;
    }
    const int fd = fileio::open(QFile::encodeName(path), O_RDONLY);
    if (fd < 0)
        return {};
    bool ok = false;
    QByteArray bytes = fileio::readAt(fd, 0, kMaxLogSize, ok);
    // Asked of the handle and not of the path, so that it belongs to the file the bytes came from
    // even if another was renamed into its place.
    const FileIdentity identity = identityOfHandle(fd);
    fileio::close(fd);
    if (!ok)
        return {};
    seenLogs().remember(path, identity, bytes);
    return bytes;
}

void record(const QString &folder, const QString &table, qint64 from, const FileIdentity &before,
            const FileIdentity &after)
{
    const QString path = pathIn(folder);
    const QByteArray old = readBytes(folder, true);
    bool whole = false;
    QVector<Entry> entries = parseLines(old, whole);
    // Numbering goes on from the last entry that could be read, and starts at 1 when there is
    // none.
    const Entry entry{table, entries.isEmpty() ? 1 : entries.last().generation + 1, from, before, after};
    // With a single table, the change that finds 512 entries trims the log to 256, and the next
    // 256 changes each add just a line again.
    if (whole && entries.size() < kKeptPerTable * 2) {
        // The usual case: one line added at the end (written at the end rather than opened
        // for appending, which some SMB clients refuse).
        const QByteArray line = formatLine(entry, lastAfter(entries, table));
        // There is no O_CREAT here: a missing log gives empty bytes, which are not `whole`, so it
        // is created by the atomic write further down.
        const int fd = fileio::open(QFile::encodeName(path), O_WRONLY);
        if (fd >= 0 && fileio::writeAll(fd, line, old.size()))
            seenLogs().remember(path, identityOfHandle(fd), old + line);
        else
            seenLogs().forget(path);
        fileio::close(fd);
        return;
    }
    // A new, damaged or long log is written anew with the newest changes of each table.
    entries.append(entry);
    const QByteArray bytes = format(newest(entries));
    try {
        seenLogs().remember(path, writeFileAtomically(path, bytes), bytes);
    } catch (const EDatabaseError &) {
        // A failed write of the log does not reach the caller as an exception. Forgetting the
        // bytes makes the next readBytes go to the file.
        seenLogs().forget(path);
    }
}

// With entries A to B from 400 and B to C from 900, `known` A and `current` C give 400, and
// `known` B gives 900. A `current` of D gives nullopt at once, because the newest entry ended at
// C.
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
