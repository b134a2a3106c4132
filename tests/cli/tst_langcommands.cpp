/*
 * Runs `kelvra lang` with its template, check and use commands on files in temporary folders. Most
 * cases begin with a template written by the command itself, then check it, damage it or read it
 * back. Others start from a small hand-written language or settings file and look at what the
 * command makes of it. Language files are CP1251 with CRLF line ends, so the cases convert texts
 * before comparing or replacing them.
 */
#include "KelvraProcess.h"
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that can't be opened reads as empty, so the comparison that follows fails instead of the
// helper.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly cuts the file to nothing first, so the bytes replace whatever it held.
// The folder must exist already.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}  // namespace

// "kelvra lang": language files made from and checked against the programs' own windows.
class LangCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names a program and one line, key and Russian text, that its template is sure to
    // hold.
    void templateIsCompleteAndReachesEverything_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("someKey");
        QTest::newRow("tester") << "tester" << "FMain.BtnCheck.Caption=Принять ответ";
        QTest::newRow("workshop") << "workshop" << "FMain.ANew.Caption=Новый";
        QTest::newRow("admin") << "admin" << "FMain.AGroupAdd.Caption=Добавить группу";
    }
    void templateIsCompleteAndReachesEverything()
    {
        QFETCH(QString, program);
        QFETCH(QString, someKey);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.lang"));
        const KelvraRun made = kelvra({"lang", "template", program, "--output", path});
        QCOMPARE(made.exitCode, 0);
        const QString text = cp1251::toUnicode(readFile(path));
        QVERIFY(text.startsWith(QStringLiteral("[Translations]\r\n")));
        // The line ends on both sides make sure the section header stands on a line of its own.
        QVERIFY(text.contains(QStringLiteral("\r\n[Messages]\r\n")));
        // With the line end added, a longer text that merely begins the same way does not match.
        QVERIFY2(text.contains(someKey + QStringLiteral("\r\n")), qPrintable(someKey));
        // The template has to pass the check unedited: nothing missing and no key without a
        // target.
        const KelvraRun checked = kelvra({"lang", "check", path, program});
        QCOMPARE(checked.out.contains(QStringLiteral("every key reaches")), true);
        QCOMPARE(checked.exitCode, 0);
    }

    // Takes a complete template and breaks it in three ways: one text removed and one unknown key
    // added to each section. The check must fail and list all three.
    void checkListsMissingTextsAndKeysReachingNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tester.lang"));
        QCOMPARE(kelvra({"lang", "template", "tester", "--output", path}).exitCode, 0);
        QByteArray bytes = readFile(path);
        // The search text is converted to CP1251 to match the bytes of the file. It includes the
        // line end, so the whole line goes and no blank one stays behind.
        bytes.replace(cp1251::fromUnicode(QStringLiteral("FMain.BtnCheck.Caption=Принять ответ\r\n")), "");
        // The section header is replaced by itself plus a new line, which puts the unknown key
        // inside that section.
        bytes.replace("[Messages]\r\n", "[Messages]\r\nsNoSuchMessage=x\r\n");
        bytes.replace("[Translations]\r\n", "[Translations]\r\nFMain.BtnNone.Caption=x\r\n");
        writeFile(path, bytes);
        const KelvraRun checked = kelvra({"lang", "check", path, "tester"});
        QCOMPARE(checked.exitCode, 1);
        QVERIFY(checked.out.contains(QStringLiteral("Translations/FMain.BtnNone.Caption")));
        QVERIFY(checked.out.contains(QStringLiteral("Messages/sNoSuchMessage")));
        // A missing text is listed with the program's own wording, so a translator can see what to
        // translate.
        QVERIFY(checked.out.contains(QStringLiteral("Translations/FMain.BtnCheck.Caption = Принять ответ")));
    }

    // A path written another way (case, blanks) reaches the same text and counts for it.
    void templateFromAFileKeepsItsTexts()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("old.lang"));
        writeFile(from, cp1251::fromUnicode(QStringLiteral("[Translations]\r\nfmain . btncheck . caption=Accept\r\n"
                                                           "[Messages]\r\nsyourmark=Your mark:\r\n")));
        // Without --output the template comes on standard output, where the checks below read it.
        const KelvraRun made = kelvra({"lang", "template", "tester", "--from", from});
        QCOMPARE(made.exitCode, 0);
        // The key comes back in the program's spelling with the text of the old file: "fmain .
        // btncheck . caption" turns into "FMain.BtnCheck.Caption" and keeps "Accept".
        QVERIFY(made.out.contains(QStringLiteral("FMain.BtnCheck.Caption=Accept\r\n")));
        QVERIFY(made.out.contains(QStringLiteral("sYourMark=Your mark:\r\n")));
        // A key that the old file lacks is still written, so the result is a full template.
        QVERIFY(made.out.contains(QStringLiteral("FMain.BtnNext.Caption=")));
    }

    // A profile file drops the blanks at the ends of a value unless it is quoted: texts that end
    // with a blank, followed by a name or a number in the window, keep it.
    void templateKeepsBlanksAtTheEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tester.lang"));
        QCOMPARE(kelvra({"lang", "template", "tester", "--output", path}).exitCode, 0);
        const QString text = cp1251::toUnicode(readFile(path));
        // This text ends with a blank and must be quoted; the caption in the next check has none
        // at its ends and stays bare.
        QVERIFY(text.contains(QStringLiteral("sControlInfo=\"Контрольное тестирование.<br>Тестируемый: \"\r\n")));
        QVERIFY(text.contains(QStringLiteral("FMain.BtnCheck.Caption=Принять ответ\r\n")));
        const IniFile file(path);
        // Reading through IniFile takes the quotes off again and keeps the blank.
        QCOMPARE(file.readText("Messages", "sControlInfo"), QStringLiteral("Контрольное тестирование.<br>Тестируемый: "));
    }

    // The rows cover a program name that doesn't exist, files that don't exist and a program left
    // out. Each must end with code 1 and an error that starts with the command's name.
    void wrongArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown program") << QStringList({"lang", "template", "creator"});
        QTest::newRow("missing file") << QStringList({"lang", "check", "/nowhere/x.lang", "tester"});
        QTest::newRow("missing --from") << QStringList({"lang", "template", "tester", "--from", "/nowhere/x.lang"});
        QTest::newRow("no program") << QStringList({"lang", "check", "x.lang"});
    }
    void wrongArgumentsAreRefused()
    {
        QFETCH(QStringList, args);
        const KelvraRun run = kelvra(args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(QStringLiteral("kelvra: ")));
    }

    void useSetsTheLanguageOfAllThree()
    {
        QTemporaryDir dir;
        // The slash at the end is needed because file names are appended directly to this string.
        const QString folder = dir.path() + QLatin1Char('/');
        // Only tester.ini exists beforehand. This covers both paths at once: a setting already
        // there must survive, and the other two files have to be created.
        writeFile(folder + QStringLiteral("tester.ini"), "[show]\r\nTime=0\r\n");
        QCOMPARE(kelvra({"lang", "use", "English", folder}).exitCode, 0);
        // The three programs keep the language in different sections: show, Interface and misc.
        QCOMPARE(IniFile(folder + QStringLiteral("tester.ini")).readString("show", "Language"), QByteArray("English"));
        QCOMPARE(IniFile(folder + QStringLiteral("tester.ini")).readString("show", "Time"), QByteArray("0"));
        QCOMPARE(IniFile(folder + QStringLiteral("Creator.ini")).readString("Interface", "Language"), QByteArray("English"));
        QCOMPARE(IniFile(folder + QStringLiteral("admin.ini")).readString("misc", "Language"), QByteArray("English"));
        // Files made by the command hold the programs' defaults besides the language.
        QCOMPARE(IniFile(folder + QStringLiteral("admin.ini")).readString("dirs", "DBDir"), QByteArray("DB\\"));
        // Switching back must take "English" out again.
        QCOMPARE(kelvra({"lang", "use", QStringLiteral("Русский"), folder}).exitCode, 0);
        QCOMPARE(IniFile(folder + QStringLiteral("Creator.ini")).readString("Interface", "Language"), QByteArray());
    }

    // A settings or language file beyond the limits is named, and nothing is written: the three
    // programs keep one language.
    void tooLargeFilesAreRefused()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString creator = folder + QStringLiteral("Creator.ini");
        // The line ends alone reach kMaxLines, and the two lines before them take the file over
        // the limit.
        const QByteArray large = "[Interface]\r\nLanguage=\r\n" + QByteArray(IniFile::kMaxLines, '\n');
        writeFile(creator, large);
        const KelvraRun used = kelvra({"lang", "use", "English", folder});
        QCOMPARE(used.exitCode, 1);
        // After the warning that the folder has no language "English".
        QVERIFY2(used.err.endsWith(QStringLiteral("kelvra: ") + tooLargeFileText(creator) + QLatin1Char('\n')),
                 qPrintable(used.err));
        // The file at fault is Creator.ini, yet tester.ini must not appear either. All the
        // settings files have to be checked before the first one is written, or the programs would
        // end up with different languages.
        QVERIFY(!QFile::exists(folder + QStringLiteral("tester.ini")));
        QCOMPARE(readFile(creator), large);

        const QString language = folder + QStringLiteral("tester.lang");
        // The header is 16 bytes, so the file is 16 bytes over kMaxBytes while having only two
        // lines. This reaches the limit on size and not the one on lines.
        writeFile(language, "[Translations]\r\n" + QByteArray(IniFile::kMaxBytes, ' '));
        const KelvraRun checked = kelvra({"lang", "check", language, "tester"});
        QCOMPARE(checked.exitCode, 1);
        // The whole error text is compared here, since no warning comes before it.
        QCOMPARE(checked.err, QStringLiteral("kelvra: ") + tooLargeFileText(language) + QLatin1Char('\n'));
    }
};

KELVRA_REGISTER_TEST(LangCommandsTest)
#include "tst_langcommands.moc"
