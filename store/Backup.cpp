#include "store/Backup.h"

#include "store/AtomicFile.h"
#include "store/FolderLock.h"
#include "store/SchemaCheck.h"
#include "store/StoreMessages.h"
#include "store/TableFormat.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>

namespace backup {

BackupError::BackupError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString sArchiveDamaged()
{
    return storeText("sArchiveDamaged");
}

QString automaticArchiveName(QDate day)
{
    return QStringLiteral("DB") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

namespace {

// A table of the largest size the engine reads (its longest BLOB) and then some.
constexpr qint64 kMaxTableBytes = qint64(2047) * 1024 * 1024;

bool isTableName(const QString &name)
{
    return name.endsWith(QLatin1String(".d"), Qt::CaseInsensitive);
}

void requireFolder(const QString &dbFolder)
{
    if (!QFileInfo(dbFolder).isDir())
        throw BackupError(QStringLiteral("Database folder %1 does not exist").arg(dbFolder));
}

QVector<ZipEntryData> readTables(const QString &dbFolder)
{
    requireFolder(dbFolder);
    // Every program that saves a table takes the lock, and none can save into a folder it
    // can't write: a read-only folder (a copy, a read-only share) holds still without it.
    std::optional<FolderLock> lock;
    if (QFileInfo(dbFolder).isWritable())
        lock.emplace(dbFolder);
    const QDir dir(dbFolder);
    QVector<ZipEntryData> tables;
    const auto found = dir.entryInfoList({QStringLiteral("*.d")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &file : found) {
        if (!file.isFile() && !file.isSymLink())
            continue;  // a device or a pipe is no table, and reading one could wait for ever
        const QString path = file.filePath();
        tables.append({file.fileName(), readWholeFile(path, QStringLiteral("Cannot read table %1").arg(path)),
                       file.lastModified()});
    }
    if (tables.isEmpty())
        throw BackupError(QStringLiteral("No database tables (*.d) in %1").arg(dbFolder));
    return tables;
}

// The new archive read back whole: every entry there, named as given, CRC and bytes right.
bool archiveHolds(const QByteArray &archive, const QVector<ZipEntryData> &tables)
{
    try {
        const ZipReader reader(archive);
        if (reader.entries().size() != tables.size())
            return false;
        for (int i = 0; i < tables.size(); ++i)
            if (reader.entries()[i].name != tables[i].name || reader.read(i, kMaxTableBytes) != tables[i].bytes)
                return false;
        return true;
    } catch (const ZipError &) {
        return false;
    }
}

}  // namespace

void BackupDatabase(const QString &dbFolder, const QString &archivePath)
{
    try {
        const QVector<ZipEntryData> tables = readTables(dbFolder);
        const QByteArray archive = writeZipArchive(tables);
        if (!archiveHolds(archive, tables))
            throw BackupError(sArchiveDamaged());
        writeFileAtomically(archivePath, archive);
    } catch (const EDatabaseError &e) {
        throw BackupError(e.message());
    } catch (const ZipError &e) {
        throw BackupError(QStringLiteral("%1: %2").arg(archivePath, e.message()));
    }
}

namespace {

// Why an entry must not be extracted into the database folder; empty when it may.
QString unsafeEntryProblem(const ZipReader::Entry &entry)
{
    if (entry.isLink)
        return QStringLiteral("it is a link");
    if (entry.isFolder || entry.name.contains(QLatin1Char('/')) || entry.name.contains(QLatin1Char('\\')))
        return QStringLiteral("it is not a bare file name");
    if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
        return QStringLiteral("it is not a file name");
    return {};
}

RestoreTable checkedTable(const ZipReader &reader, int index)
{
    const QString name = reader.entries()[index].name;
    RestoreTable table{name, reader.read(index, kMaxTableBytes)};
    TableStore store;
    const ReadResult read = readTableImage(table.bytes, store);
    if (!read.ok)
        throw BackupError(QStringLiteral("Archive entry \"%1\" is not a readable table: %2").arg(name, read.errorText));
    const QString problem = schema::missingFieldProblem(name, store.fields);
    if (!problem.isEmpty())
        throw BackupError(QStringLiteral("Archive entry \"%1\" is not a table of the results database: %2").arg(name, problem));
    return table;
}

}  // namespace

QVector<RestoreTable> ReadRestoreArchive(const QString &archivePath)
{
    QByteArray archive;
    try {
        archive = readWholeFile(archivePath, QStringLiteral("Cannot read archive %1").arg(archivePath));
    } catch (const EDatabaseError &e) {
        throw BackupError(e.message());
    }
    return ReadRestoreArchive(archive, archivePath);
}

QVector<RestoreTable> ReadRestoreArchive(const QByteArray &archive, const QString &archivePath)
{
    QVector<RestoreTable> tables;
    try {
        const ZipReader reader(archive);
        QSet<QString> names;
        for (int i = 0; i < reader.entries().size(); ++i) {
            const ZipReader::Entry &entry = reader.entries()[i];
            const QString problem = unsafeEntryProblem(entry);
            if (!problem.isEmpty())
                throw BackupError(QStringLiteral("Archive entry \"%1\" is refused: %2").arg(entry.name, problem));
            if (!isTableName(entry.name))
                continue;
            if (names.contains(entry.name.toLower()))
                throw BackupError(QStringLiteral("Archive entry \"%1\" is refused: the name occurs twice").arg(entry.name));
            names.insert(entry.name.toLower());
            tables.append(checkedTable(reader, i));
        }
    } catch (const ZipError &e) {
        throw BackupError(QStringLiteral("%1: %2").arg(archivePath, e.message()));
    }
    if (tables.isEmpty())
        throw BackupError(QStringLiteral("%1 holds no database tables (*.d)").arg(archivePath));
    return tables;
}

void RestoreTables(const QVector<RestoreTable> &tables, const QString &dbFolder)
{
    requireFolder(dbFolder);
    QStringList replaced;
    try {
        const FolderLock lock(dbFolder);
        for (const RestoreTable &table : tables) {
            writeFileAtomically(QDir(dbFolder).filePath(table.name), table.bytes);
            replaced.append(table.name);
        }
    } catch (const EDatabaseError &e) {
        const QString done = replaced.isEmpty() ? QStringLiteral("no table was replaced")
                                                : QStringLiteral("replaced before the failure: ") + replaced.join(QStringLiteral(", "));
        throw BackupError(QStringLiteral("%1 (%2)").arg(e.message(), done));
    }
}

QStringList RestoreDatabase(const QString &archivePath, const QString &dbFolder)
{
    requireFolder(dbFolder);
    const QVector<RestoreTable> tables = ReadRestoreArchive(archivePath);
    RestoreTables(tables, dbFolder);
    QStringList names;
    for (const RestoreTable &table : tables)
        names.append(table.name);
    return names;
}

}  // namespace backup
