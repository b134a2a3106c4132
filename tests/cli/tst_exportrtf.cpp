/*
 * Runs `kelvra test export-rtf` through kelvra() and checks the exit code, both output streams and
 * the RTF it leaves. Successful cases save the sample test, export it and read the questions back
 * out of the RTF. Failing calls share one body fed by a data table. The cases work in one
 * temporary folder, so they use different output names, while the sample file is saved again under
 * the same name whenever a case needs it.
 */
#include "TestFiles.h"
#include "TestFixtures.h"
#include "KelvraProcess.h"
#include "SampleQuestions.h"
#include "TestRunner.h"

#include "richtext/RichText.h"
#include "testdoc/TestFile.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using Run = KelvraRun;


}  // namespace

class ExportRtfCommandTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The sample test saved with its editing password "пароль".
    QString sampleFile(quint16 askCount = 4)
    {
        // With the default of 4 the plain export must still write 5 questions, so askCount does
        // not limit it. Only the selection case passes its own number.
        TKVTest sample = makeSampleTest();
        sample.Header.Details.AskCount = askCount;
        const QString file = path("sample.test");
        SaveTest(sample, file);
        return file;
    }

private Q_SLOTS:
    void helpNamesTheOptions()
    {
        const Run r = kelvra({"test", "export-rtf", "--help"});
        QCOMPARE(r.exitCode, 0);
        // Only the beginning is compared, so the help text below the usage line can change freely.
        QVERIFY(r.out.startsWith(QStringLiteral("Usage: kelvra test export-rtf FILE OUT.rtf [--selection] [--key] [--password PASSWORD]")));
    }

    void writesEveryQuestionInTestOrder()
    {
        const QString out = freshPath(m_dir, "all.rtf");
        const Run r = kelvra({"test", "export-rtf", sampleFile(), out, "--password", "пароль"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        QCOMPARE(r.out, out + QStringLiteral(": 5 questions written\n"));
        const QByteArray rtf = readAll(out);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Comparing whole lists checks the order as well as the texts.
        QCOMPARE(sampleQuestionsIn(rtf), sampleQuestionTexts());
        // RTF stores Cyrillic letters as escapes, so the answers are looked for in the decoded
        // plain text.
        const QString text = richtext::rtfPlainText(rtf);
        // Every kind brings its answers.
        for (const char *answer : {"\r\nб) Москва\r\n", "\r\nв) 4\r\n", "1. Кот\t", "Ответ: ___", ") три\r\n"})
            QVERIFY2(text.contains(QString::fromUtf8(answer)), answer);
        // Without --key the answers heading must be absent; the next case looks for the same word.
        QVERIFY(!text.contains(QStringLiteral("Ответы")));
    }

    void keyAddsTheAnswersAtTheEnd()
    {
        const QString out = freshPath(m_dir, "key.rtf");
        const Run r = kelvra({"test", "export-rtf", sampleFile(), out, "--key", "--password", "пароль"});
        QCOMPARE(r.exitCode, 0);
        const QStringList text = richtext::rtfPlainText(readAll(out)).split(QStringLiteral("\r\n"));
        // indexOf gives -1 for a missing heading and 0 for one on the first line. Requiring more
        // than 0 means the questions come before the key.
        const qsizetype key = text.indexOf(QStringLiteral("Ответы"));
        QVERIFY(key > 0);
        // The key has one line per question right after the heading, so question n stands at key +
        // n. value() gives an empty string past the end, so a key that is too short fails the
        // comparison instead of reading out of range.
        QCOMPARE(text.value(key + 1), QStringLiteral("1. б"));
        QCOMPARE(text.value(key + 2), QStringLiteral("2. а, в"));
        // The first 4 is the question's number; the accepted answers follow, joined by a
        // semicolon.
        QCOMPARE(text.value(key + 4), QStringLiteral("4. 4; четыре"));
    }

    void selectionWritesTheAskedQuestions()
    {
        const QString out = freshPath(m_dir, "selection.rtf");
        const Run r = kelvra({"test", "export-rtf", sampleFile(2), out, "--selection", "--password", "пароль"});
        QCOMPARE(r.exitCode, 0);
        const QStringList asked = sampleQuestionsIn(readAll(out));
        // A failed QCOMPARE leaves the method, so the two elements read below are sure to exist.
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[0] != asked[1]);
    }

    void asksForThePasswordWithoutTheOption()
    {
        const QString out = freshPath(m_dir, "prompted.rtf");
        // The password goes in as UTF-8 input, and the newline ends the answer to the prompt.
        const Run r = kelvra({"test", "export-rtf", sampleFile(), out}, QStringLiteral("пароль\n").toUtf8());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(sampleQuestionsIn(readAll(out)).size(), 5);
    }

    // "named" is the text that the error line must contain: the file at fault, or the command
    // itself when an argument is left out.
    void failuresNameTheFileAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("wrong password") << QStringList{"sample.test", "out.rtf", "--password", "нет"}
                                        << QStringLiteral("sample.test");
        QTest::newRow("missing test") << QStringList{"missing.test", "out.rtf"} << QStringLiteral("missing.test");
        QTest::newRow("unwritable output") << QStringList{"sample.test", "no/such/folder/out.rtf", "--password", "пароль"}
                                           << QStringLiteral("no/such/folder/out.rtf");
        QTest::newRow("no output named") << QStringList{"sample.test"} << QStringLiteral("export-rtf");
    }

    void failuresNameTheFileAndWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        sampleFile();
        // An out.rtf left by an earlier row would make the last check fail for the wrong reason.
        QFile::remove(path("out.rtf"));
        QStringList full{QStringLiteral("test"), QStringLiteral("export-rtf")};
        // File names become paths in the temporary folder and the other arguments stay as they
        // are: "sample.test" gets the folder in front, "--password" and "нет" do not.
        for (const QString &arg : args)
            full.append(arg.endsWith(QLatin1String(".test")) || arg.endsWith(QLatin1String(".rtf")) ? m_dir.filePath(arg) : arg);
        const Run r = kelvra(full);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        // One newline means the user sees a single line of error.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("out.rtf")));
    }
};

KELVRA_REGISTER_TEST(ExportRtfCommandTest)
#include "tst_exportrtf.moc"
