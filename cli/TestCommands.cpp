/*
 * Shows, converts and rewrites test files. The commands load a test into a TKVTest, or build one
 * from JSON, and pass it to a writer for JSON, RTF or the test format. A CliTestUi stands between
 * the loader and the terminal: it carries the password given on the command line and collects the
 * loader's messages. Writing starts only after the input has been read completely, so input that
 * can't be read leaves the output files as they were.
 */
#include "cli/CliTestLoad.h"
#include "cli/Command.h"
#include "cli/TestJson.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "testdoc/TestFile.h"
#include "workshop/core/PaperExport.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

QString timeLimitText(double limit)
{
    // The limit is a fraction of a day, so 0.5 means twelve hours; exactly 0 means that there is
    // no limit.
    return limit == 0 ? QStringLiteral("none") : datetime::formatDuration(limit);
}

int testInfo(const QStringList &args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("test info: name at least one test file"));
    // Starts as success and takes the value of fail() for a bad file. Nothing sets it back, so one
    // bad file among good ones still gives a failing status, while the others are printed.
    int status = 0;
    for (const QString &path : args) {
        TKVTest test;
        ResetTest(test);
        CliTestUi ui;
        try {
            PeekTestHeader(test, path, ui);
        } catch (const TestFileError &e) {
            status = fail(e.message());
            continue;
        }
        // The reader can also report a problem as a message without throwing. Such a file counts
        // as unreadable, and its header isn't printed.
        if (!ui.messages.isEmpty()) {
            status = fail(QStringLiteral("%1: %2").arg(path, ui.messages.join(QLatin1Char(' '))));
            continue;
        }
        const TTestDetails &d = test.Header.Details;
        printOut(QStringLiteral("%1: \"%2\" %3 %4, questions %5, ask %6, time limit %7\n")
                     .arg(path, cp1251::toUnicode(d.Name), cp1251::toUnicode(test.Header.Id),
                          cp1251::toUnicode(test.Header.Version))
                     .arg(d.QuestionCount)
                     .arg(d.AskCount)
                     .arg(timeLimitText(d.TimeLimit)));
    }
    return status;
}

int testExportJson(const QStringList &arguments)
{
    // A copy, because taking the option out changes the list and the argument is const.
    QStringList args = arguments;
    const std::optional<QString> password = takeOption(args, QStringLiteral("--password"));
    if (args.size() != 1)
        return fail(QStringLiteral("test export-json: name one test file"));
    CliTestUi ui(password);
    const std::optional<TKVTest> test = loadTest(args.first(), true, ui);
    // Nothing is added here when loading fails; the command just ends with status 1.
    if (!test)
        return 1;
    // toJson() returns UTF-8 bytes, which are decoded again because printOut takes a QString.
    // QJsonObject keeps its keys sorted, so they come out in alphabetical order, not in the order
    // in which testToJson lists them.
    printOut(QString::fromUtf8(QJsonDocument(testToJson(*test)).toJson(QJsonDocument::Indented)));
    return 0;
}

int testImportJson(const QStringList &args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("test import-json: name the JSON file and the test file to write"));
    const QString &jsonPath = args[0];
    const QString &outPath = args[1];
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(jsonPath, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    // The offset counts bytes of the file, not characters, so Cyrillic text before the error moves
    // it further than an editor's column would show.
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1: not JSON at byte %2: %3").arg(jsonPath).arg(error.offset).arg(error.errorString()));
    // A file can be valid JSON and still be no test, such as one with an array at the top.
    if (!json.isObject())
        return fail(QStringLiteral("%1: a test must be a JSON object").arg(jsonPath));
    try {
        TKVTest test = testFromJson(json.object());
        // Reached only when the whole JSON has been accepted, so a wrong field leaves the output
        // file untouched.
        SaveTest(test, outPath);
        printOut(QStringLiteral("%1: %2 questions written\n").arg(outPath).arg(test.Header.Details.QuestionCount));
    } catch (const JsonTestError &e) {
        // The exception names only the question and field, so the path of the JSON file is put in
        // front.
        return fail(QStringLiteral("%1: %2").arg(jsonPath, e.message()));
    } catch (const TestFileError &e) {
        return fail(e.message());
    }
    return 0;
}

int testUpgrade(const QStringList &args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("test upgrade: name at least one test file"));
    // Every file is read before any is written, so bad input changes nothing.
    QVector<TKVTest> tests;
    for (const QString &path : args) {
        CliTestUi ui;
        std::optional<TKVTest> test = loadTest(path, false, ui);
        // One file that fails to load ends the command before the writing loop begins.
        if (!test)
            return 1;
        tests.append(std::move(*test));
    }
    for (TKVTest &test : tests) {
        const QString path = test.FileName;
        // Kept from before the save, so that the printed line shows the version that was read.
        const QByteArray oldVersion = test.Header.Version;
        try {
            SaveTest(test, path);
        } catch (const TestFileError &e) {
            // Stops at the first file that can't be saved. With three files and a failure at the
            // second, the first is already rewritten and the third is untouched.
            return fail(e.message());
        }
        printOut(QStringLiteral("%1: %2 -> 1.2.6\n").arg(path, cp1251::toUnicode(oldVersion)));
    }
    return 0;
}

int testExportRtf(const QStringList &arguments)
{
    QStringList args = arguments;
    const std::optional<QString> password = takeOption(args, QStringLiteral("--password"));
    const bool selection = takeFlag(args, QStringLiteral("--selection"));
    PaperOptions options;
    options.answerKey = takeFlag(args, QStringLiteral("--key"));
    // Checked after the options have been taken out, so just the test file and the RTF file may be
    // left.
    if (args.size() != 2)
        return fail(QStringLiteral("test export-rtf: name the test file and the RTF file to write"));
    CliTestUi ui(password);
    std::optional<TKVTest> test = loadTest(args[0], true, ui);
    if (!test)
        return 1;
    const RandomSource random = systemRandomSource();
    // Variants are shuffled only when --selection is given and the test itself asks for it; a full
    // export keeps their order.
    options.shuffleVariants = selection && test->Header.Details.ShuffleAnswers;
    // Holds the questions to print, in print order. The same random source serves this choice and
    // the shuffling inside buildExportRtf.
    const QVector<int> positions = selection ? exportSelectionOrder(*test, random) : exportAllOrder(*test);
    const QByteArray rtf = buildExportRtf(*test, positions, random, options);
    QSaveFile out(args[1]);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The steps are
    // chained with ||, so a failed open or a short write skips the commit and an existing file
    // keeps its old content.
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(args[1], out.errorString()));
    printOut(QStringLiteral("%1: %2 questions written\n").arg(args[1]).arg(positions.size()));
    return 0;
}

}  // namespace

QVector<Command> testCommands()
{
    return {
        {QStringLiteral("test"), QStringLiteral("info"), QStringLiteral("one line per test file: name, identifier, version, counts, time limit"),
         QStringLiteral("kelvra test info FILE..."),
         QStringLiteral("Reads the header of each test file and prints its name, identifier (KVTest or KVzLib),\n"
                        "format version, number of questions, how many an attempt asks (0: all) and the time\n"
                        "limit. Exits non-zero when a file can't be read."),
         testInfo},
        {QStringLiteral("test"), QStringLiteral("export-json"), QStringLiteral("the whole test as JSON on standard output"),
         QStringLiteral("kelvra test export-json FILE [--password PASSWORD]"),
         QStringLiteral("Writes the test as UTF-8 JSON: its settings, criteria and every question with its\n"
                        "answers. Rich texts are {\"rtf\": base64 of the stored bytes, \"text\": plain text}.\n"
                        "A test with an editing password needs it: --password, or it is asked for."),
         testExportJson},
        {QStringLiteral("test"), QStringLiteral("import-json"), QStringLiteral("build a test file from JSON"),
         QStringLiteral("kelvra test import-json JSON OUT"),
         QStringLiteral("Builds a test from JSON in the form export-json writes and saves it to OUT in the\n"
                        "current format. Index and QuestionCount are derived. A rich text may be given as\n"
                        "{\"rtf\": base64} or {\"text\": \"plain text\"}; \"Password\": \"plain text\" sets the\n"
                        "editing password. Kinds: 0 single choice, 1 multiple choice, 2 matching, 3 typed\n"
                        "answer, 4 ordering."),
         testImportJson},
        {QStringLiteral("test"), QStringLiteral("upgrade"), QStringLiteral("rewrite test files in the current format"),
         QStringLiteral("kelvra test upgrade FILE..."),
         QStringLiteral("Loads each file and writes it back with the same content as version 1.2.6,\n"
                        "compressed. All files are read first; if any can't be read, none is written."),
         testUpgrade},
        {QStringLiteral("test"), QStringLiteral("export-rtf"), QStringLiteral("a paper copy of the test as an RTF document"),
         QStringLiteral("kelvra test export-rtf FILE OUT.rtf [--selection] [--key] [--password PASSWORD]"),
         QStringLiteral("Writes the questions' formatted texts, numbered, into an RTF document that a word\n"
                        "processor opens, each followed by its answers as a paper test needs them: choice\n"
                        "variants as lettered lines, matching as two columns with the right one shuffled,\n"
                        "ordering lines shuffled, a line to write a typed answer on. Without --selection\n"
                        "every question is written in test order; with it the questions an attempt would\n"
                        "ask, in its order and with its shuffled variants, so each run gives another variant.\n"
                        "--key adds the right answers at the end. A test with an editing password needs it:\n"
                        "--password, or it is asked for."),
         testExportRtf},
    };
}
