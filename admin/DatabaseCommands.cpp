/*
 * Carries out the database commands that work on files: a backup, a restore, an import of result
 * files and a push to the district database. Backup, restore and import start with a file dialog
 * and do nothing when it gives no path. The work itself is done by the backup, import and district
 * code, whose exceptions are caught here and shown as boxes. Two callbacks bring the lists up to
 * date afterwards: the full refresh after a restore, the users' refresh after each imported file.
 */
#include "admin/DatabaseCommands.h"

#include "admin/AdminContext.h"
#include "admin/core/AdminMessages.h"
#include "district/SchoolPush.h"
#include "results/ResultImport.h"
#include "store/Backup.h"
#include "testdoc/KVStreamer.h"
#include "ui/MessageService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>

namespace {

// The import's questions as boxes.
struct BoxPrompts : ImportPrompts {
    void showMessage(const QString &text) override { ui::messages().message(text); }
    bool confirmCreateRecord() override
    {
        return ui::messages().askYesNo(sCreateRecordQuestion(), admin::adminText("sImportRecordCaption")) == ui::Answer::Yes;
    }
};

}  // namespace

// The context is held by reference and must outlive this object. Both callbacks are called without
// a test for emptiness, so neither may be an empty function.
DatabaseCommands::DatabaseCommands(AdminContext &context, std::function<void()> refreshAll,
                                   std::function<void()> refreshUsers)
    : m_context(context)
    , m_refreshAll(std::move(refreshAll))
    , m_refreshUsers(std::move(refreshUsers))
{
}

QString DatabaseCommands::archiveFilter()
{
    return admin::adminText("sArchiveFilter");
}

// Only builds the path and creates nothing: the restore makes the folder itself just before it
// writes there.
QString DatabaseCommands::backupFolder() const
{
    return QDir(m_context.places().data).filePath(QStringLiteral("backup"));
}

void DatabaseCommands::ADBBackUp()
{
    // The dialog offers the dated name the scheduled backup uses.
    const QString offered = QDir(backupFolder()).filePath(backup::automaticArchiveName(QDate::currentDate()));
    const std::optional<QString> archive = ui::messages().askSaveFile(
        admin::adminText("sBackupTitle"), archiveFilter(), QStringLiteral("zip"), offered);
    if (!archive)
        return;
    try {
        backup::BackupDatabase(m_context.database().dbPath(), *archive);
    } catch (const backup::BackupError &e) {
        ui::messages().error(e.message());
    }
}

void DatabaseCommands::ADBPush()
{
    // No cancel button: the push is one transaction, and a half is never kept anyway.
    QProgressDialog progress(admin::adminText("sDistrictSending"), QString(), 0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    // A push expected to finish within half a second shows no progress window. Until the first
    // report sets a maximum, the range 0 to 0 makes the bar a busy indicator.
    progress.setMinimumDuration(500);
    // The maximum goes first, because a bar ignores a value above its maximum. In a modal progress
    // dialog setValue() also handles pending events, which keeps the window painted while the push
    // holds this thread.
    const auto show = [&](qint64 done, qint64 total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
    };
    try {
        const QString done = district::pushSchool(m_context.database().dbPath(), m_context.places().settings, show);
        // Closed before the result box opens, here and in the handler below, so that the
        // application-modal progress window does not stay behind it.
        progress.close();
        ui::messages().information(done);
    } catch (const district::SchoolPushError &e) {
        progress.close();
        ui::messages().error(e.message());
    }
}

namespace {

// A negative count is told in words as a table that is not there, while 0 is a real count and
// shows as "0".
QString countText(int count)
{
    return count < 0 ? admin::adminText("sRestoreNoTable") : QString::number(count);
}

QString archiveTimeText(const QVector<backup::RestoreTable> &tables)
{
    const QDateTime newest = backup::newestTableTime(tables);
    return newest.isValid() ? QLocale().toString(newest, QLocale::ShortFormat) : admin::adminText("sRestoreNoDate");
}

// The nine values go into one arg() call on purpose: chained calls would take a "%1" inside a path
// for a placeholder and fill it with the next value.
QString restoreQuestion(const QString &archive, const QVector<backup::RestoreTable> &tables,
                        const backup::RegisterCounts &current, const QString &keepArchive)
{
    const backup::RegisterCounts restored = backup::countRegister(tables);
    return admin::adminText("sRestoreQuestion")
        .arg(archive, archiveTimeText(tables), countText(restored.groups), countText(restored.learners),
             countText(restored.attempts), countText(current.groups), countText(current.learners),
             countText(current.attempts), keepArchive);
}

QString restoreReport(const QString &archive, const QVector<backup::RestoreTable> &tables, const QString &keptArchive)
{
    QStringList names;
    for (const backup::RestoreTable &table : tables)
        names.append(table.name);
    const backup::RegisterCounts restored = backup::countRegister(tables);
    QString report = admin::adminText("sRestoreDone")
                         .arg(archive, names.join(QStringLiteral(", ")), countText(restored.groups),
                              countText(restored.learners), countText(restored.attempts));
    // An empty path means that no archive of the former tables was kept, so the report leaves that
    // line out.
    if (!keptArchive.isEmpty())
        report += QLatin1Char('\n') + admin::adminText("sRestoreKept").arg(keptArchive);
    return report;
}

}  // namespace

void DatabaseCommands::ADBRestoreBackUp()
{
    const std::optional<QString> archive = ui::messages().askOpenFile(
        admin::adminText("sRestoreTitle"), archiveFilter(), backupFolder());
    if (!archive)
        return;
    const QString dbFolder = m_context.database().dbPath();
    // The archive is read and checked whole before the question, the current tables are kept
    // in "backup/" before they are replaced: an old archive picked by mistake loses nothing.
    const QString keepArchive = QDir(backupFolder()).filePath(backup::beforeRestoreArchiveName(QDateTime::currentDateTime()));
    bool kept = false;
    QVector<backup::RestoreTable> tables;
    try {
        // Throws before anything is written, so a bad archive ends in the error box without the
        // question being asked. The same tables then serve the question, the restore and the
        // report, and the archive is not read again.
        tables = backup::ReadRestoreArchive(*archive);
        const QString question = restoreQuestion(*archive, tables, backup::countRegister(dbFolder), keepArchive);
        if (ui::messages().askYesNo(question, admin::adminText("sRestoreCaption")) != ui::Answer::Yes)
            return;
        // Made only after "Yes", so a declined restore leaves no new folder. It has to exist
        // before the next call, which writes keepArchive into it.
        QDir().mkpath(backupFolder());
        kept = backup::RestoreTablesKeepingCurrent(tables, dbFolder, keepArchive);
    } catch (const backup::BackupError &e) {
        ui::messages().error(e.message());
        return;
    }
    // The lists show the restored tables at once, not the state before.
    m_refreshAll();
    ui::messages().message(restoreReport(*archive, tables, kept ? keepArchive : QString()));
}

void DatabaseCommands::AImportFromFile()
{
    const QStringList paths = ui::messages().askOpenFiles(
        admin::adminText("sImportTitle"), admin::adminText("sImportFilter"),
        QDir(m_context.places().data).filePath(QStringLiteral("tdata")));
    // Each file is asked, imported and closed before the next one is opened.
    for (const QString &path : paths) {
        QFile file(path);
        // A file that cannot be opened ends the whole run: of three files with the second
        // unreadable, the first stays imported and the third is not tried. A file that opens but
        // fails inside importFile() only shows its box, and the loop goes on.
        if (!file.open(QIODevice::ReadOnly)) {
            ui::messages().error(QStringLiteral("%1: %2").arg(path, file.errorString()));
            return;
        }
        importFile(path, file);
        file.close();
        m_refreshUsers();
    }
}

void DatabaseCommands::importFile(const QString &path, QIODevice &file)
{
    try {
        AdminDatabase &database = m_context.database();
        // The summary is read before the question, so a file that is no result file is refused
        // without asking. The import starts only after "Yes" and may put further questions through
        // BoxPrompts.
        const QString summary = ReadCheckedImportSummary(file, database);
        if (ui::messages().askYesNo(summary + sAddToDatabaseQuestion(), QStringLiteral("?")) != ui::Answer::Yes)
            return;
        BoxPrompts prompts;
        ImportResultFile(file, database, prompts);
    } catch (const StreamError &e) {
        // A stream error speaks of the contents only, so the path is added to tell which of
        // several chosen files was meant.
        ui::messages().error(sNotAResultFile(path, e.message()));
    } catch (const EDatabaseError &e) {
        ui::messages().error(e.message());
    }
}
