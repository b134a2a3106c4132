/*
 * Starts the workshop program in one of two modes. A normal run installs the interface language,
 * opens the event log and stays in the event loop; a language report run skips these and returns
 * the status of the report.
 */
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "ui/Language.h"
#include "ui/LanguageReport.h"
#include "ui/ProgramName.h"
#include "workshop/WorkshopApp.h"
#include "workshop/core/Messages.h"
#include "workshop/core/CreatorSettings.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setProgramName(creatorText("sApplicationTitle"));
    ui::setDesktopIdentity(QStringLiteral("org.kelvra.workshop"));
    // Listing the texts for a language file leaves no trace in the program's folder.
    const bool languageReport = ui::isLanguageReportRun(app.arguments());
    if (!languageReport) {
        ui::installInterfaceLanguage(
            IniFile(creatorSettingsFile(layout::settingsFolder())).readText("Interface", "Language"));
        OpenEventLog();
    }

    WorkshopServices services;
    services.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    int status = 0;
    {
        // The enclosing block destroys the workshop before CloseEventLog is called, so in a normal
        // run its destructor still finds the log open. The services are declared outside and
        // outlive it.
        WorkshopApp workshop(layout::current(), app.arguments().mid(1), services);
        if (languageReport) {
            status = workshop.reportLanguage();
        } else {
            workshop.start();
            status = app.exec();
        }
    }
    CloseEventLog();
    return status;
}
