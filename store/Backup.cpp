#include "store/Backup.h"

#include "store/AtomicFile.h"
#include "store/FileTable.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/SchemaCheck.h"
#include "store/StoreMessages.h"
#include "store/TableFormat.h"
#include "store/TeachersFolder.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>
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
// The tables of an archive inflate to at most this many times its size, or to this many bytes.
constexpr qint64 kMaxPackingRatio = 100;
constexpr qint64 kMinRestoreLimit = qint64(64) * 1024 * 1024;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

bool isTableName(const QString &name)
{
    return name.endsWith(QLatin1String(".d"), Qt::CaseInsensitive);
}

void requireFolder(const QString &dbFolder)
{
    if (!QFileInfo(dbFolder).isDir())
        throw BackupError(storeText("sDatabaseFolderMissing").arg(dbFolder));
}

bool isTeachersTable(const QString &name)
{
    return name.compare(teachers::kLearnerTimeTable, Qt::CaseInsensitive) == 0;
}

// Where a table of the database lives: the learners' extra time in the teachers' folder, every
// other table in the database folder. An archive keeps them all under their bare names, as
// before the extra time moved, so that older archives restore it to its place.
QString folderOfTable(const QString &dbFolder, const QString &name)
{
    return isTeachersTable(name) ? teachers::folderOf(dbFolder) : dbFolder;
}

// The lock of the teachers' folder, taken after the database folder's, when that folder is
// there for this user to write (a read-only one holds still without it).
std::unique_ptr<FolderLock> lockTeachersFolder(const QString &dbFolder)
{
    const QString folder = teachers::folderOf(dbFolder);
    if (!QFileInfo(folder).isDir() || !teachers::mayWrite(folder))
        return nullptr;
    return std::make_unique<FolderLock>(folder);
}

// Every table of the database, with the teachers' table from its folder in place of one an
// earlier version left in the database folder; the caller holds the locks where they are needed.
QVector<ZipEntryData> tablesOf(const QString &dbFolder)
{
    const QFileInfo teachersTable(teachers::folderOf(dbFolder) + teachers::kLearnerTimeTable);
    QFileInfoList found =
        QDir(dbFolder).entryInfoList({QStringLiteral("*.d")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (teachersTable.isFile()) {
        found.removeIf([](const QFileInfo &file) { return isTeachersTable(file.fileName()); });
        found.append(teachersTable);
        std::sort(found.begin(), found.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.fileName() < b.fileName(); });
    }
    QVector<ZipEntryData> tables;
    for (const QFileInfo &file : found) {
        if (!file.isFile() && !file.isSymLink())
            continue;  // a device or a pipe is no table, and reading one could wait for ever
        const QString path = file.filePath();
        tables.append({file.fileName(), readWholeFile(path, storeText("sTableNotRead").arg(path)),
                       file.lastModified()});
    }
    return tables;
}

QVector<ZipEntryData> readTables(const QString &dbFolder)
{
    requireFolder(dbFolder);
    // Every program that saves a table takes the lock, and none can save into a folder it
    // can't write: a read-only folder (a copy, a read-only share) holds still without it.
    std::optional<FolderLock> lock;
    if (QFileInfo(dbFolder).isWritable())
        lock.emplace(dbFolder);
    const std::unique_ptr<FolderLock> teachersLock = lockTeachersFolder(dbFolder);
    const QVector<ZipEntryData> tables = tablesOf(dbFolder);
    if (tables.isEmpty())
        throw BackupError(storeText("sNoTablesInFolder").arg(dbFolder));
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

namespace {

// Packs the tables, reads the archive back and only then replaces `archivePath` in one step.
void writeTestedArchive(const QVector<ZipEntryData> &tables, const QString &archivePath)
{
    try {
        const QByteArray archive = writeZipArchive(tables);
        if (!archiveHolds(archive, tables))
            throw BackupError(sArchiveDamaged());
        writeFileAtomically(archivePath, archive);
    } catch (const ZipError &) {
        throw BackupError(storeText("sArchiveNotWritten").arg(archivePath));
    }
}

}  // namespace

void BackupDatabase(const QString &dbFolder, const QString &archivePath)
{
    try {
        writeTestedArchive(readTables(dbFolder), archivePath);
    } catch (const EDatabaseError &e) {
        throw BackupError(e.message());
    }
}

namespace {

// Why an entry must not be extracted into the database folder; empty when it may.
QString unsafeEntryProblem(const ZipReader::Entry &entry)
{
    if (entry.isLink)
        return storeText("sEntryIsLink");
    if (entry.isFolder || entry.name.contains(QLatin1Char('/')) || entry.name.contains(QLatin1Char('\\')))
        return storeText("sEntryNotBareName");
    if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
        return storeText("sEntryNotFileName");
    return {};
}

RestoreTable checkedTable(const ZipReader &reader, int index)
{
    const ZipReader::Entry &entry = reader.entries()[index];
    const QString name = entry.name;
    RestoreTable table{name, reader.read(index, kMaxTableBytes), entry.modified};
    TableStore store;
    const ReadResult read = readTableImage(table.bytes, store);
    if (!read.ok)
        throw BackupError(storeText("sEntryNotATable").arg(name));
    const QString problem = schema::missingFieldProblem(name, store.fields);
    if (!problem.isEmpty())
        throw BackupError(storeText("sEntryForeignTable").arg(name, problem));
    return table;
}

// Refuses an archive whose tables would inflate beyond what such an archive can hold, before
// a byte of them is inflated.
void requirePlausibleSizes(const ZipReader &reader, qint64 archiveBytes, const QString &archivePath)
{
    qint64 declared = 0;
    for (const ZipReader::Entry &entry : reader.entries())
        if (isTableName(entry.name))
            declared += entry.size;
    const qint64 limit = maxRestoreBytes(archiveBytes);
    if (declared > limit)
        throw BackupError(storeText("sArchiveTooLarge").arg(archivePath, megabytes(declared), megabytes(limit)));
}

}  // namespace

qint64 maxRestoreBytes(qint64 archiveBytes)
{
    return std::max(kMinRestoreLimit, archiveBytes * kMaxPackingRatio);
}

QVector<RestoreTable> ReadRestoreArchive(const QString &archivePath)
{
    QByteArray archive;
    try {
        archive = readWholeFile(archivePath, storeText("sArchiveNotRead").arg(archivePath));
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
        requirePlausibleSizes(reader, archive.size(), archivePath);
        QSet<QString> names;
        for (int i = 0; i < reader.entries().size(); ++i) {
            const ZipReader::Entry &entry = reader.entries()[i];
            const QString problem = unsafeEntryProblem(entry);
            if (!problem.isEmpty())
                throw BackupError(storeText("sEntryRefused").arg(entry.name, problem));
            if (!isTableName(entry.name))
                continue;
            if (names.contains(entry.name.toLower()))
                throw BackupError(storeText("sEntryRefused").arg(entry.name, storeText("sEntryTwice")));
            names.insert(entry.name.toLower());
            tables.append(checkedTable(reader, i));
        }
    } catch (const ZipError &) {
        throw BackupError(storeText("sArchiveUnreadable").arg(archivePath));
    }
    if (tables.isEmpty())
        throw BackupError(storeText("sArchiveNoTables").arg(archivePath));
    return tables;
}

namespace {

// Replaces the tables one by one, each in its folder; the caller holds the folders' locks.
void replaceTables(const QVector<RestoreTable> &tables, const QString &dbFolder)
{
    QStringList replaced;
    try {
        for (const RestoreTable &table : tables) {
            const QString folder = folderOfTable(dbFolder, table.name);
            // A folder that can't be made fails the write below, which names the table.
            QDir().mkpath(folder);
            writeFileAtomically(QDir(folder).filePath(table.name), table.bytes);
            replaced.append(table.name);
        }
    } catch (const EDatabaseError &e) {
        const QString done = replaced.isEmpty() ? storeText("sNothingReplaced")
                                                : storeText("sReplacedBefore").arg(replaced.join(QStringLiteral(", ")));
        throw BackupError(QStringLiteral("%1 (%2)").arg(e.message(), done));
    }
}

}  // namespace

void RestoreTables(const QVector<RestoreTable> &tables, const QString &dbFolder)
{
    requireFolder(dbFolder);
    try {
        const FolderLock lock(dbFolder);
        const std::unique_ptr<FolderLock> teachersLock = lockTeachersFolder(dbFolder);
        replaceTables(tables, dbFolder);
    } catch (const EDatabaseError &e) {
        throw BackupError(QStringLiteral("%1 (%2)").arg(e.message(), storeText("sNothingReplaced")));
    }
}

bool RestoreTablesKeepingCurrent(const QVector<RestoreTable> &tables, const QString &dbFolder, const QString &keepArchive)
{
    requireFolder(dbFolder);
    try {
        const FolderLock lock(dbFolder);
        const std::unique_ptr<FolderLock> teachersLock = lockTeachersFolder(dbFolder);
        const QVector<ZipEntryData> current = tablesOf(dbFolder);
        if (!current.isEmpty())
            writeTestedArchive(current, keepArchive);
        replaceTables(tables, dbFolder);
        return !current.isEmpty();
    } catch (const EDatabaseError &e) {
        throw BackupError(QStringLiteral("%1 (%2)").arg(e.message(), storeText("sNothingReplaced")));
    }
}

namespace {

int recordCount(const QByteArray &image)
{
    try {
        TFileTable table;
        table.OpenImage(image);
        return table.RecordCount();
    } catch (const EDatabaseError &) {
        return -1;
    }
}

int recordCountOf(const QVector<RestoreTable> &tables, const QString &name)
{
    for (const RestoreTable &table : tables)
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return recordCount(table.bytes);
    return -1;
}

}  // namespace

RegisterCounts countRegister(const QVector<RestoreTable> &tables)
{
    return {recordCountOf(tables, schema::kGroupsTable), recordCountOf(tables, schema::kUsersTable),
            recordCountOf(tables, schema::kTestsTable)};
}

RegisterCounts countRegister(const QString &dbFolder)
{
    QVector<RestoreTable> tables;
    for (const QString &name : schema::kTables) {
        QFile file(QDir(dbFolder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            tables.append({name, file.readAll(), {}});
    }
    return countRegister(tables);
}

QDateTime newestTableTime(const QVector<RestoreTable> &tables)
{
    QDateTime newest;
    for (const RestoreTable &table : tables)
        if (table.modified.isValid() && (!newest.isValid() || table.modified > newest))
            newest = table.modified;
    return newest;
}

QString beforeRestoreArchiveName(const QDateTime &moment)
{
    return QStringLiteral("DB") + moment.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral("_before-restore.zip");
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
