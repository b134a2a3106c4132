#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// The roll-back point of a results database: every "*.d" table of its folder, and the learners'
// extra time from the teachers' folder (store/LearnerTime.h), in one zip archive, each under its
// bare name, and the way back from such an archive (each table to its folder).
namespace backup {

// A backup or restore that could not be done; nothing looks done when this is thrown.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

QString sArchiveDamaged();

// "DB2026-12-15.zip": the date never holds a path separator, whatever the locale.
QString automaticArchiveName(QDate day);

// Reads the tables under the folder lock, so that they belong together, packs them and tests
// the archive before it replaces `archivePath` in one step. Throws BackupError.
void BackupDatabase(const QString &dbFolder, const QString &archivePath);

struct RestoreTable {
    QString name;
    QByteArray bytes;
    QDateTime modified;  // as the archive keeps it; invalid when it doesn't
};

// Every table an archive would restore, each checked: a bare "*.d" name, a plain file, bytes
// the table engine reads, and for the database's own three tables the fields the programs
// need. Entries with other bare names are left out. Before anything is inflated, the sizes the
// archive declares for its tables are checked against what such an archive can hold
// (maxRestoreBytes). Throws BackupError naming the entry that is refused.
QVector<RestoreTable> ReadRestoreArchive(const QString &archivePath);
// The same for the archive's bytes; `archivePath` names it in the error texts.
QVector<RestoreTable> ReadRestoreArchive(const QByteArray &archive, const QString &archivePath);

// The most that the tables of an archive of `archiveBytes` may declare: real tables pack to a
// few tenths or hundredths of their size, a zip bomb to a thousandth.
qint64 maxRestoreBytes(qint64 archiveBytes);

// Replaces the tables in `dbFolder` under the folder lock, each in one step.
void RestoreTables(const QVector<RestoreTable> &tables, const QString &dbFolder);

// What the register of a database holds; -1 where its table is missing or unreadable.
struct RegisterCounts {
    int groups = -1;
    int learners = -1;
    int attempts = -1;

    bool operator==(const RegisterCounts &) const = default;
};

RegisterCounts countRegister(const QVector<RestoreTable> &tables);
// The tables of the folder as they are now, read without the lock: the figures inform a question.
RegisterCounts countRegister(const QString &dbFolder);
// The moment the newest table of the archive was written; invalid when the archive keeps none.
QDateTime newestTableTime(const QVector<RestoreTable> &tables);

// "DB2026-12-16_19-13-30_before-restore.zip": the copy of the tables a restore replaced.
QString beforeRestoreArchiveName(const QDateTime &moment);

// Under one lock of the folder, so that nothing recorded in between is lost: the tables now in
// `dbFolder` packed into `keepArchive` and the archive tested (skipped when the folder holds no
// table), then the tables replaced, each in one step. A failure of the copy replaces nothing.
// Returns whether the copy was written. Throws BackupError.
bool RestoreTablesKeepingCurrent(const QVector<RestoreTable> &tables, const QString &dbFolder, const QString &keepArchive);

// Both; returns the names of the tables replaced.
QStringList RestoreDatabase(const QString &archivePath, const QString &dbFolder);

}  // namespace backup
