#include "admin/AdminApp.h"
#include "admin/core/UnattendedBackup.h"
#include "common/EventLog.h"
#include "common/InstallLayout.h"
#include "common/ParamStr.h"
#include "ui/ProgramName.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setProgramName(QStringLiteral("Kelvra Tester Admin"));
    ui::setDesktopIdentity(QStringLiteral("org.kelvra.admin"));
    OpenEventLog();

    int status = 0;
    {
        AdminServices services;
        // A scheduled task has nobody to read a box: the failure goes to the task's log.
        services.unattendedBackup = [](const TParamStr &params) {
            const QStringList *values = params.KeyValues(QStringLiteral("/Backup"));
            const QString error = admin::RunUnattendedBackup(layout::current(), values ? *values : QStringList(), QDate::currentDate());
            if (error.isEmpty())
                return 0;
            std::fputs(qPrintable(QStringLiteral("admin: backup failed: %1\n").arg(error)), stderr);
            return 1;
        };
        AdminApp admin(layout::current(), app.arguments().mid(1), services);
        const std::optional<int> ended = admin.start();
        status = ended ? *ended : app.exec();
    }
    CloseEventLog();
    return status;
}
