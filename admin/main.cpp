#include "admin/AdminApp.h"
#include "common/EventLog.h"
#include "ui/Language.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra Tester Admin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvra Tester Admin"));
    ui::installQtTranslation();
    OpenEventLog();

    int status = 0;
    {
        AdminApp admin(QCoreApplication::applicationDirPath() + QLatin1Char('/'), app.arguments().mid(1), AdminServices());
        const std::optional<int> ended = admin.start();
        status = ended ? *ended : app.exec();
    }
    CloseEventLog();
    return status;
}
