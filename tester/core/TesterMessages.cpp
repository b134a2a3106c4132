#include "tester/core/TesterMessages.h"

MessageRegistry &testerStrRes()
{
    static MessageRegistry registry(
        QStringLiteral("UStrRes"),
        {
            {QStringLiteral("sLanguageNextStart"),
             QStringLiteral("Язык интерфейса сменится при следующем запуске программы.")},
        });
    return registry;
}

QString testerText(const char *name)
{
    return testerStrRes().text(QString::fromLatin1(name));
}
