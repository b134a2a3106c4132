#include "TestRunner.h"

#include "ui/MessageService.h"
#include "ui/ProgramName.h"

#include <QGuiApplication>

using namespace ui;

// A display name set on the application is added by the desktop to the end of every window
// title ("Категории тестов — Конструктор тестов"); the program's name must not become one.
class TestProgramName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setProgramName(QStringLiteral("tst_ui")); }

    void namesMessageBoxesWithoutPinningADisplayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("workshop") << QStringLiteral("Конструктор тестов");
        QTest::newRow("tester") << QStringLiteral("Тестер");
        QTest::newRow("admin") << QStringLiteral("Kelvra Tester Admin");
    }
    void namesMessageBoxesWithoutPinningADisplayName()
    {
        QFETCH(QString, name);
        setProgramName(name);
        QCOMPARE(captionOrTitle(QString()), name);
        QCOMPARE(captionOrTitle(QStringLiteral("Ошибка")), QStringLiteral("Ошибка"));
        // Only a display name that was never set follows the application's name.
        QCoreApplication::setApplicationName(QStringLiteral("другое имя"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("другое имя"));
    }
};

KELVRA_REGISTER_TEST(TestProgramName)
#include "tst_programname.moc"
