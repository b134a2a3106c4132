#pragma once

#include "store/TableFormat.h"

#include <QString>
#include <QVector>
#include <optional>

// The change log of a database folder ("Tables.changes" beside the tables): each change that a
// program of ours makes to a table, under the folder lock, with the file as it was before and
// after and the lowest offset that changed (the header's length and count aside, which every
// change rewrites). A program that holds a table's image from earlier reads only what changed
// since; a table changed by anyone who does not keep this log (the Windows edition, a restore,
// a copy) no longer matches the log and is read whole.
//
// A text file with a line a change and a checksum on each line, kept by appending: a line cut
// short by a crash ends the log there, which costs whole reads and never a wrong one. A
// change that starts from the file the change before it left (as every change of ours does)
// writes "=" for its file before. When it grows long it is written anew with the newest
// changes of each table.
namespace changelog {

struct Entry {
    QString table;
    quint64 generation = 0;
    qint64 from = 0;
    FileIdentity before;
    FileIdentity after;

    bool operator==(const Entry &) const = default;
};

// How many changes of one table the log keeps: more than a few classes make between the start
// and the end of one attempt (each learner's start and end are two).
constexpr int kKeptPerTable = 256;

QString pathIn(const QString &folder);

// The entries, oldest first, up to the first line that does not read; nullopt when the log
// is missing or not a log.
std::optional<QVector<Entry>> parse(const QByteArray &bytes);
QByteArray format(const QVector<Entry> &entries);
// The log's bytes as they are now (empty when missing). Under the folder lock nobody else
// writes it, so `underLock` takes the bytes this process last read or wrote while the file is
// still that one.
QByteArray readBytes(const QString &folder, bool underLock = false);

// Adds a change of `table` (a file name in the folder); the caller holds the folder lock.
// A log that can't be written is left as it is: it then no longer matches the table, which
// is read whole.
void record(const QString &folder, const QString &table, qint64 from, const FileIdentity &before,
            const FileIdentity &after);

// The lowest offset that changed since the table was `known`, when the log accounts for every
// change from `known` to `current`; nullopt when it doesn't (read the table whole).
std::optional<qint64> changedSince(const QVector<Entry> &entries, const QString &table, const FileIdentity &known,
                                   const FileIdentity &current);

}  // namespace changelog
