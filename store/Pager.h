#pragma once

#include "store/TableFormat.h"

#include <QIODevice>
#include <QString>
#include <functional>

// A table was changed by a program that takes no folder lock (the Windows edition) between
// reading it and writing it in place: read it again and redo the change.
class ETableChanged : public EDatabaseError
{
public:
    explicit ETableChanged(const QString &path);
};

// A change that keeps the table's first bytes: the new bytes from `from` to the new end and
// the new header (with its image length and record count).
struct InPlaceChange {
    qint64 from = 0;
    QByteArray bytes;
    QByteArray header;
};

// How one table file is read and written: the table engine decides what changed, the pager how
// it reaches the disk. A change in place appends after the last record (or rewrites the tail
// under a rollback journal) and then updates the header, each step flushed in that order, so a
// reader that follows the table format sees the old or the new table. A change scattered
// through the table replaces the whole file (new file, then rename). Every change is entered in
// the folder's change log, and reading uses that log to read only what changed since this
// process last read or wrote the table.
class Pager
{
public:
    explicit Pager(const QString &tablePath);

    // The table as it is now, into `store`; the store's `source` is the file read (invalid when
    // it changed while being read). When the read fails, `store` holds what was read before
    // the failure.
    ReadResult read(TableStore &store) const;

    // Writes `change` into the file that `known` was read from or written as (its identity,
    // header, end of records and the bytes known of it). Throws ETableChanged when the file is
    // no longer that one, EDatabaseError when it can't be written (the table is then as before).
    // Returns the identity of the changed file.
    FileIdentity writeInPlace(const TableStore &known, const InPlaceChange &change) const;
    // Replaces the whole file by the bytes that `write` puts; returns the new file's identity.
    FileIdentity replace(const FileIdentity &source, const std::function<void(QIODevice &)> &write) const;

private:
    ReadResult readOnce(TableStore &store, const QByteArray &changeLog) const;
    bool readChanged(int fd, const TableStore &known, qint64 from, qint64 size, TableStore &store) const;
    int openForChange(const FileIdentity &source, const QByteArray &sourceHeader) const;

    QString m_path;
    QString m_folder;
    QString m_name;
};

namespace pager {

// Puts back every table of the folder that a crashed change left half-done, and recovers or
// removes the new files that a killed writer left beside the tables. The caller holds the
// folder lock.
void recoverFolder(const QString &folder);
// Before a program concludes that a table is missing: when a killed writer's new file lies
// where a table is missing, takes the folder lock, which puts it in its place.
void recoverMissingTables(const QString &folder);

}  // namespace pager
