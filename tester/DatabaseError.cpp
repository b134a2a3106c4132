/*
 * Reports a failed database step twice, to the event log and to the user, with the same folder and
 * cause in both texts.
 */
#include "tester/DatabaseError.h"

#include "common/EventLog.h"
#include "tester/core/Messages.h"
#include "ui/MessageService.h"

QString databaseErrorText(const QString &folder, const QString &cause)
{
    return testerText("sDatabaseError").arg(folder, cause);
}

void showDatabaseError(const QString &title, const QString &folder, const EDatabaseError &error)
{
    LogEvent(title, QStringLiteral("ERROR ") + folder + QStringLiteral(": ") + error.message());
    ui::messages().error(databaseErrorText(folder, error.message()));
}
