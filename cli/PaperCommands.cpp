/*
 * Turns a test into printable variants. The command checks its options, loads the test, draws one
 * PaperSet and renders that set as the question PDF and, on request, as a key PDF and JSON.
 * Because every output comes from the same set, the letters in the key and the JSON match the
 * printed pages. Options are checked before the test is loaded, and all bytes are built in memory
 * before writeAll touches the disk. Helpers report their own error and return nothing; the handler
 * then ends with 1.
 */
#include "cli/Command.h"
#include "cli/TestLoading.h"

#include "workshop/core/PaperPdf.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

#include <limits>

namespace {

constexpr int kMostVariants = 99;
// With 99 variants starting at 9999 the last number is 10097, so variant numbers fit an int
// easily.
constexpr int kHighestFirst = 9999;
constexpr int kDrawnSeeds = 1000000;  // a drawn seed is short enough to write down

// A whole number from an option within bounds, or nothing (the reason is on standard error).
std::optional<qint64> numberOption(const std::optional<QString> &value, const char *option, qint64 least, qint64 most)
{
    // Stays false when the option is missing, so an absent value fails like a malformed one. That
    // is what makes --variants mandatory: the callers for --first and --seed put in a default
    // first.
    bool ok = false;
    // 64 bits hold the whole range of a quint32 seed, so 4294967296 is parsed and then refused by
    // the bound instead of wrapping to 0.
    const qint64 number = value ? value->toLongLong(&ok) : 0;
    if (!ok || number < least || number > most) {
        fail(QStringLiteral("test export-pdf: %1 takes a whole number from %2 to %3")
                 .arg(QString::fromLatin1(option)).arg(least).arg(most));
        // The caller only has to return 1, as the message is already out.
        return std::nullopt;
    }
    return number;
}

// A missing option means A4, while an unknown name is an error and not a fallback. Letter case is
// ignored, so "a4" and "LETTER" pass.
std::optional<QPageSize::PageSizeId> paperOption(const std::optional<QString> &value)
{
    if (!value || value->compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return QPageSize::A4;
    if (value->compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize::Letter;
    fail(QStringLiteral("test export-pdf: --paper is A4 or Letter"));
    return std::nullopt;
}

// Renders into memory, so that a PDF exists in full before any output file is opened.
QByteArray pdfBytes(const TKVTest &test, const PaperSet &set, const PaperPrint &print)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePaperPdf(test, set, print, buffer);
    return bytes;
}

// One finished output waiting for writeAll, which writes them in list order.
struct OutputFile {
    QString path;
    QByteArray bytes;
};

// Every file is made before any is written, so bad input leaves none behind.
bool writeAll(const QVector<OutputFile> &files)
{
    for (const OutputFile &file : files) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves an older file at that path as it was. This holds per file: those committed
        // earlier in the loop stay.
        QSaveFile out(file.path);
        // The order matters: open, then write, then commit. Comparing the written count with the
        // size catches a short write, and leaving before commit discards the temporary file.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.commit()) {
            fail(QStringLiteral("%1: %2").arg(file.path, out.errorString()));
            return false;
        }
    }
    return true;
}

int testExportPdf(const QStringList &arguments)
{
    // A copy to consume: each take call removes what it recognises, so what remains is positional.
    QStringList args = arguments;
    const std::optional<QString> password = takeOption(args, QStringLiteral("--password"));
    const std::optional<QString> variants = takeOption(args, QStringLiteral("--variants"));
    const std::optional<QString> first = takeOption(args, QStringLiteral("--first"));
    const std::optional<QString> seed = takeOption(args, QStringLiteral("--seed"));
    const std::optional<QString> keyPath = takeOption(args, QStringLiteral("--key"));
    const std::optional<QString> jsonPath = takeOption(args, QStringLiteral("--json"));
    const std::optional<QString> output = takeOption(args, QStringLiteral("--output"));
    const std::optional<QString> paper = takeOption(args, QStringLiteral("--paper"));
    const bool sheets = takeFlag(args, QStringLiteral("--sheets"));
    const bool duplex = takeFlag(args, QStringLiteral("--duplex"));
    // Runs after all options are taken, so a misspelled option counts as a surplus argument and is
    // refused here.
    if (args.size() != 1)
        return fail(QStringLiteral("test export-pdf: name one test file"));
    if (!output)
        return fail(QStringLiteral("test export-pdf: --output names the PDF to write"));
    const std::optional<qint64> count = numberOption(variants, "--variants", 1, kMostVariants);
    if (!count)
        return 1;
    const std::optional<qint64> firstNumber = numberOption(first.value_or(QStringLiteral("1")), "--first", 1, kHighestFirst);
    if (!firstNumber)
        return 1;
    // The upper bound is exclusive, so a drawn seed lies between 1 and 999999. It is drawn even
    // when --seed is given and is then not used.
    const quint32 drawnSeed = QRandomGenerator::global()->bounded(1, kDrawnSeeds);
    // The drawn seed goes through text so that both sources share one check. The upper limit keeps
    // the cast to quint32 below free of loss.
    const std::optional<qint64> seedNumber = numberOption(seed.value_or(QString::number(drawnSeed)), "--seed", 0,
                                                          std::numeric_limits<quint32>::max());
    if (!seedNumber)
        return 1;
    const std::optional<QPageSize::PageSizeId> pageSize = paperOption(paper);
    if (!pageSize)
        return 1;

    CliTestUi ui(password);
    const std::optional<TKVTest> test = loadTest(args[0], true, ui);
    if (!test)
        return 1;
    if (test->Questions.QuestionTable.isEmpty())
        return fail(QStringLiteral("%1: the test has no questions").arg(args[0]));
    // Drawn once and shared by all outputs; a second draw for the key would tie it to this call's
    // arguments staying the same.
    const PaperSet set = drawPaperSet(*test, int(*firstNumber), int(*count), quint32(*seedNumber));
    // --sheets adds answer sheets to the question PDF by setting a second flag. The key is not
    // among these flags, so it stays out of the file meant for learners.
    QVector<OutputFile> files{{*output, pdfBytes(*test, set, {PaperQuestions | (sheets ? PaperSheets : 0), *pageSize, duplex})}};
    if (keyPath)
        files.append({*keyPath, pdfBytes(*test, set, {PaperKey, *pageSize, duplex})});
    if (jsonPath)
        files.append({*jsonPath, QJsonDocument(paperSetJson(*test, set)).toJson(QJsonDocument::Indented)});
    if (!writeAll(files))
        return 1;
    // Printed only after every file is written. The seed is included because a drawn one is
    // otherwise unknown and the set could not be made again.
    printOut(QStringLiteral("%1: %2 variants from %3, seed %4\n").arg(*output).arg(*count).arg(*firstNumber).arg(*seedNumber));
    return 0;
}

}  // namespace

QVector<Command> paperCommands()
{
    return {
        {QStringLiteral("test"), QStringLiteral("export-pdf"), QStringLiteral("paper variants of a test as a PDF, with key and answer sheets"),
         QStringLiteral("kelvra test export-pdf FILE --variants N [--first K] [--seed S] [--key KEY.pdf] [--sheets] "
                        "[--json VARIANTS.json] [--paper A4|Letter] [--duplex] [--password PASSWORD] --output OUT.pdf"),
         QStringLiteral("Prints N variants (1 to 99) of the test for testing on paper, numbered from K (1 unless\n"
                        "given). Each variant draws its questions and their order as an attempt does (AskCount,\n"
                        "ShuffleQuestions), shuffles the choices when the test shuffles answers, and never prints\n"
                        "ordering or matching in their solved order. Every variant starts on a new page with\n"
                        "the test's name, its number and blanks for name, group and date.\n"
                        "The seed (a number; drawn when not given, and printed) makes the same set again: a\n"
                        "variant depends only on the test, the seed and its number.\n"
                        "--sheets adds an answer sheet per variant: a grid with a box per letter.\n"
                        "Pages are numbered within each variant, sheet and the key. --duplex pads each of\n"
                        "them to an even number of pages with a blank one, for printing on both sides.\n"
                        "--key writes the answer key to its own PDF: per variant every question's answer and\n"
                        "price, the total and the test's mark scale in points of that variant.\n"
                        "--json writes the variants for a marking tool: per question its number in the test\n"
                        "(\"question\", from 1), \"kind\" (0 single choice, 1 multiple choice, 2 matching,\n"
                        "3 typed answer, 4 ordering), \"price\", \"order\" (the stored line, from 1, printed at\n"
                        "each letter), \"lines\" (their texts; matching also \"left\") and \"right\": the letters\n"
                        "to mark, the number under each letter (matching: the item it pairs with; ordering:\n"
                        "its place) or the accepted typed answers.\n"
                        "Bad options or an unreadable test write nothing. A test with an editing password\n"
                        "needs it: --password, or it is asked for."),
         testExportPdf, true},
    };
}
