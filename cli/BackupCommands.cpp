/*
 * Provides the "db backup" and "db restore" commands as a thin layer over the backup module. Each
 * handler checks its arguments, hands the work to that module and turns a BackupError into a
 * message and the failure exit code. Restoring goes in a fixed order: read the archive, check the
 * folder, list the tables, ask, and only then replace. The table of commands at the end ties the
 * handlers to their names and help texts.
 */
#include "cli/Command.h"

#include "store/Backup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An archive path, or a folder that gets the automatic name of today.
QString archivePathOf(const QString &given)
{
    // No path means the current folder. With the folder "out" on 2 September 2024 the result is
    // out/DB2024-09-02.zip. A path that is not an existing folder is taken as the archive's own
    // name, even without an extension.
    if (given.isEmpty() || QFileInfo(given).isDir())
        return QDir(given.isEmpty() ? QStringLiteral(".") : given).filePath(backup::automaticArchiveName(QDate::currentDate()));
    return given;
}

int runBackup(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2)
        return fail(QStringLiteral("db backup: expected DBDIR and optionally OUT.zip"));
    // value(1) gives an empty string when OUT is absent, where args[1] would be out of range;
    // archivePathOf turns that into the automatic name.
    const QString archive = archivePathOf(args.value(1));
    try {
        backup::BackupDatabase(args.first(), archive);
    } catch (const backup::BackupError &e) {
        return fail(e.message());
    }
    printOut(QStringLiteral("Backed up the tables of %1 to %2\n").arg(args.first(), archive));
    return 0;
}

// The list is taken by value because takeFlag removes the option from it.
int runRestore(QStringList args)
{
    // Taken out before the count, so that --yes may stand anywhere and only the two paths are
    // counted.
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 2)
        return fail(QStringLiteral("db restore: expected ARCHIVE.zip and DBDIR"));
    const QString &archive = args[0];
    const QString &dbDir = args[1];
    try {
        // Read before the question is asked, so an archive that is refused ends the command here
        // with the database untouched.
        const QVector<backup::RestoreTable> tables = backup::ReadRestoreArchive(archive);
        if (!QFileInfo(dbDir).isDir())
            return fail(QStringLiteral("Database folder %1 does not exist").arg(dbDir));
        // Marks as new the tables the folder lacks, so the user sees which ones will be added and
        // which overwritten.
        QString list;
        for (const backup::RestoreTable &table : tables)
            list += QStringLiteral("  %1%2\n").arg(table.name, QFileInfo::exists(QDir(dbDir).filePath(table.name))
                                                                   ? QString()
                                                                   : QStringLiteral(" (new)"));
        printOut(QStringLiteral("Tables of %1 to put into %2:\n%3").arg(archive, dbDir, list));
        // With --yes the question is never put, so scripts don't wait for an answer. Declining
        // returns the failure code, which lets a caller tell it from a finished restore.
        if (!yes && !askYesNo(QStringLiteral("Replace them?")))
            return fail(QStringLiteral("nothing restored"));
        // Works from the tables already read, the same ones the user saw in the list.
        backup::RestoreTables(tables, dbDir);
    } catch (const backup::BackupError &e) {
        return fail(e.message());
    }
    printOut(QStringLiteral("Restored\n"));
    return 0;
}

}  // namespace

QVector<Command> backupCommands()
{
    return {
        {QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("save every table of a database in a zip archive"),
         QStringLiteral("kelvra db backup DBDIR [OUT.zip]"),
         QStringLiteral("Packs every *.d table of DBDIR, read under the folder's lock so that the tables belong\n"
                        "together, into a zip archive under their bare names (maximum compression). OUT.zip\n"
                        "defaults to DB<YYYY-MM-DD>.zip in the current folder; a folder given as OUT gets that\n"
                        "name inside it. The archive is tested before it replaces an older one of the same\n"
                        "name; a failed backup leaves none behind."),
         runBackup},
        {QStringLiteral("db"), QStringLiteral("restore"), QStringLiteral("put the tables of a backup archive back"),
         QStringLiteral("kelvra db restore ARCHIVE.zip DBDIR [--yes]"),
         QStringLiteral("Lists the tables (*.d) of the archive and, once you agree (--yes: without asking),\n"
                        "replaces them in DBDIR, each in one step, under the folder's lock. Tables that the\n"
                        "archive lacks stay as they are. Every table is checked first; an archive with an\n"
                        "entry outside a bare file name, a link, a damaged or foreign table is refused and\n"
                        "the database is left as it was."),
         runRestore},
    };
}
