/*
 * Settles which format a file's bytes are in, hands them to the matching reader and refuses a
 * result that holds no question. The readers in turn call the shared functions here, which turn
 * half-read answers into a finished Question: it is either appended to the result or skipped with
 * a note saying why, and losses in a kept question are noted beside it. All of this gathers in the
 * ImportResult passed by reference, while trouble that stops the whole file is thrown as
 * ImportError.
 */
#include "interchange/Interchange.h"

#include "interchange/QuestionDocument.h"
#include "interchange/Readers.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocument>

#include "common/Cp1251.h"

namespace interchange {

namespace {

QString englishText(ImportError::Reason reason, const QString &detail)
{
    switch (reason) {
    case ImportError::Unreadable:
        return QStringLiteral("the file can't be read: %1").arg(detail);
    case ImportError::UnknownFormat:
        return QStringLiteral("the file is none of GIFT, Aiken, Moodle XML or IMS QTI");
    case ImportError::TooLarge:
        return QStringLiteral("the file is larger than %1 MiB").arg(detail);
    case ImportError::BadXml:
        return QStringLiteral("the XML is damaged: %1").arg(detail);
    case ImportError::DocumentType:
        return QStringLiteral("a document type declaration is refused (entities are not read)");
    case ImportError::TooDeep:
        return QStringLiteral("elements are nested deeper than %1").arg(detail);
    case ImportError::WrongRoot:
        return QStringLiteral("the XML holds <%1>, not a Moodle quiz or a QTI item").arg(detail);
    case ImportError::PathOutside:
        return QStringLiteral("the package holds a path outside itself: %1").arg(detail);
    case ImportError::NoManifest:
        return QStringLiteral("the zip file holds no imsmanifest.xml, so it is no QTI content package");
    case ImportError::BadZip:
        return QStringLiteral("the zip file can't be read: %1").arg(detail);
    case ImportError::PictureTooLarge:
        return QStringLiteral("a picture is larger than %1 MiB").arg(detail);
    case ImportError::TooManyQuestions:
        return QStringLiteral("a test holds at most 65535 questions");
    case ImportError::NoQuestions:
        return QStringLiteral("the file holds no question that can be imported");
    }
    return {};
}

QString withLine(const QString &text, int line)
{
    return line > 0 ? QStringLiteral("XML line %1: %2").arg(line).arg(text) : text;
}

}  // namespace

// The base class is built before the members, so the detail is still whole when the message is
// made from it and is moved into m_detail only afterwards.
ImportError::ImportError(Reason reason, QString detail, int line)
    : std::runtime_error(withLine(englishText(reason, detail), line).toStdString()),
      m_reason(reason), m_detail(std::move(detail)), m_line(line)
{
}

// Delegates to get the fixed NoQuestions text; the notes are attached afterwards and are not part
// of what().
ImportError::ImportError(QVector<Note> notes)
    : ImportError(NoQuestions)
{
    m_notes = std::move(notes);
}

bool isSkip(NoteKind kind)
{
    // Relies on the order of NoteKind: the skipping kinds come first and TooManyVariants is the
    // last of them. A skipping kind added after it would count as a mere change.
    return kind <= NoteKind::TooManyVariants;
}

int Report::total() const
{
    int sum = 0;
    for (int c : counts)
        sum += c;
    return sum;
}

int Report::skipped() const
{
    // Counts notes, not questions, so it holds as long as a skipped question gets a single
    // skipping note. Notes on changes may stand beside that one without being counted.
    return int(std::count_if(notes.cbegin(), notes.cend(), [](const Note &n) { return isSkip(n.kind); }));
}

QString htmlEscape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString plainFromHtml(const QString &html)
{
    QuestionDocument doc;
    doc.setHtml(html);
    // A text document keeps an object replacement character where a picture stood; it would
    // otherwise show up as a stray sign in answers and hints.
    return doc.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

QString decodeText(const QByteArray &bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // UTF-8 is tried first because Windows-1251 text with Cyrillic letters is rarely valid UTF-8,
    // whereas the reverse test would accept nearly anything. Plain ASCII reads the same either
    // way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return cp1251::toUnicode(body);
}

double parseNumber(const QString &text, double fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

void addNote(ImportResult &result, int number, const QString &name, NoteKind kind, const QString &detail)
{
    result.notes.append({number, name, kind, detail});
}

namespace {

// Only general feedback becomes the hint: what the source says on single answers (often the
// right answer itself) is left out and noted.
void noteAnswerFeedback(ImportResult &result, int number, const QString &name, const QStringList &feedback)
{
    if (std::any_of(feedback.cbegin(), feedback.cend(), [](const QString &f) { return !f.trimmed().isEmpty(); }))
        addNote(result, number, name, NoteKind::FeedbackDropped);
}

QStringList feedbackOf(const QVector<ChoiceAnswer> &answers)
{
    QStringList texts;
    for (const ChoiceAnswer &a : answers)
        texts.append(a.feedback);
    return texts;
}

}  // namespace

// Builds a radio or check question from weighted answers. The weights may be on any scale,
// percentages or mapped scores, since they are compared only with zero and with each other. The
// question must come with empty answer lists, because they are appended to here.
void addChoiceQuestion(ImportResult &result, Question question, const QVector<ChoiceAnswer> &answers,
                       bool single, int number, const QString &general)
{
    const QString &name = question.name;
    if (answers.isEmpty())
        return addNote(result, number, name, NoteKind::NoAnswers);
    if (answers.size() > 255)
        return addNote(result, number, name, NoteKind::TooManyVariants, QString::number(answers.size()));
    // Starting from 0 keeps negative weights from becoming the best, so a question whose answers
    // all have zero or less is skipped below.
    double best = 0;
    QSet<double> weights;  // of the right answers
    bool pictures = false;
    for (const ChoiceAnswer &a : answers) {
        best = std::max(best, a.weight);
        if (a.weight > 0)
            weights.insert(a.weight);
        pictures = pictures || a.hadPicture;
    }
    if (best <= 0)
        return addNote(result, number, name, NoteKind::NoRightAnswer);

    question.hint = general.trimmed();
    int positives = 0;
    for (const ChoiceAnswer &a : answers) {
        question.answers.append(a.text);
        // Single: the first of the best answers is the right one.
        const bool right = single ? (a.weight == best && !question.right.contains(true)) : a.weight > 0;
        question.right.append(right);
        positives += a.weight > 0 ? 1 : 0;
    }
    question.kind = single ? qkRadio : qkCheck;
    // In the same example the single choice is noted for lost credit, as three answers had a
    // positive weight, and the multiple choice for its two different weights, 50 and 100. Two
    // right answers of 50 each lose nothing and give no note.
    if (single && positives > 1)
        addNote(result, number, name, NoteKind::PartialDropped);
    else if (!single && weights.size() > 1)
        addNote(result, number, name, NoteKind::WeightsDropped);
    if (pictures)
        addNote(result, number, name, NoteKind::PicturesLost);
    noteAnswerFeedback(result, number, name, feedbackOf(answers));
    // The move has to come last, since name refers into the question and the notes above still use
    // it.
    result.questions.append(std::move(question));
}

void addMatching(ImportResult &result, Question question, bool unpaired, int number)
{
    if (question.answers.isEmpty())
        return addNote(result, number, question.name, NoteKind::NoAnswers);
    question.kind = qkSopost;
    if (unpaired)
        addNote(result, number, question.name, NoteKind::UnpairedDropped);
    result.questions.append(std::move(question));
}

// Here the weights must be percentages: only 100 or more makes an accepted answer. With 100, 50
// and 0 the first is kept, the second causes the PartialDropped note and the third is passed over.
void addTypedAnswer(ImportResult &result, Question question, const QVector<ChoiceAnswer> &answers, int number)
{
    bool partial = false;
    for (const ChoiceAnswer &a : answers) {
        if (a.weight >= 100)
            question.answers.append(a.text);
        else if (a.weight > 0)
            partial = true;
    }
    if (question.answers.isEmpty())
        return addNote(result, number, question.name, NoteKind::NoRightAnswer);
    question.kind = qkEnter;
    if (partial)
        addNote(result, number, question.name, NoteKind::PartialDropped);
    noteAnswerFeedback(result, number, question.name, feedbackOf(answers));
    result.questions.append(std::move(question));
}

void addTrueFalse(ImportResult &result, Question question, bool answerIsTrue, const QStringList &answerFeedback,
                  int number, const ImportOptions &options)
{
    noteAnswerFeedback(result, number, question.name, answerFeedback);
    question.kind = qkRadio;
    question.answers = {options.trueText, options.falseText};
    // Runs parallel to the answers above: the true variant is always first, whatever order the
    // source had.
    question.right = {answerIsTrue, !answerIsTrue};
    result.questions.append(std::move(question));
}

namespace {

constexpr qsizetype kTextSample = 64 * 1024;  // what the format is told from

// Text holds no NUL and hardly any other control character; random or binary bytes (a damaged
// archive, a picture) hold many, and must not be read as GIFT because they happen to hold braces.
bool looksLikeText(const QByteArray &head)
{
    static const QByteArray kTextControls("\t\n\v\f\r\x1A");  // the last: an old editor's end of file
    qsizetype controls = 0;
    for (const char c : head) {
        const auto b = uchar(c);
        if (b == 0)
            return false;
        if (b < 0x20 && !kTextControls.contains(c))
            ++controls;
    }
    // Allows one control character in a hundred bytes. Empty input passes too, and is left for the
    // callers to find nothing in.
    return controls * 100 <= head.size();
}

}  // namespace

Format detectFormat(const QByteArray &bytes)
{
    // Must come before the text test, which a zip file would fail because of its NUL bytes.
    if (bytes.startsWith("PK\x03\x04"))
        return Format::Qti;
    const QByteArray head = bytes.left(kTextSample);
    if (!looksLikeText(head))
        return Format::Auto;
    const QString text = decodeText(head);
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1Char('<'))) {
        // The element is searched for rather than expected at the start, as an XML declaration or
        // comments may precede it. A namespace prefix is allowed, and the character after the name
        // keeps <quizzes> from passing for <quiz>.
        static const QRegularExpression root(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(quiz|assessmentItem)[\\s>/]"));
        const QRegularExpressionMatch m = root.match(text);
        if (!m.hasMatch())
            return Format::Auto;
        return m.captured(1) == QLatin1String("quiz") ? Format::MoodleXml : Format::Qti;
    }
    // Tested before GIFT, because an Aiken question may well contain braces. A line "ANSWER: B"
    // fits, "ANSWER: Bread" doesn't.
    static const QRegularExpression aikenAnswer(QStringLiteral("^\\s*ANSWER\\s*:\\s*[A-Za-z]\\s*$"),
                                                QRegularExpression::MultilineOption);
    if (aikenAnswer.match(text).hasMatch())
        return Format::Aiken;
    if (text.contains(QLatin1Char('{')) && text.contains(QLatin1Char('}')))
        return Format::Gift;
    return Format::Auto;
}

namespace {

// The text of a file named as GIFT or Aiken, which binary bytes are not.
QString textFile(const QByteArray &bytes)
{
    // Needed even after detection, since a format chosen in the options skips detectFormat and its
    // own test.
    if (!looksLikeText(bytes.left(kTextSample)))
        throw ImportError(ImportError::UnknownFormat);
    return decodeText(bytes);
}

ImportResult readFormat(const QByteArray &bytes, const ImportOptions &options)
{
    const Format format = options.format == Format::Auto ? detectFormat(bytes) : options.format;
    switch (format) {
    case Format::Gift:
        return readGift(textFile(bytes), options);
    case Format::Aiken:
        return readAiken(textFile(bytes));
    case Format::MoodleXml:
        return readMoodleXml(bytes, options);
    case Format::Qti:
        return readQti(bytes, options.folder);
    // Reached when detection found no format; the throw below reports it.
    case Format::Auto:
        break;
    }
    throw ImportError(ImportError::UnknownFormat);
}

}  // namespace

ImportResult readQuestions(const QByteArray &bytes, const ImportOptions &options)
{
    // Checked before anything is decoded or parsed. The shift turns bytes into MiB, here 256.
    if (bytes.size() > kMaxInputBytes)
        throw ImportError(ImportError::TooLarge, QString::number(kMaxInputBytes >> 20));
    ImportResult result = readFormat(bytes, options);
    // The notes go along with the error, so the caller can still tell why each question was left
    // out.
    if (result.questions.isEmpty())
        throw ImportError(std::move(result.notes));
    return result;
}

}  // namespace interchange
