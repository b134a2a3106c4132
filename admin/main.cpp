#include "admin/AdminApp.h"
#include "admin/core/UnattendedBackup.h"
#include "common/EventLog.h"
#include "district/SchoolPush.h"
#include "common/InstallLayout.h"
#include "ui/LanguageReport.h"
#include "ui/ProgramName.h"

#include <QApplication>
#include <cstdio>

namespace {

QStringList argumentsAfterProgram(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A scheduled task has no display and nobody to read a box: no GUI platform is loaded, and the
// failure goes to the task's log.
int runUnattendedBackup(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    OpenEventLog();
    QString error;
    const int status = admin::RunBackupSwitch(layout::current(), app.arguments().mid(1), QDate::currentDate(), error);
    if (status != 0)
        std::fputs(QStringLiteral("admin: backup failed: %1\n").arg(error).toLocal8Bit().constData(), stderr);
    CloseEventLog();
    return status;
}

// "/Push", like "/Backup", runs from a scheduled task.
int runUnattendedPush(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    OpenEventLog();
    QString error;
    const int status = district::RunPushSwitch(layout::current(), error);
    if (status != 0)
        std::fputs(QStringLiteral("admin: push failed: %1\n").arg(error).toLocal8Bit().constData(), stderr);
    CloseEventLog();
    return status;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (admin::isBackupRun(argumentsAfterProgram(argc, argv)))
        return runUnattendedBackup(argc, argv);
    if (district::isPushRun(argumentsAfterProgram(argc, argv)))
        return runUnattendedPush(argc, argv);

    QApplication app(argc, argv);
    ui::setProgramName(QStringLiteral("Kelvra Tester Admin"));
    ui::setDesktopIdentity(QStringLiteral("org.kelvra.admin"));
    // Listing the texts for a language file leaves no trace in the program's folder.
    const bool languageReport = ui::isLanguageReportRun(app.arguments());
    if (!languageReport)
        OpenEventLog();

    int status = 0;
    {
        AdminApp admin(layout::current(), app.arguments().mid(1), AdminServices());
        if (languageReport) {
            status = admin.reportLanguage();
        } else {
            const std::optional<int> ended = admin.start();
            status = ended ? *ended : app.exec();
        }
    }
    CloseEventLog();
    return status;
}
