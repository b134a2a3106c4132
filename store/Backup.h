#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// The roll-back point of a results database: every "*.d" table of its folder in one zip
// archive under its bare name, and the way back from such an archive.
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
};

// Every table an archive would restore, each checked: a bare "*.d" name, a plain file, bytes
// the table engine reads, and for the database's own three tables the fields the programs
// need. Entries with other bare names are left out. Throws BackupError naming the entry that
// is refused.
QVector<RestoreTable> ReadRestoreArchive(const QString &archivePath);
// The same for the archive's bytes; `archivePath` names it in the error texts.
QVector<RestoreTable> ReadRestoreArchive(const QByteArray &archive, const QString &archivePath);

// Replaces the tables in `dbFolder` under the folder lock, each in one step.
void RestoreTables(const QVector<RestoreTable> &tables, const QString &dbFolder);

// Both; returns the names of the tables replaced.
QStringList RestoreDatabase(const QString &archivePath, const QString &dbFolder);

}  // namespace backup
