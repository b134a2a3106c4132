#pragma once

#include <QString>
#include <functional>

class AdminContext;
class QIODevice;

// The commands of the menu "База данных" that work on files: the roll-back point
// ("Создать откат"), its way back ("Восстановить из отката") and the offline result files
// ("Добавить результаты из файла"), and the copy in the district's database ("Отправить в
// районную базу"). Failures are told in error boxes; nothing is half done.
class DatabaseCommands
{
public:
    // refreshAll: what "Обновить" does; refreshUsers: what the user list's "Обновить" does.
    DatabaseCommands(AdminContext &context, std::function<void()> refreshAll, std::function<void()> refreshUsers);

    void ADBBackUp();
    void ADBRestoreBackUp();
    void AImportFromFile();
    void ADBPush();

    static QString archiveFilter();

private:
    QString backupFolder() const;
    void importFile(const QString &path, QIODevice &file);

    AdminContext &m_context;
    std::function<void()> m_refreshAll;
    std::function<void()> m_refreshUsers;
};
