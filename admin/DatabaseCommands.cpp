#include "admin/DatabaseCommands.h"

#include "admin/AdminContext.h"
#include "store/Backup.h"
#include "store/ResultImport.h"
#include "testdoc/KVStreamer.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>

namespace {

// The import's questions as boxes.
struct BoxPrompts : ImportPrompts {
    void showMessage(const QString &text) override { ui::messages().message(text); }
    bool confirmCreateRecord() override
    {
        return ui::messages().askYesNo(sCreateRecordQuestion(), QStringLiteral("Запись")) == ui::Answer::Yes;
    }
};

}  // namespace

DatabaseCommands::DatabaseCommands(AdminContext &context, std::function<void()> refreshAll,
                                   std::function<void()> refreshUsers)
    : m_context(context)
    , m_refreshAll(std::move(refreshAll))
    , m_refreshUsers(std::move(refreshUsers))
{
}

QString DatabaseCommands::archiveFilter()
{
    return QStringLiteral("ZIP-архив базы данных|*.zip|Все файлы|*.*");
}

QString DatabaseCommands::backupFolder() const
{
    return QDir(m_context.places().data).filePath(QStringLiteral("backup"));
}

void DatabaseCommands::ADBBackUp()
{
    const std::optional<QString> archive = ui::messages().askSaveFile(
        QStringLiteral("Создать резервную копию базы данных"), archiveFilter(), QStringLiteral("zip"), backupFolder());
    if (!archive)
        return;
    try {
        backup::BackupDatabase(m_context.database().dbPath(), *archive);
    } catch (const backup::BackupError &e) {
        ui::messages().error(e.message());
    }
}

void DatabaseCommands::ADBRestoreBackUp()
{
    const std::optional<QString> archive = ui::messages().askOpenFile(
        QStringLiteral("Восстановить базу данных из резервной копии"), archiveFilter(), backupFolder());
    if (!archive)
        return;
    try {
        backup::RestoreDatabase(*archive, m_context.database().dbPath());
    } catch (const backup::BackupError &e) {
        ui::messages().error(e.message());
        return;
    }
    // The lists show the restored tables at once, not the state before.
    m_refreshAll();
}

void DatabaseCommands::AImportFromFile()
{
    const QStringList paths = ui::messages().askOpenFiles(
        QStringLiteral("Добавить результаты из файла"), QStringLiteral("Файлы результатов (dat)|*.dat|Все файлы|*.*"),
        QString());
    // Each file is asked, imported and closed before the next one is opened.
    for (const QString &path : paths) {
        QFile file(path);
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
        const QString summary = ReadCheckedImportSummary(file, database);
        if (ui::messages().askYesNo(summary + sAddToDatabaseQuestion(), QStringLiteral("?")) != ui::Answer::Yes)
            return;
        BoxPrompts prompts;
        ImportResultFile(file, database, prompts);
    } catch (const StreamError &e) {
        ui::messages().error(sNotAResultFile(path, e.message()));
    } catch (const EDatabaseError &e) {
        ui::messages().error(e.message());
    }
}
