#include "tester/DatabaseError.h"

#include "common/EventLog.h"
#include "ui/MessageService.h"

QString databaseErrorText(const QString &folder, const QString &cause)
{
    return QStringLiteral("Ошибка базы данных результатов.\nПапка базы данных: %1\nПричина: %2").arg(folder, cause);
}

void showDatabaseError(const QString &title, const QString &folder, const EDatabaseError &error)
{
    LogEvent(title, QStringLiteral("ERROR ") + folder + QStringLiteral(": ") + error.message());
    ui::messages().error(databaseErrorText(folder, error.message()));
}
