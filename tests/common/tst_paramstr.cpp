/*
 * Checks how TParamStr divides command-line arguments into switches, the values of each switch and
 * one free argument. Each test builds it from a literal list with '/' as the prefix and then
 * queries it. Arguments that follow a switch become its values until the next switch, and one that
 * comes before any switch is free.
 */
#include "TestRunner.h"
#include "common/ParamStr.h"

class ParamStrTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyAFileName()
    {
        const TParamStr p(QLatin1Char('/'), {QStringLiteral("test.test")});
        QCOMPARE(p.GlobalParam(), QStringLiteral("test.test"));
        QVERIFY(p.Keys().isEmpty());
    }

    void lastFreeArgumentWins()
    {
        const TParamStr p(QLatin1Char('/'), {"a.test", "b.test", "/control"});
        // Both file names are free arguments, and the later one replaces the earlier.
        QCOMPARE(p.GlobalParam(), QStringLiteral("b.test"));
        QCOMPARE(p.Keys().size(), 1);
        QCOMPARE(p.Keys()[0].Name, QStringLiteral("/control"));
        // A switch without values gives an empty list, while a switch that is absent gives a null
        // pointer.
        QVERIFY(p.KeyValues("/control")->isEmpty());
    }

    void capitalsAndTrimmedValues()
    {
        const TParamStr p(QLatin1Char('/'), {"/FILE", "  /home/ученик/тест.test \t"});
        QVERIFY(p.HasKey("/file"));
        QCOMPARE(p.KeyValues("/file")->value(0), QStringLiteral("/home/ученик/тест.test"));
        // The path belongs to /FILE, so there is no free argument.
        QCOMPARE(p.GlobalParam(), QString());
        QCOMPARE(p.Keys()[0].Name, QStringLiteral("/FILE"));
    }

    void cyrillicSwitchIgnoresCase()
    {
        const TParamStr p(QLatin1Char('/'), {"/Тема"});
        QVERIFY(p.HasKey("/тЕМА"));
    }

    void firstOccurrenceWins()
    {
        const TParamStr p(QLatin1Char('/'), {"/time", "0", "/time", "1"});
        QCOMPARE(*p.KeyValues("/time"), QStringList{"0"});
        // Both occurrences stay in Keys(), but a look-up by name stops at the first, so the value
        // is 0.
        QCOMPARE(p.Keys().size(), 2);
    }

    void unquotedPathBecomesTwoValues()
    {
        const TParamStr p(QLatin1Char('/'), {"/file", "My", "Test.test"});
        QCOMPARE(*p.KeyValues("/file"), (QStringList{"My", "Test.test"}));
        // Values are joined with CR LF, not a space, so the result is not the path as it was
        // typed.
        QCOMPARE(p.JoinedValues("/file"), QStringLiteral("My\r\nTest.test"));
    }

    void joinedValuesOfMissingSwitch()
    {
        const TParamStr p(QLatin1Char('/'), {"/header", " 1 "});
        QCOMPARE(p.JoinedValues("/header"), QStringLiteral("1"));
        // An empty string here doesn't show whether the switch is absent or has no value;
        // KeyValues does.
        QCOMPARE(p.JoinedValues("/time"), QString());
        QVERIFY(p.KeyValues("/time") == nullptr);
    }

    void emptyArgumentEndsParsing()
    {
        const TParamStr p(QLatin1Char('/'), {"/control", "", "/education", "x.test"});
        QVERIFY(p.HasKey("/control"));
        // The empty argument stops the parsing, so /education and x.test after it are dropped.
        QVERIFY(!p.HasKey("/education"));
    }

    void valueCannotStartWithPrefix()
    {
        const TParamStr p(QLatin1Char('/'), {"/file", "/control", "/education"});
        QCOMPARE(p.Keys().size(), 3);
        QVERIFY(p.KeyValues("/file")->isEmpty());
    }

    void absolutePathsAreNotSwitches()
    {
        // Both paths begin with the prefix, yet the first becomes the free argument and the second
        // the value of /file, while /control in the same list is still a switch.
        const TParamStr p(QLatin1Char('/'), {"/home/ученик/a.test", "/file", "/tmp/b.test", "/control"});
        QCOMPARE(p.GlobalParam(), QStringLiteral("/home/ученик/a.test"));
        QCOMPARE(*p.KeyValues("/file"), QStringList{"/tmp/b.test"});
        QVERIFY(p.HasKey("/control"));
    }
};

KELVRA_REGISTER_TEST(ParamStrTest)
#include "tst_paramstr.moc"
