/*
 * Turns question files of other systems into one test, and a test back into such a file, as the
 * two commands "test import" and "test export". Import parses the named files first, then appends
 * their questions to a fresh test and saves it once, so a file that can't be read stops the run
 * before the output is touched. Export loads a test, converts its questions and hands them to the
 * writer of the chosen format. Both ways collect a Report of counts and notes, and the small text
 * and JSON helpers turn that report into what the user sees.
 */
#include "cli/TestLoading.h"
#include "cli/Command.h"

#include "common/Cp1251.h"
#include "interchange/Interchange.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using interchange::Format;
using interchange::Note;
using interchange::NoteKind;
using interchange::Report;

namespace {

// Indexed by the same number as the counts arrays, so the order here has to follow the numbering
// of the question kinds. The texts are also the member names in the JSON report, where a rename
// would reach scripts that read it.
const char *const kKindKeys[kQuestionKindCount] = {"single-choice", "multiple-choice", "matching", "typed-answer", "ordering"};

QString reasonText(const Note &note)
{
    // There is no default case: a kind without a case of its own falls through to the empty text
    // at the end, and its note line then stops after the last colon.
    switch (note.kind) {
    case NoteKind::Unsupported:
        return QStringLiteral("skipped: %1 questions have no kind here").arg(note.detail);
    case NoteKind::NoAnswers:
        return QStringLiteral("skipped: no answers");
    case NoteKind::NoRightAnswer:
        return QStringLiteral("skipped: no right answer");
    case NoteKind::TooManyVariants:
        return QStringLiteral("skipped: %1 variants, at most 255").arg(note.detail);
    case NoteKind::WeightsDropped:
        return QStringLiteral("weights dropped: every answer with a positive weight is right");
    case NoteKind::PartialDropped:
        return QStringLiteral("answers with partial credit dropped: only the fully right ones count");
    case NoteKind::UnpairedDropped:
        return QStringLiteral("items without a partner dropped");
    case NoteKind::PriceRounded:
        return QStringLiteral("%1 points rounded into 1..50").arg(note.detail);
    case NoteKind::CodePageLoss:
        return QStringLiteral("characters Windows-1251 lacks became \"?\"");
    case NoteKind::PicturesLost:
        return QStringLiteral("pictures outside the question text dropped");
    case NoteKind::MissingPicture:
        return QStringLiteral("the picture \"%1\" is not in the file").arg(note.detail);
    case NoteKind::PriceLost:
        return QStringLiteral("the price %1 is not carried by the format").arg(note.detail);
    case NoteKind::CaseDropped:
        return QStringLiteral("answers are compared without regard to case");
    case NoteKind::FeedbackDropped:
        return QStringLiteral("feedback on single answers dropped: only the general feedback becomes the hint");
    }
    return {};
}

QString noteLine(const QString &file, const Note &note)
{
    // An unnamed question gets no empty quotes. Number 3 without a name reads "a.txt: question 3:
    // skipped: no answers"; named Sum, it reads "a.txt: question 3 "Sum": skipped: no answers".
    const QString name = note.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(note.name);
    return QStringLiteral("%1: question %2%3: %4\n").arg(file).arg(note.number).arg(name, reasonText(note));
}

// Carries the same reason text as noteLine, so the JSON report and the plain one can't word a note
// differently.
QJsonObject noteJson(const QString &file, const Note &note)
{
    QJsonObject o{{"number", note.number}, {"name", note.name}, {"reason", reasonText(note)}};
    // The member "file" is left out for an empty name rather than written as an empty string.
    if (!file.isEmpty())
        o.insert("file", file);
    return o;
}

// Writes zero counts too, so a reader of the JSON finds the five keys whatever was imported. The
// parameter is really a pointer: the caller must pass at least kQuestionKindCount numbers.
QJsonObject countsJson(const int counts[kQuestionKindCount])
{
    QJsonObject o;
    for (int k = 0; k < kQuestionKindCount; ++k)
        o.insert(QLatin1String(kKindKeys[k]), counts[k]);
    return o;
}

// Unlike countsJson, leaves out the kinds with no questions. Counts of 3, 0, 1, 0, 0 give
// "single-choice 3, matching 1", and an array of zeros gives an empty text.
QString countsText(const int counts[kQuestionKindCount])
{
    QStringList parts;
    for (int k = 0; k < kQuestionKindCount; ++k) {
        if (counts[k] > 0)
            parts.append(QStringLiteral("%1 %2").arg(QLatin1String(kKindKeys[k])).arg(counts[k]));
    }
    return parts.join(QStringLiteral(", "));
}

// The match is exact, letter case included: "gift" is found, "GIFT" is not. An unknown name gives
// nullopt, which the caller turns into an error instead of falling back to auto.
std::optional<Format> formatNamed(const QString &name)
{
    static const QHash<QString, Format> formats{{"auto", Format::Auto}, {"gift", Format::Gift}, {"aiken", Format::Aiken},
                                                {"moodle-xml", Format::MoodleXml}, {"qti", Format::Qti}};
    if (!formats.contains(name))
        return std::nullopt;
    return formats.value(name);
}

// One file's questions and notes, read whole before anything is written.
struct ImportedFile {
    // The path as typed on the command line, kept so that notes printed later name the file as the
    // user did.
    QString path;
    // The parsed questions with their own notes; appendQuestions takes it in the second stage of
    // testImport.
    interchange::ImportResult result;
};

// Two loops on purpose separate: the first one reads and parses, the second one builds the test.
// Whatever fails in the first leaves no half-built test behind.
int testImport(const QStringList &arguments)
{
    // A copy, because the take functions remove what they find. After them the list holds just the
    // file names, which is why the emptiness check comes later.
    QStringList args = arguments;
    const std::optional<QString> output = takeOption(args, QStringLiteral("--output"));
    const std::optional<QString> formatName = takeOption(args, QStringLiteral("--format"));
    const std::optional<QString> name = takeOption(args, QStringLiteral("--name"));
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (!output || args.isEmpty())
        return fail(QStringLiteral("test import: name the files to read and --output OUT.test"));
    interchange::ImportOptions options;
    // Without --format the name "auto" goes through the same lookup as a typed one.
    const std::optional<Format> format = formatNamed(formatName.value_or(QStringLiteral("auto")));
    if (!format)
        return fail(QStringLiteral("test import: --format is one of auto, gift, aiken, moodle-xml, qti"));
    options.format = *format;

    QVector<ImportedFile> files;
    for (const QString &path : args) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        // Checked before readAll, so an oversized file is refused without being loaded. The shift
        // by 20 turns bytes into MiB for the message: 1048576 >> 20 is 1.
        if (file.size() > interchange::kMaxInputBytes)
            return fail(QStringLiteral("%1: the file is larger than %2 MiB").arg(path).arg(interchange::kMaxInputBytes >> 20));
        // The options are shared by the files, but the folder is set anew in each round, because
        // pictures are looked up from the folder of the file being read. Moving this out of the
        // loop would search the first file's folder for the others.
        options.folder = QFileInfo(path).absolutePath();
        try {
            files.append({path, interchange::readQuestions(file.readAll(), options)});
        } catch (const interchange::ImportError &e) {
            // The exit code is kept while the notes are printed, so that the error itself comes
            // first and the reasons for single questions follow it.
            const int code = fail(QStringLiteral("%1: %2; nothing written").arg(path, e.message()));
            for (const Note &n : e.notes())
                printErr(noteLine(path, n));
            return code;
        }
    }

    TKVTest test;
    ResetTest(test);
    // Without --name the test is called after the first file up to its last dot: "week.1.txt"
    // gives "week.1". The conversion to Windows-1251 comes before the shortening, so kNameLength
    // is applied to the bytes that are stored, one for a Cyrillic letter.
    test.Header.Details.Name = shortText(cp1251::fromUnicode(name.value_or(QFileInfo(args.first()).completeBaseName())), kNameLength);
    int counts[kQuestionKindCount] = {};
    QJsonArray skipped;
    QJsonArray changed;
    QString lines;
    // One try covers both the appending and the saving; an error in this stage is reported under
    // the output's name, since the input files have been read by now.
    try {
        for (const ImportedFile &f : files) {
            // Files are appended in the order of the command line, which fixes the order of
            // questions in the test. The report covers this file alone, hence the adding up below.
            const Report report = interchange::appendQuestions(test, f.result);
            for (int k = 0; k < kQuestionKindCount; ++k)
                counts[k] += report.counts[k];
            // A note lands in exactly one of the two arrays, by isSkip, but the plain lines take
            // both sorts in their original order.
            for (const Note &n : report.notes) {
                (interchange::isSkip(n.kind) ? skipped : changed).append(noteJson(f.path, n));
                lines += noteLine(f.path, n);
            }
        }
        // Comes after the loop, when the questions of the last file are in. An exception from
        // appendQuestions skips it.
        SaveTest(test, *output);
    } catch (const interchange::ImportError &e) {
        return fail(QStringLiteral("%1: %2; nothing written").arg(*output, e.message()));
    } catch (const TestFileError &e) {
        return fail(e.message());
    }
    if (json) {
        // The question total is read from the test's header, not summed from counts, so it states
        // what the saved test itself says.
        const QJsonObject report{{"output", *output}, {"questions", test.Header.Details.QuestionCount},
                                 {"counts", countsJson(counts)}, {"skipped", skipped}, {"changed", changed}};
        printOut(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
    } else {
        printOut(QStringLiteral("%1: %2 questions written (%3), %4 skipped\n")
                     .arg(*output).arg(test.Header.Details.QuestionCount).arg(countsText(counts)).arg(skipped.size()) +
                 lines);
    }
    return 0;
}

// The report is filled by the format writer, so counts and notes exist only after the bytes are
// made; the summary is printed once the file is in place.
int testExport(const QStringList &arguments)
{
    QStringList args = arguments;
    const std::optional<QString> output = takeOption(args, QStringLiteral("--output"));
    const std::optional<QString> format = takeOption(args, QStringLiteral("--format"));
    const std::optional<QString> password = takeOption(args, QStringLiteral("--password"));
    if (args.size() != 1 || !output || !format)
        return fail(QStringLiteral("test export: name one test file, --format and --output"));
    // Narrower than the import list: "aiken" and "auto" are refused because there is no writer for
    // them here. The choice of writer below relies on this check.
    if (*format != QLatin1String("moodle-xml") && *format != QLatin1String("qti") && *format != QLatin1String("gift"))
        return fail(QStringLiteral("test export: --format is one of moodle-xml, qti, gift"));
    CliTestUi ui(password);
    const std::optional<TKVTest> test = loadTest(args.first(), true, ui);
    // Ends with exit code 1 and adds no message of its own.
    if (!test)
        return 1;
    const QVector<interchange::Question> questions = interchange::exportQuestions(*test);
    Report report;
    // GIFT is the last branch by elimination, so a format added to the check above needs its own
    // branch here or it would be written as GIFT. The QTI writer also gets the test's name,
    // converted back from Windows-1251.
    const QByteArray bytes = *format == QLatin1String("moodle-xml") ? interchange::writeMoodleXml(questions, report)
                             : *format == QLatin1String("qti")
                                 ? interchange::writeQtiPackage(questions, cp1251::toUnicode(test->Header.Details.Name), report)
                                 : interchange::writeGift(questions, report);
    // QSaveFile writes to a temporary file and puts it under the final name in commit. A failed or
    // short write therefore leaves an existing output as it was.
    QSaveFile out(*output);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("%1: %2").arg(*output, out.errorString()));
    QString text = QStringLiteral("%1: %2 questions written (%3)\n").arg(*output).arg(report.total()).arg(countsText(report.counts));
    // Notes name the test that was read, while the summary line above names the file that was
    // written.
    for (const Note &n : report.notes)
        text += noteLine(args.first(), n);
    printOut(text);
    return 0;
}

}  // namespace

// An entry holds the command's two words, a one-line summary, the usage, the long help and the
// handler. The help describes formats and limits in words, so a change in the handlers has to be
// repeated there.
QVector<Command> interchangeCommands()
{
    return {
        {QStringLiteral("test"), QStringLiteral("import"), QStringLiteral("build a test from GIFT, Aiken, Moodle XML or IMS QTI files"),
         QStringLiteral("kelvra test import FILE... --output OUT.test [--format auto|gift|aiken|moodle-xml|qti] [--name NAME] [--json]"),
         QStringLiteral("Reads the questions of each file and writes them, in file order, as a new test OUT.test.\n"
                        "The format is recognised from the content (auto) or named: GIFT and Aiken text files,\n"
                        "Moodle XML, IMS QTI 2.1/2.2 items and content packages (zip with imsmanifest.xml);\n"
                        "an item's pictures are read from its folder and the folders below it.\n"
                        "Choice questions become single or multiple choice, true/false single choice, matching\n"
                        "and associate pairs matching, short answer and text entry typed answers, ordering\n"
                        "ordering. Other kinds (essay, numerical, calculated, cloze, description) are skipped.\n"
                        "Every skipped or changed question is listed with its reason; --json prints the report\n"
                        "as JSON: counts by kind, \"skipped\" and \"changed\". The test is named NAME, or after\n"
                        "the first file. A file that can't be read (damaged, hostile XML or zip, not text) or that\n"
                        "holds no question that can be imported writes nothing and exits with 1."),
         testImport},
        {QStringLiteral("test"), QStringLiteral("export"), QStringLiteral("write a test as Moodle XML, a QTI 2.1 package or GIFT"),
         QStringLiteral("kelvra test export TEST.test --format moodle-xml|qti|gift --output PATH [--password PASSWORD]"),
         QStringLiteral("Writes the test's questions for a learning management system: Moodle XML (pictures\n"
                        "inside), an IMS QTI 2.1 content package (a zip with one item per question and its\n"
                        "pictures) or GIFT (text only: no pictures, prices or ordering questions). What the\n"
                        "format can't carry is listed. A test with an editing password needs it: --password,\n"
                        "or it is asked for."),
         testExport},
    };
}
