/*
 * Checks how the tester's settings pass between TShowOptions, the ini file and the command line.
 * LoadOptions and SaveOptions convert on the way: folders are kept with backslashes in the file
 * and with slashes in memory, and the retest key is stored scrambled. Some scrambled letters turn
 * into characters that an ini value cannot hold, so RetestKeyProblem must refuse exactly those
 * keys, which is checked against real files. The last cases cover ApplyOptionSwitches, which
 * changes settings only when they allow it.
 */
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "common/ParamStr.h"
#include "tester/core/Options.h"

#include <QFile>
#include <QTemporaryDir>

class OptionsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The leading :: is needed: without it the name would find this member, which takes one
    // argument, instead of the shared helper.
    QString freshPath(const char *name) const { return ::freshPath(m_dir, name); }

private Q_SLOTS:
    void missingFileIsWrittenWithDefaultsInOrder()
    {
        const QString p = freshPath("new.ini");
        TShowOptions o;
        // Set away from its default, so the comparison below fails if a missing file leaves the
        // old values in place.
        o.Time = false;
        LoadOptions(o, p);
        QCOMPARE(o, TShowOptions{});
        // The whole file is compared, so the order of the keys, the line ends and the backslashes
        // all count.
        QCOMPARE(readAll(p), QByteArray("[show]\r\nDumpData=1\r\nCurrentQuestion=1\r\nTime=1\r\nStripAccess=0\r\n"
                                        "Header=1\r\nIndicators=1\r\nResults=1\r\nRestart=0\r\nOpenLeftFile=1\r\n"
                                        "AllowParamStrChange=1\r\nShowTrueFalseRez=1\r\nShowBallsPercRez=1\r\n"
                                        "TestDir=Tests\\\r\nLanguage=\r\nDBDir=DB\\\r\nTheme=XP Blue\r\nMaximize=0\r\n"
                                        "RetestAllow=1\r\nRetestKey=\r\n"));
    }

    // Every letter of the code page, alone, inside a code and at either end: what the check
    // accepts reads back from the file exactly, and what it refuses would not.
    void retestKeyCheckMatchesTheFile_data()
    {
        QTest::addColumn<int>("byte");
        for (int b = 1; b < 256; ++b)
            QTest::addRow("0x%02X", b) << b;
    }
    void retestKeyCheckMatchesTheFile()
    {
        QFETCH(int, byte);
        const QString letter = cp1251::toUnicode(QByteArray(1, char(byte)));
        const QString p = freshPath("roundtrip.ini");
        // The position matters: a blank is lost only at an end and quotes only as a pair, which is
        // why the last code has the letter at both ends.
        for (const QString &code : {letter, u"аб"_qs + letter + u"вг"_qs, letter + u"аб"_qs, u"аб"_qs + letter,
                                    letter + u"в"_qs + letter}) {
            TShowOptions o;
            o.RetestKey = code;
            QVERIFY(SaveOptions(o, p));
            TShowOptions back;
            LoadOptions(back, p);
            const bool accepted = RetestKeyProblem(code).isEmpty();
            // Fails in both directions: for a key that is accepted but reads back changed, and for
            // one that is refused though the file would hold it.
            if (accepted != (back.RetestKey == code))
                QFAIL(qPrintable(QStringLiteral("code \"%1\": check %2, file gives \"%3\"")
                                     .arg(code, accepted ? u"accepts"_qs : u"refuses"_qs, back.RetestKey)));
        }
    }

    void retestKeyCheckNamesTheLetters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("named");
        // Scrambling inverts each byte, so т (0xF2 in Windows-1251) is stored as 0x0D and х (0xF5)
        // as 0x0A. Both are line breaks and would split the value wherever they stand.
        QTest::newRow("тест: т is a line break") << u"тест"_qs << u"«т», «х»"_qs;
        QTest::newRow("х inside") << u"ухо"_qs << u"«т», «х»"_qs;
        // Я, ц, ф and у invert to space, tab, 0x0B and 0x0C. Reading trims these from the ends of
        // a value, so they are refused there but allowed inside, as in кЯцуфк.
        QTest::newRow("Я at the start") << u"Яблоко"_qs << u"«Я», «ц», «ф», «у»"_qs;
        QTest::newRow("у at the end") << u"лису"_qs << u"«Я», «ц», «ф», «у»"_qs;
        // Э (0xDD) inverts to 0x22, the double quote, and Ш (0xD8) to 0x27, the single one. A pair
        // around the value is stripped on reading; a quote at one end stays, so Эра is accepted.
        QTest::newRow("Э at both ends") << u"ЭмЭ"_qs << u"«Э», «Ш»"_qs;
        QTest::newRow("outside the code page") << u"ключ\u4E2D"_qs << u"Windows-1251"_qs;
    }
    void retestKeyCheckNamesTheLetters()
    {
        QFETCH(QString, code);
        QFETCH(QString, named);
        QVERIFY2(RetestKeyProblem(code).contains(named), qPrintable(RetestKeyProblem(code)));
    }

    void retestKeysThatTheFileHolds_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank letters inside") << u"кЯцуфк"_qs;
        QTest::newRow("Э at one end only") << u"Эра"_qs;
        QTest::newRow("Latin and digits") << u"Key 2024"_qs;
    }
    void retestKeysThatTheFileHolds()
    {
        QFETCH(QString, code);
        QCOMPARE(RetestKeyProblem(code), QString());
    }

    void missingKeysOfAnExistingFile()
    {
        const QString p = freshPath("partial.ini");
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[show]\r\nTime=0\r\nHeader=x\r\nRestart=5\r\n");
        // Closing writes the buffered text out before LoadOptions opens the same path.
        f.close();
        TShowOptions o;
        LoadOptions(o, p);
        QCOMPARE(o.Time, false);
        QCOMPARE(o.Header, true);    // not an integer: the default
        QCOMPARE(o.Restart, true);   // any non-zero integer is on
        QCOMPARE(o.Indicators, true);
        QCOMPARE(o.TestDir, QString());  // a missing text is empty, not "Tests\"
        QCOMPARE(o.Theme, QString());
    }

    void retestKeyIsScrambledAndFoldersKeepBackslashes()
    {
        const QString p = freshPath("key.ini");
        TShowOptions o;
        o.RetestKey = QStringLiteral("Ключ1");
        o.TestDir = QStringLiteral("/srv/tests/");
        SaveOptions(o, p);
        const QByteArray stored = IniFile(p).readString("show", "RetestKey");
        // К is 0xCA and becomes 0x35; the digit 1 is 0x31 and becomes 0xCE.
        QCOMPARE(stored, QByteArray("\x35\x14\x01\x08\xCE"));
        QCOMPARE(IniFile(p).readString("show", "TestDir"), QByteArray("\\srv\\tests\\"));
        TShowOptions back;
        LoadOptions(back, p);
        QCOMPARE(back.RetestKey, o.RetestKey);
        QCOMPARE(back.TestDir, o.TestDir);
    }

    void switches_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("results");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("testDir");
        QTest::newRow("results off") << true << QStringList{"/results", "0"} << false << "XP Blue" << "Tests/";
        QTest::newRow("theme and folder") << true << QStringList{"/Theme", "XP Olive", "/TestDir", "D:\\T\\"} << true << "XP Olive" << "D:/T/";
        QTest::newRow("not allowed") << false << QStringList{"/results", "0", "/Theme", "X"} << true << "XP Blue" << "Tests/";
        // A switch accepts 0 or 1; with 2, or with text that is no number, the setting keeps its
        // value, here the default true.
        QTest::newRow("value 2 is absent") << true << QStringList{"/results", "2"} << true << "XP Blue" << "Tests/";
        QTest::newRow("not a number") << true << QStringList{"/results", "no"} << true << "XP Blue" << "Tests/";
    }
    void switches()
    {
        QFETCH(bool, allowed);
        QFETCH(QStringList, args);
        TShowOptions o;
        o.AllowParamStrChange = allowed;
        // The slash marks a switch, and the argument after it is its value.
        ApplyOptionSwitches(o, TParamStr(QLatin1Char('/'), args));
        QTEST(o.Results, "results");
        QTEST(o.Theme, "theme");
        QTEST(o.TestDir, "testDir");
    }
};

KELVRA_REGISTER_TEST(OptionsTest)
#include "tst_core_options.moc"
