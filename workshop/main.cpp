#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "ui/Language.h"
#include "ui/ProgramName.h"
#include "workshop/WorkshopApp.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setProgramName(QStringLiteral("Конструктор тестов"));
    ui::setDesktopIdentity(QStringLiteral("org.kelvra.workshop"));
    ui::installInterfaceLanguage(
        IniFile(layout::settingsFolder() + QStringLiteral("Creator.ini")).readText("Interface", "Language"));
    OpenEventLog();

    WorkshopServices services;
    services.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    int status = 0;
    {
        WorkshopApp workshop(layout::current(), app.arguments().mid(1), services);
        workshop.start();
        status = app.exec();
    }
    CloseEventLog();
    return status;
}
