/*
 * Starts the tester: the Qt application comes first, then the program's name and the services, and
 * last the TesterApp that uses them. A language report gives its status without entering the event
 * loop; a normal run stays in the loop until TesterApp::finished quits it.
 */
#include "common/EventLog.h"
#include "common/InstallLayout.h"
#include "tester/TesterApp.h"
#include "tester/core/Messages.h"
#include "ui/LanguageReport.h"
#include "ui/ProgramName.h"
#include "ui/Sound.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setProgramName(testerText("sApplicationTitle"));
    ui::setDesktopIdentity(QStringLiteral("org.kelvra.tester"));
    // Listing the texts for a language file leaves no trace in the program's folder.
    const bool languageReport = ui::isLanguageReportRun(app.arguments());
    if (!languageReport)
        OpenEventLog();

    TesterApp::Services services;
    services.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.playSound = &ui::PlaySoundFile;
    int status = 0;
    {
        // mid(1) drops the program's own path. The block ends before CloseEventLog, so tester is
        // destroyed before the log is closed.
        TesterApp tester(layout::current(), app.arguments().mid(1), services);
        QObject::connect(&tester, &TesterApp::finished, &app, &QCoreApplication::quit);
        if (languageReport)
            status = tester.reportLanguage();
        else if (tester.start())
            status = app.exec();
    }
    CloseEventLog();
    return status;
}
