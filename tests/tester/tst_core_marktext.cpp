#include "TestRunner.h"
#include "tester/core/Messages.h"

// The mark the tester records and shows: the test's own, or the tester's text when it gives none.
class MarkTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void givenMarkStands() { QCOMPARE(markText(QStringLiteral("5")), QStringLiteral("5")); }

    void noMarkIsTheTestersText()
    {
        QCOMPARE(markText(std::nullopt), QStringLiteral("Ошибка выставления оценки"));
        testerStrRes().translate([](const QString &name, const QString &current) {
            return name == QLatin1String("sMarkError") ? QStringLiteral("Grading error") : current;
        });
        QCOMPARE(markText(std::nullopt), QStringLiteral("Grading error"));
        testerStrRes().restoreBuiltIn();
    }
};

KELVRA_REGISTER_TEST(MarkTextTest)
#include "tst_core_marktext.moc"
