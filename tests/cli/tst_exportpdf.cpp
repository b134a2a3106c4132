/*
 * Runs the built kelvra tool as a separate process and checks "test export-pdf" by its exit code,
 * its output and the files it leaves. exportPdf() saves the sample test anew and appends the
 * options of the case; the PDFs are then read back as text through pdftext and the JSON through
 * readJson(). All cases write to one temporary folder, so each uses file names of its own or
 * removes an old file first.
 */
#include "KelvraProcess.h"
#include "PdfText.h"
#include "SampleQuestions.h"
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"

#include "testdoc/TestFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using Run = KelvraRun;

// Contents that do not parse give an empty object and no error, so callers check the exit code of
// the export before they rely on the result.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(readAll(path)).object();
}

}  // namespace

class ExportPdfCommandTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Stands in for the session's runtime folder if the environment names none. The tool inherits
    // the variable from this process; without it the warning would land in the error output, which
    // writesVariantsKeyAndJsonThatAgree() requires to be empty.
    QTemporaryDir m_runtime;

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The sample test with its editing password "пароль", choices shuffled.
    QString sampleFile()
    {
        // The file is written again on every call, so a case can't be affected by what an earlier
        // one did to it.
        TKVTest sample = makeSampleTest();
        sample.Header.Details.ShuffleAnswers = true;
        const QString file = path("sample.test");
        SaveTest(sample, file);
        return file;
    }

    // Always exports the sample test with the right password. The failure cases need other files
    // and passwords and therefore call kelvra() themselves.
    Run exportPdf(const QStringList &options)
    {
        return kelvra(QStringList{QStringLiteral("test"), QStringLiteral("export-pdf"), sampleFile(), QStringLiteral("--password"),
                                  QStringLiteral("пароль")} + options);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(pdftext::toolsFound(), "the poppler tools are missing: scripts/install-deps.sh installs poppler-utils");
        // The PDF is laid out by a GUI application, which warns without the session's runtime folder.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void helpNamesTheOptions()
    {
        const Run r = kelvra({"test", "export-pdf", "--help"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("Usage: kelvra test export-pdf FILE --variants N [--first K] [--seed S] "
                                                "[--key KEY.pdf] [--sheets] [--json VARIANTS.json] [--paper A4|Letter] "
                                                "[--duplex] [--password PASSWORD] --output OUT.pdf\n")));
    }

    // For printing on both sides every variant and sheet, and the key file, has an even page
    // count; the pages with content are the same as without --duplex.
    void duplexPadsEveryPartToAnEvenCount()
    {
        const QString plain = freshPath(m_dir, "plain.pdf");
        const QString duplex = freshPath(m_dir, "duplex.pdf");
        const QString key = freshPath(m_dir, "duplex-key.pdf");
        // Both exports use seed 7, so they hold the same variants and their pages can be compared
        // one by one.
        QCOMPARE(exportPdf({"--variants", "3", "--seed", "7", "--sheets", "--output", plain}).exitCode, 0);
        QCOMPARE(exportPdf({"--variants", "3", "--seed", "7", "--sheets", "--duplex", "--key", key, "--output", duplex}).exitCode, 0);
        const QStringList plainPages = pdftext::pages(plain);
        const QStringList duplexPages = pdftext::pages(duplex);
        // An even total alone would not show that each part is padded, hence the loop below. A
        // part of three pages fills indexes 0 to 2, an empty page takes 3, and the next part
        // starts at 4, which is page 5.
        QCOMPARE(duplexPages.size() % 2, 0);
        QCOMPARE(pdftext::pages(key).size() % 2, 0);
        // The padding pages have no text, so dropping the blank ones must leave exactly the pages
        // of the plain export, in the same order.
        QStringList withContent = duplexPages;
        withContent.removeIf([](const QString &page) { return page.trimmed().isEmpty(); });
        QCOMPARE(withContent, plainPages);
        // Each part starts on the front of a sheet: an odd page of the file.
        for (int i = 0; i < duplexPages.size(); ++i)
            if (duplexPages[i].contains(QStringLiteral("стр. 1 из")))
                QVERIFY2(i % 2 == 0, qPrintable(QString::number(i + 1)));
    }

    // The variants and their sheets in one file, the key in another, the JSON beside them, and
    // the PDF holds every variant's questions in the JSON's order.
    void writesVariantsKeyAndJsonThatAgree()
    {
        const QString out = freshPath(m_dir, "set.pdf");
        const QString key = freshPath(m_dir, "key.pdf");
        const QString json = freshPath(m_dir, "set.json");
        const Run r = exportPdf({"--variants", "3", "--first", "2", "--seed", "42", "--sheets", "--key", key, "--json", json,
                                 "--output", out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(r.out, out + QStringLiteral(": 3 variants from 2, seed 42\n"));

        const QJsonObject set = readJson(json);
        QCOMPARE(set.value(QStringLiteral("seed")).toInt(), 42);
        const QJsonArray variants = set.value(QStringLiteral("variants")).toArray();
        QCOMPARE(variants.size(), 3);
        const QStringList text = pdftext::lines(out);
        // The line where the last search ended. It only moves forward, so finding each text after
        // it proves the order of variants and questions. The list's indexOf() compares whole
        // lines, so "Бланк ответов. Вариант 2" is not taken for the heading "Вариант 2".
        qsizetype at = 0;
        for (int i = 0; i < 3; ++i) {
            const QJsonObject variant = variants[i].toObject();
            QCOMPARE(variant.value(QStringLiteral("variant")).toInt(), i + 2);
            at = text.indexOf(QStringLiteral("Вариант %1").arg(i + 2), at);
            QVERIFY(at > 0);
            for (const QJsonValue &q : variant.value(QStringLiteral("questions")).toArray()) {
                const QJsonObject question = q.toObject();
                // "number" is the place within the variant, "question" the place in the test file,
                // counted from 1. Number 1 with question 3 gives "1. " and the sample text at
                // index 2. The text is put in last, so a percent sign in it can't be mistaken for
                // a placeholder.
                const QString heading = QStringLiteral("%1. %2").arg(question.value(QStringLiteral("number")).toInt())
                                            .arg(sampleQuestionTexts()[question.value(QStringLiteral("question")).toInt() - 1]);
                const qsizetype found = text.indexOf(heading, at);
                QVERIFY2(found > at, qPrintable(heading));
                at = found;
            }
        }
        const QString variantsText = text.join(QLatin1Char('\n'));
        // With --first 2 and three variants the numbers run from 2 to 4, so 4 is the last sheet.
        // The checks from here on keep the two files apart: no key among the variants, no sheets
        // or question instructions in the key.
        QVERIFY(variantsText.contains(QStringLiteral("Бланк ответов. Вариант 4")));
        QVERIFY(!variantsText.contains(QStringLiteral("Ответы. Вариант")));
        const QString keyText = pdftext::lines(key).join(QLatin1Char('\n'));
        for (int number = 2; number <= 4; ++number)
            QVERIFY(keyText.contains(QStringLiteral("Ответы. Вариант %1").arg(number)));
        QVERIFY(!keyText.contains(QStringLiteral("Бланк ответов")));
        QVERIFY(!keyText.contains(QStringLiteral("Выберите один ответ.")));
    }

    // A drawn seed is printed, and giving it back makes the same set.
    void theSeedMakesTheSameSetAgain()
    {
        const QString first = freshPath(m_dir, "first.json");
        const Run drawn = exportPdf({"--variants", "5", "--json", first, "--output", freshPath(m_dir, "first.pdf")});
        QCOMPARE(drawn.exitCode, 0);
        // Without --seed the tool draws one and prints it at the end of its line, where the
        // pattern is anchored: "seed 42" and a line break give "42", which goes back in as --seed.
        const QRegularExpressionMatch seed = QRegularExpression(QStringLiteral("seed (\\d+)\\n$")).match(drawn.out);
        QVERIFY2(seed.hasMatch(), qPrintable(drawn.out));
        const QString again = freshPath(m_dir, "again.json");
        QCOMPARE(exportPdf({"--variants", "5", "--seed", seed.captured(1), "--json", again, "--output",
                            freshPath(m_dir, "again.pdf")}).exitCode, 0);
        // The whole objects are compared, so the JSON may hold nothing that changes from run to
        // run, such as a time or the name of the output file.
        QCOMPARE(readJson(again), readJson(first));
        QCOMPARE(pdftext::pages(path("again.pdf")), pdftext::pages(path("first.pdf")));
    }

    void letterPaper()
    {
        const QString out = freshPath(m_dir, "letter.pdf");
        // Written in lower case on purpose, though the help says "Letter": the name is accepted in
        // either form.
        QCOMPARE(exportPdf({"--variants", "1", "--paper", "letter", "--output", out}).exitCode, 0);
        QVERIFY(pdftext::info(out, QStringLiteral("Page size")).endsWith(QStringLiteral("(letter)")));
    }

    // Each row gives the arguments after "export-pdf" and a part of the expected message. Counts
    // of 0 and 100 lie just outside the allowed 1 to 99. Names ending in ".test" or ".pdf" are
    // placed in the test's folder later, so "no/such/out.pdf" points into a folder that does not
    // exist there.
    void failuresSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("no variant count") << QStringList{"sample.test", "--output", "out.pdf"} << QStringLiteral("--variants");
        QTest::newRow("no variants") << QStringList{"sample.test", "--variants", "0", "--output", "out.pdf"}
                                     << QStringLiteral("--variants takes a whole number from 1 to 99");
        QTest::newRow("too many variants") << QStringList{"sample.test", "--variants", "100", "--output", "out.pdf"}
                                           << QStringLiteral("--variants");
        QTest::newRow("first below one") << QStringList{"sample.test", "--variants", "2", "--first", "0", "--output", "out.pdf"}
                                         << QStringLiteral("--first");
        QTest::newRow("seed not a number") << QStringList{"sample.test", "--variants", "2", "--seed", "abc", "--output", "out.pdf"}
                                           << QStringLiteral("--seed");
        QTest::newRow("negative seed") << QStringList{"sample.test", "--variants", "2", "--seed", "-1", "--output", "out.pdf"}
                                       << QStringLiteral("--seed");
        QTest::newRow("unknown paper") << QStringList{"sample.test", "--variants", "2", "--paper", "A3", "--output", "out.pdf"}
                                       << QStringLiteral("--paper is A4 or Letter");
        QTest::newRow("no output") << QStringList{"sample.test", "--variants", "2"} << QStringLiteral("--output");
        QTest::newRow("no test") << QStringList{"--variants", "2", "--output", "out.pdf"} << QStringLiteral("name one test file");
        QTest::newRow("missing test") << QStringList{"missing.test", "--variants", "2", "--output", "out.pdf"}
                                      << QStringLiteral("missing.test");
        QTest::newRow("wrong password") << QStringList{"sample.test", "--variants", "2", "--output", "out.pdf", "--password", "нет"}
                                        << QStringLiteral("sample.test");
        QTest::newRow("no questions") << QStringList{"empty.test", "--variants", "2", "--output", "out.pdf"}
                                      << QStringLiteral("the test has no questions");
        QTest::newRow("unwritable output") << QStringList{"sample.test", "--variants", "2", "--output", "no/such/out.pdf"}
                                           << QStringLiteral("no/such/out.pdf");
    }
    void failuresSayWhyAndWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        // Both test files are made for every row, while "missing.test" never is. The old out.pdf
        // is removed so that the last check speaks of this run alone.
        sampleFile();
        TKVTest empty;
        ResetTest(empty);
        SaveTest(empty, path("empty.test"));
        QFile::remove(path("out.pdf"));
        QStringList full{QStringLiteral("test"), QStringLiteral("export-pdf")};
        for (const QString &arg : args)
            full.append(arg.endsWith(QLatin1String(".test")) || arg.endsWith(QLatin1String(".pdf")) ? m_dir.filePath(arg) : arg);
        // The right password is added unless the row brings its own, so that a row fails for the
        // reason it names and not for a missing password.
        if (!args.contains(QStringLiteral("--password")))
            full << QStringLiteral("--password") << QStringLiteral("пароль");
        const Run r = kelvra(full);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        // One line break means a message of one line, without a usage text or a stray warning
        // after it.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("out.pdf")));
    }
};

KELVRA_REGISTER_TEST(ExportPdfCommandTest)
#include "tst_exportpdf.moc"
