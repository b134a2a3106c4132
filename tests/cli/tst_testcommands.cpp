/*
 * Exercises the "test" command group: help, JSON import and export, info and upgrade. Most tests
 * write an input file, run the command through kelvra(), then read back the files and streams it
 * produced, either as bytes or through OpenTest(). Byte comparison is the strictest check, used
 * where a round trip must lose nothing or a failed command must leave a file alone. All tests
 * share one temporary folder but use file names of their own, so they do not disturb each other;
 * the rows of one test reuse its names.
 */
#include "TestFixtures.h"
#include "TestFiles.h"
#include "KelvraProcess.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Run = KelvraRun;

// One question of each kind from 0 to 4. "Right" changes its form with the kind: an index from 0,
// a list of flags, or the texts that pair with "Left". In a raw string the \n reaches the JSON
// parser as an escape, not as a line break.
const char *kSampleJson = R"({
  "Name": "Демо",
  "Author": "Иванова",
  "AskCount": 3,
  "TimeLimit": 0.020833333333333332,
  "ShuffleQuestions": true,
  "Marks": ["Отлично", "Хорошо", "Плохо"],
  "Thresholds": [90, 60],
  "Password": "секрет",
  "Description": {"text": "Введение\nВторая строка"},
  "Questions": [
    {"Kind": 0, "Text": {"text": "Столица?"}, "Answers": ["Тверь", "Москва"], "Right": 1, "Hint": "Кремль"},
    {"Kind": 1, "Text": {"text": "Чётные"}, "Answers": ["2", "3", "4"], "Right": [true, false, true]},
    {"Kind": 2, "Text": {"text": "Пары"}, "Left": ["Кот", "Пёс"], "Right": ["мяу", "гав"], "Price": 3},
    {"Kind": 3, "Text": {"text": "2+2="}, "Answers": ["4", "четыре"], "Comment": "лёгкий"},
    {"Kind": 4, "Text": {"text": "По порядку"}, "Items": ["один", "два", "три"]}
  ]
})";

}  // namespace

class TestCommandsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void everyCommandHasHelp_data()
    {
        QTest::addColumn<QStringList>("command");
        // A new command in the group has to be added to this list to be covered.
        for (const char *name : {"info", "export-json", "import-json", "upgrade"})
            QTest::newRow(name) << QStringList{QStringLiteral("test"), QString::fromLatin1(name)};
    }
    void everyCommandHasHelp()
    {
        QFETCH(QStringList, command);
        const Run r = kelvra(command + QStringList{QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        // Only the beginning is compared, so the option descriptions can change freely.
        QVERIFY(r.out.startsWith(QStringLiteral("Usage: kelvra ") + command.join(QLatin1Char(' '))));
    }

    // A group named alone or with --help lists its own commands, not the whole tool.
    void groupHelpListsItsCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("complains");
        // Asking for help succeeds with 0; a missing or unknown command gives 2. The help text
        // goes to standard output in all four cases, and only the unknown name adds a complaint on
        // the error stream.
        QTest::newRow("--help") << QStringList{"test", "--help"} << 0 << false;
        QTest::newRow("-h") << QStringList{"test", "-h"} << 0 << false;
        QTest::newRow("alone") << QStringList{"test"} << 2 << false;
        QTest::newRow("unknown name") << QStringList{"test", "frobnicate"} << 2 << true;
    }
    void groupHelpListsItsCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, complains);
        const Run r = kelvra(args);
        QCOMPARE(r.exitCode, exitCode);
        // Checked in both directions: the complaint must be absent as well when the row does not
        // expect it.
        QCOMPARE(r.err.contains(QStringLiteral("unknown command")), complains);
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: kelvra test COMMAND")), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("test import-json")));
        // A command of another group, which would appear if the full help were printed.
        QVERIFY(!r.out.contains(QStringLiteral("db stress")));
    }

    void importThenExportGivesTheSameContent()
    {
        writeAll(path("in.json"), kSampleJson);
        const Run imported = kelvra({"test", "import-json", path("in.json"), path("demo.test")});
        QCOMPARE(imported.exitCode, 0);

        TKVTest test;
        ResetTest(test);
        ScriptedUi ui;
        // The file was imported with a password, so opening it needs the same one.
        ui.password = QStringLiteral("секрет");
        QVERIFY(OpenTest(test, path("demo.test"), ui));
        // The digest is taken over the Windows-1251 bytes of the password; its UTF-8 bytes would
        // give another value.
        QCOMPARE(test.Header.Security.PasswordDigest, DigestText(cp1251::fromUnicode(QStringLiteral("секрет"))));
        // Sopost holds matching questions only, so the third question of the file is its entry 0,
        // while QuestionTable below is indexed over all questions. The right-hand items are stored
        // as lines, each ended by CR LF.
        QCOMPARE(test.Questions.Sopost[0].Right, cp1251::fromUnicode(QStringLiteral("мяу\r\nгав\r\n")));
        QCOMPARE(test.Questions.QuestionTable[2].Price, qint8(3));

        const Run exported = kelvra({"test", "export-json", path("demo.test"), "--password", "секрет"});
        QCOMPARE(exported.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(exported.out.toUtf8()).object();
        QCOMPARE(json["Name"].toString(), QStringLiteral("Демо"));
        // The input had no such field. Export adds it, and import must accept it for the round
        // trip below to work.
        QCOMPARE(json["QuestionCount"].toInt(), 5);
        QCOMPARE(json["Description"].toObject()["text"].toString(), QStringLiteral("Введение\nВторая строка"));
        const QJsonArray questions = json["Questions"].toArray();
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(questions[1].toObject()["Right"].toArray(), (QJsonArray{true, false, true}));
        QCOMPARE(questions[4].toObject()["Items"].toArray(), (QJsonArray{"один", "два", "три"}));
        QCOMPARE(questions[3].toObject()["Comment"].toString(), QStringLiteral("лёгкий"));

        // The export read back builds the identical file.
        writeAll(path("again.json"), exported.out.toUtf8());
        QCOMPARE(kelvra({"test", "import-json", path("again.json"), path("again.test")}).exitCode, 0);
        // The second import is given no separate password, so equal bytes also mean that the JSON
        // carries the protection over.
        QCOMPARE(readAll(path("again.test")), readAll(path("demo.test")));
    }

    // Test files hold any 16-bit count; an attempt asks at most the questions there are.
    void askCountsTheFileHoldsGoBothWays_data()
    {
        QTest::addColumn<int>("askCount");
        QTest::newRow("none asked means all") << 0;
        QTest::newRow("as many as there are") << 5;
        QTest::newRow("more than there are") << 40;
        // The largest value that fits the 16-bit field; import refuses 65536, as a row further
        // down checks.
        QTest::newRow("the largest") << 65535;
    }
    void askCountsTheFileHoldsGoBothWays()
    {
        QFETCH(int, askCount);
        TKVTest sample = makeSampleTest();
        sample.Header.Details.AskCount = quint16(askCount);
        // Without a password the export below can run unattended.
        sample.Header.Security.PasswordDigest = EmptyPasswordDigest();
        SaveTest(sample, path("ask.test"));
        const Run exported = kelvra({"test", "export-json", path("ask.test")});
        QCOMPARE(exported.exitCode, 0);
        writeAll(path("ask.json"), exported.out.toUtf8());
        const Run imported = kelvra({"test", "import-json", path("ask.json"), path("ask-again.test")});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        // Equal bytes show that the count is kept as it is: 40 must not be cut down to the 5
        // questions present.
        QCOMPARE(readAll(path("ask-again.test")), readAll(path("ask.test")));
    }

    void exportNeedsThePassword()
    {
        TKVTest sample = makeSampleTest();
        SaveTest(sample, path("protected.test"));
        const Run wrong = kelvra({"test", "export-json", path("protected.test"), "--password", "нет"});
        QCOMPARE(wrong.exitCode, 1);
        // A wrong password must not leak any part of the test to standard output, where it would
        // also pass for an export.
        QVERIFY(wrong.out.isEmpty());
        QVERIFY(wrong.err.contains(QStringLiteral("Пароль не верен")));
        // Without --password the command reads it from standard input, as a UTF-8 line.
        const Run prompted = kelvra({"test", "export-json", path("protected.test")}, QStringLiteral("пароль\n").toUtf8());
        QCOMPARE(prompted.exitCode, 0);
        QVERIFY(prompted.out.contains(QStringLiteral("Физика: механика")));
    }

    void badJsonChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not json") << QByteArray("{") << "not JSON";
        QTest::newRow("not an object") << QByteArray("[1]") << "JSON object";
        // An unknown name is an error, so a misspelt field is reported instead of being dropped
        // silently.
        QTest::newRow("unknown field") << QByteArray(R"({"Nmae": "x"})") << "\"Nmae\" is not a field";
        // Indexes start at 0, so with one answer only 0 is valid.
        QTest::newRow("radio right out of range")
            << QByteArray(R"({"Questions": [{"Kind": 0, "Answers": ["a"], "Right": 1}]})") << "question 1: \"Right\"";
        QTest::newRow("check right count")
            << QByteArray(R"({"Questions": [{"Kind": 1, "Answers": ["a", "b"], "Right": [true]}]})") << "question 1: \"Right\"";
        QTest::newRow("matching lengths")
            << QByteArray(R"({"Questions": [{"Kind": 2, "Left": ["a", "b"], "Right": ["c"]}]})") << "\"Right\"";
        QTest::newRow("unknown kind") << QByteArray(R"({"Questions": [{"Kind": 9}]})") << "\"Kind\"";
        QTest::newRow("missing kind") << QByteArray(R"({"Questions": [{}]})") << "\"Kind\" is missing";
        QTest::newRow("bad base64") << QByteArray(R"({"Description": {"rtf": "**"}})") << "base64";
        // Lists such as the matching answers are stored one item per line, where a break inside an
        // item would turn it into two.
        QTest::newRow("line break in an item")
            << QByteArray(R"({"Questions": [{"Kind": 4, "Items": ["a\nb"]}]})") << "line break";
        // One above the 16-bit limit; cut to 16 bits it would become 0, which stands for asking
        // all questions.
        QTest::newRow("ask count above 65535") << QByteArray(R"({"AskCount": 65536})") << "\"AskCount\"";
        QTest::newRow("negative ask count") << QByteArray(R"({"AskCount": -1})") << "\"AskCount\"";
        // In a single byte 300 would turn into 300 − 256 = 44, a plausible but wrong threshold.
        QTest::newRow("threshold above 255") << QByteArray(R"({"Thresholds": [300]})") << "\"Thresholds\"";
        QTest::newRow("negative time limit") << QByteArray(R"({"TimeLimit": -1})") << "\"TimeLimit\"";
        QTest::newRow("bad digest") << QByteArray(R"({"PasswordDigest": "abc"})") << "\"PasswordDigest\"";
        // The multiplication sign has no Windows-1251 code. cp1251::fromUnicode() would put '?' in
        // its place, so import has to refuse before that loss.
        QTest::newRow("outside the code page")
            << QByteArray(R"({"Questions": [{"Kind": 4, "Items": ["3 × 4"]}]})") << "Windows-1251";
    }
    void badJsonChangesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        writeAll(path("bad.json"), json);
        // Removes what an earlier row may have left, so the last check speaks for this row alone.
        QFile::remove(path("bad.test"));
        const Run r = kelvra({"test", "import-json", path("bad.json"), path("bad.test")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(path("bad.json")) && r.err.contains(reason), qPrintable(r.err));
        // Exactly one line: the file and the reason, with no further errors or help text.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(path("bad.test")));
    }

    void infoPrintsOneLinePerFile()
    {
        writeAll(path("old.test"), encodeAs(makeSampleTest(), "KVTest", "1.2.5"));
        // No password is given here, although export asks for one with the same sample.
        const Run r = kelvra({"test", "info", path("old.test")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, path("old.test") + QStringLiteral(": \"Физика: механика\" KVTest 1.2.5, questions 5, ask 4, time limit 0:30:00\n"));

        writeAll(path("junk.test"), "\x06KVxxxx");
        // The unreadable file comes first, yet the good one still gets its line; the failure shows
        // in the exit code and on the error stream.
        const Run bad = kelvra({"test", "info", path("junk.test"), path("old.test")});
        QCOMPARE(bad.exitCode, 1);
        QCOMPARE(bad.out.count(QLatin1Char('\n')), 1);
        QVERIFY(bad.err.contains(path("junk.test")));
    }

    void upgradeRewritesInTheCurrentFormat()
    {
        const TKVTest sample = makeSampleTest();
        // The two inputs differ in both identifier and version, and both must end up with the same
        // current pair.
        writeAll(path("a.test"), encodeAs(sample, "KVTest", "1.2.0"));
        writeAll(path("b.test"), encodeAs(sample, "KVzLib", "1.2.5"));
        const Run r = kelvra({"test", "upgrade", path("a.test"), path("b.test")});
        QCOMPARE(r.exitCode, 0);
        for (const char *name : {"a.test", "b.test"}) {
            TKVTest t;
            ResetTest(t);
            // The sample is protected and this ui has no password set, so the question is switched
            // off.
            t.AskPassword = false;
            ScriptedUi ui;
            QVERIFY(OpenTest(t, path(QString::fromLatin1(name)), ui));
            QCOMPARE(t.Header.Id, QByteArray("KVzLib"));
            QCOMPARE(t.Header.Version, QByteArray("1.2.6"));
            // Beyond the new header, the questions and the password digest must come through
            // unchanged.
            QCOMPARE(t.Questions.Radio, sample.Questions.Radio);
            QCOMPARE(t.Header.Security.PasswordDigest, sample.Header.Security.PasswordDigest);
        }
    }

    void upgradeWithABadFileChangesNoFile()
    {
        const QByteArray good = encodeAs(makeSampleTest(), "KVTest", "1.2.0");
        writeAll(path("good.test"), good);
        // The good file is named first, so a command that upgraded files one by one would already
        // have rewritten it on reaching the cut one. The final check thus requires all files to be
        // read before any is written.
        writeAll(path("cut.test"), good.left(good.size() / 2));
        const Run r = kelvra({"test", "upgrade", path("good.test"), path("cut.test")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(path("cut.test")));
        QCOMPARE(readAll(path("good.test")), good);
    }
};

KELVRA_REGISTER_TEST(TestCommandsTest)
#include "tst_testcommands.moc"
