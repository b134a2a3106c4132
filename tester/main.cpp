#include "common/EventLog.h"
#include "tester/TesterApp.h"
#include "ui/Language.h"
#include "ui/ProgramName.h"
#include "ui/Sound.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setProgramName(QStringLiteral("Тестер"));
    ui::installQtTranslation();
    OpenEventLog();

    TesterApp::Services services;
    services.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.playSound = &ui::PlaySoundFile;
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    int status = 0;
    {
        TesterApp tester(folder, app.arguments().mid(1), services);
        QObject::connect(&tester, &TesterApp::finished, &app, &QCoreApplication::quit);
        if (tester.start())
            status = app.exec();
    }
    CloseEventLog();
    return status;
}
