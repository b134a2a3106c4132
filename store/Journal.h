#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The rollback journal of a table ("Tests.d-journal" beside "Tests.d"): the bytes that a change
// in place is about to overwrite, written and flushed before the table's first byte changes and
// removed once the change is flushed. While it exists, the table may be half-changed; whoever
// takes the folder lock next and finds it puts the old bytes back.
namespace journal {

QString pathOf(const QString &tablePath);
bool exists(const QString &tablePath);

// What the caller holds of the table's bytes, so that they are not read again: `bytes` from
// `at` on (at < 0: nothing) and the header.
struct KnownBytes {
    QByteArray header;
    QByteArray bytes;
    qint64 at = -1;
};

// What a change starting at `from` of the open table `tableFd` will overwrite: its header's
// length and count and every byte from `from` to the end of the file. Throws EDatabaseError
// when the journal can't be written and flushed; nothing of the table has changed then.
void save(const QString &tablePath, int tableFd, qint64 from, const KnownBytes &known = {});
// Removes the journal once the change is flushed; false when it could not be removed.
bool remove(const QString &tablePath);

// Puts the table back as the journal holds it and removes the journal. A journal that was
// not written whole is removed alone (the table was not touched yet), and so is one whose
// table was since replaced by another program. Throws EDatabaseError when the table can't be
// written: the journal then stays for the next try.
void rollBack(const QString &tablePath);

}  // namespace journal
