/*
 * Runs `kelvra test import` and `kelvra test export` and checks exit codes, reports and the files
 * left behind. Import cases take fixture files or bytes written on the spot, then read the report,
 * and where a test was written some open it with OpenTest in this process. The round trip saves
 * the sample test, exports it in one format, imports the result and counts the questions. Cases
 * that must fail also check that no output file appears.
 */
#include "KelvraProcess.h"
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "testdoc/TestFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Lets OpenTest run with nobody at the screen: messages are dropped and a request for the password
// gets the one the sample test is saved with.
class SilentUi : public TestFileUi
{
public:
    void showMessage(const QString &) override {}
    std::optional<QString> askPassword() override { return QStringLiteral("пароль"); }
};

// Loads a saved test so that a case can look at its header. QVERIFY can't be used here, because it
// leaves by a plain return and this function has a value to give back; a test that won't open
// therefore ends the whole run through qFatal.
TKVTest opened(const QString &path)
{
    TKVTest test;
    ResetTest(test);
    SilentUi ui;
    if (!OpenTest(test, path, ui))
        qFatal("can't open %s", qPrintable(path));
    return test;
}

// INTERCHANGE_FIXTURES has to be a string literal, since the compiler joins it with the slash
// inside QStringLiteral.
QString fixture(const char *name)
{
    return QStringLiteral(INTERCHANGE_FIXTURES "/") + QString::fromLatin1(name);
}

}  // namespace

// "kelvra test import" and "kelvra test export" on real files and on our own export.
class InterchangeCommandsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void helpNamesTheOptions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("usage");
        QTest::newRow("import") << "import"
                                << "kelvra test import FILE... --output OUT.test [--format auto|gift|aiken|moodle-xml|qti] [--name NAME] [--json]";
        QTest::newRow("export") << "export"
                                << "kelvra test export TEST.test --format moodle-xml|qti|gift --output PATH [--password PASSWORD]";
    }

    void helpNamesTheOptions()
    {
        QFETCH(QString, command);
        QFETCH(QString, usage);
        const KelvraRun r = kelvra({"test", command, "--help"});
        QCOMPARE(r.exitCode, 0);
        // The newline closes the comparison, so an option added at the end of the usage line fails
        // here until the table above is updated.
        QVERIFY(r.out.startsWith(QStringLiteral("Usage: ") + usage + QLatin1Char('\n')));
    }

    // Two files of different formats go into one test, with no --format, so each has to be
    // recognised by itself.
    void importsSeveralFilesWithAJsonReport()
    {
        const QString out = freshPath(m_dir, "moodle.test");
        const KelvraRun r = kelvra({"test", "import", fixture("moodle-questions.gift.txt"), fixture("moodle-nested-categories.xml"),
                                    "--output", out, "--name", "Из Moodle", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // The GIFT file alone gives 7 questions, 4 of them single-choice, and 2 skipped, as the
        // next case shows. The XML file therefore adds 4 single-choice questions (7 + 4 = 11, 4 +
        // 4 = 8) and the third skipped entry.
        QCOMPARE(report.value("questions").toInt(), 11);
        QCOMPARE(report.value("counts").toObject().value("single-choice").toInt(), 8);
        QCOMPARE(report.value("counts").toObject().value("matching").toInt(), 1);
        const QJsonArray skipped = report.value("skipped").toArray();
        QCOMPARE(skipped.size(), 3);
        // Entries follow the order of the files on the command line, so index 2 is the one from
        // the XML file.
        QCOMPARE(skipped[2].toObject().value("name").toString(), QStringLiteral("Kappa Essay Question"));
        QCOMPARE(skipped[2].toObject().value("reason").toString(), QStringLiteral("skipped: essay questions have no kind here"));
        QVERIFY(!report.value("changed").toArray().isEmpty());

        const TKVTest test = opened(out);
        // The header holds the name as CP1251 bytes, which have to be decoded before they are
        // compared.
        QCOMPARE(cp1251::toUnicode(test.Header.Details.Name), QStringLiteral("Из Moodle"));
        QCOMPARE(test.Header.Details.QuestionCount, quint16(11));
    }

    void plainReportListsEveryNote()
    {
        const QString out = freshPath(m_dir, "gift.test");
        const KelvraRun r = kelvra({"test", "import", fixture("moodle-questions.gift.txt"), "--output", out, "--format", "gift"});
        QCOMPARE(r.exitCode, 0);
        // The counts by kind add up to the total: 4 + 1 + 1 + 1 = 7. Skipped questions are counted
        // apart from them.
        QVERIFY(r.out.startsWith(out + QStringLiteral(": 7 questions written (single-choice 4, multiple-choice 1, matching 1, "
                                                      "typed-answer 1), 2 skipped\n")));
        QVERIFY(r.out.contains(QStringLiteral("question 1 \"Q8\": skipped: essay questions have no kind here\n")));
        // Notes tell of parts dropped from a question as well as of questions skipped whole.
        QVERIFY(r.out.contains(QStringLiteral("question 2 \"Moodle activities\": items without a partner dropped\n")));
    }

    // Each row gives the bytes of the input file, the value for --format and a piece of the
    // expected error.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        // A document that declares an entity has to be turned down for its declaration, before the
        // question of which XML format it is.
        QTest::newRow("entities") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY a \"b\">]><quiz>&a;</quiz>")
                                  << "auto" << "document type declaration is refused";
        QTest::newRow("not a format") << QByteArray("hello") << "auto" << "none of GIFT, Aiken, Moodle XML or IMS QTI";
        QTest::newRow("wrong format named") << QByteArray("Q{=a ~b}") << "moodle-xml" << "XML line 1";
        QTest::newRow("unknown format name") << QByteArray("Q{=a ~b}") << "word" << "--format is one of";
        QByteArray random(4096, '\0');
        // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
        QRandomGenerator generator(9);
        for (char &c : random)
            c = char(generator.bounded(256));
        // The first byte is set by hand, so the input starts with a plain letter whatever the
        // generator gave.
        random[0] = 'x';
        QTest::newRow("random bytes") << random << "auto" << "none of GIFT, Aiken, Moodle XML or IMS QTI";
        // Empty braces make an essay question in GIFT. The format is recognised, yet no question
        // is left to write.
        QTest::newRow("nothing usable") << QByteArray("::Essay::Tell us about it.{}") << "auto"
                                        << "the file holds no question that can be imported; nothing written\n";
    }

    void badInputWritesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QString, message);
        const QString in = m_dir.filePath(QStringLiteral("bad.txt"));
        writeAll(in, bytes);
        const QString out = freshPath(m_dir, "bad.test");
        const KelvraRun r = kelvra({"test", "import", in, "--output", out, "--format", format});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    // A file that brings no question writes no empty test: it fails, with what was left out.
    void nothingUsableSaysWhy()
    {
        const QString in = m_dir.filePath(QStringLiteral("essays.gift"));
        // Two essays, so the second one, "Free", must be reported as question 2.
        writeAll(in, QByteArray("::Essay::Tell us about it.{}\n\n::Free::Anything to add?{}"));
        const QString out = freshPath(m_dir, "essays.test");
        const KelvraRun r = kelvra({"test", "import", in, "--output", out});
        QCOMPARE(r.exitCode, 1);
        // The report belongs to successful imports; here the reasons go to the error stream and
        // standard output stays empty.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(in + QStringLiteral(": the file holds no question that can be imported; nothing written\n")), qPrintable(r.err));
        QVERIFY2(r.err.contains(in + QStringLiteral(": question 2 \"Free\": skipped: essay questions have no kind here\n")), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    // The number is how many of the sample's five questions the format can carry, and it must hold
    // for both the export and the import back.
    void exportImportsBack_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("questions");
        QTest::newRow("moodle-xml") << "moodle-xml" << 5;
        QTest::newRow("qti") << "qti" << 5;
        QTest::newRow("gift") << "gift" << 4;  // GIFT has no ordering question
    }

    void exportImportsBack()
    {
        QFETCH(QString, format);
        QFETCH(int, questions);
        const QString source = freshPath(m_dir, "sample.test");
        TKVTest sample = makeSampleTest();
        SaveTest(sample, source);
        const QString exported = freshPath(m_dir, "sample.out");
        // The sample is saved with an editing password, so the export needs it to open the file.
        const KelvraRun out = kelvra({"test", "export", source, "--format", format, "--output", exported, "--password", "пароль"});
        QCOMPARE(out.exitCode, 0);
        QVERIFY(out.out.startsWith(exported + QStringLiteral(": %1 questions written").arg(questions)));
        const QString back = freshPath(m_dir, "back.test");
        // No --format is given and the .out ending says nothing, so the importer has to recognise
        // our own export by its contents.
        const KelvraRun in = kelvra({"test", "import", exported, "--output", back});
        QCOMPARE(in.exitCode, 0);
        QCOMPARE(opened(back).Header.Details.QuestionCount, quint16(questions));
    }
};

KELVRA_REGISTER_TEST(InterchangeCommandsTest)
#include "tst_interchangecommands.moc"
