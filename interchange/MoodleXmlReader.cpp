/*
 * Reads a Moodle quiz from a parsed XML tree. Each question element has its name, price, hint and
 * text collected into a Question, and its type then decides which function reads the answers and
 * passes them to the shared add functions, which append the question or note why it was skipped.
 * Unsupported types only leave a note, while a wrong root element or an oversized picture ends the
 * whole import.
 */
#include "interchange/Readers.h"
#include "interchange/SafeXml.h"

// Moodle XML: <quiz> holding <question type="..."> elements; texts are HTML (or plain, by their
// format attribute) in <text>, pictures are <file encoding="base64"> beside the text and named
// in it as @@PLUGINFILE@@/name.
namespace interchange {

namespace {

const QString kPluginFile = QStringLiteral("@@PLUGINFILE@@/");

bool isHtmlFormat(const XmlNode &node)
{
    // Without a format the text counts as HTML; every value other than "html" is treated as plain
    // text.
    const QString format = node.attribute(QStringLiteral("format"));
    return format.isEmpty() || format == QLatin1String("html");
}

QString textOf(const XmlNode *node)
{
    // Accepting null lets callers pass the result of child() straight in, so a missing element
    // reads as empty text.
    if (!node)
        return {};
    const XmlNode *text = node->child(QStringLiteral("text"));
    return text ? text->innerText() : QString();
}

// The text of an element as plain text, and whether it showed pictures.
QString plainOf(const XmlNode *node, bool *hadPicture = nullptr)
{
    const QString text = textOf(node);
    const bool html = node && isHtmlFormat(*node);
    if (hadPicture)
        *hadPicture = html && text.contains(QStringLiteral("<img"), Qt::CaseInsensitive);
    // Text with neither a tag nor an entity is the same in both forms, so it is spared the costly
    // trip through a text document. HTML "a &lt; b" does go through it and becomes "a < b", while
    // plain text keeps such signs literally.
    if (!html || (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&'))))
        return text.simplified();
    return plainFromHtml(text).simplified();
}

void readFiles(const XmlNode &node, Question &q)
{
    for (const XmlNode *file : node.childrenNamed(QStringLiteral("file"))) {
        const QString data = file->innerText();
        // Four base64 characters carry three bytes, so the size is estimated before decoding
        // spends memory on it. Line breaks in the data count as well, which makes the estimate run
        // slightly high.
        if (data.size() / 4 * 3 > kMaxPictureBytes)
            throw ImportError(ImportError::PictureTooLarge, QString::number(kMaxPictureBytes >> 20));
        q.images.insert(file->attribute(QStringLiteral("name")), QByteArray::fromBase64(data.toLatin1()));
    }
}

void readText(const XmlNode &question, Question &q)
{
    const XmlNode *node = question.child(QStringLiteral("questiontext"));
    if (!node)
        return;
    const QString text = textOf(node);
    // Cutting the prefix turns src="@@PLUGINFILE@@/a.png" into src="a.png", the name under which
    // readFiles stores the picture.
    if (isHtmlFormat(*node))
        q.html = QString(text).replace(kPluginFile, QString());
    else
        q.html = htmlEscape(text).replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    readFiles(*node, q);
}

QVector<ChoiceAnswer> answersOf(const XmlNode &question)
{
    QVector<ChoiceAnswer> answers;
    for (const XmlNode *a : question.childrenNamed(QStringLiteral("answer"))) {
        ChoiceAnswer c;
        c.text = plainOf(a, &c.hadPicture);
        // The fraction is a percentage, and a missing or unreadable one counts as 0, that is, as a
        // wrong answer. For ordering questions the same field holds the item's place.
        c.weight = parseNumber(a->attribute(QStringLiteral("fraction")), 0);
        c.feedback = plainOf(a->child(QStringLiteral("feedback")));
        answers.append(c);
    }
    return answers;
}

void readTrueFalse(ImportResult &result, const Question &q, const XmlNode &question, int number, const ImportOptions &options)
{
    // Stays empty until an answer with positive credit is seen, which tells "false is right" from
    // "nothing is right". With "true" at 0 and "false" at 100 it becomes false.
    std::optional<bool> answerIsTrue;
    QStringList feedback;
    for (const ChoiceAnswer &a : answersOf(question)) {
        if (a.weight > 0)
            answerIsTrue = a.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        feedback.append(a.feedback);
    }
    if (!answerIsTrue)
        return addNote(result, number, q.name, NoteKind::NoRightAnswer);
    addTrueFalse(result, q, *answerIsTrue, feedback, number, options);
}

void readMatching(ImportResult &result, Question q, const XmlNode &question, int number)
{
    bool unpaired = false;
    for (const XmlNode *sub : question.childrenNamed(QStringLiteral("subquestion"))) {
        const QString left = plainOf(sub);
        const QString right = textOf(sub->child(QStringLiteral("answer"))).simplified();
        // Moodle allows an answer without a question text as an extra wrong choice. Such halves
        // are dropped and noted, so that answers and partners stay parallel, one partner to each
        // left item.
        unpaired = unpaired || left.isEmpty() || right.isEmpty();
        if (!left.isEmpty() && !right.isEmpty()) {
            q.answers.append(left);
            q.partners.append(right);
        }
    }
    addMatching(result, q, unpaired, number);
}

// The ordering plugin writes the items in their right order, their places as the fraction.
void readOrdering(ImportResult &result, Question q, const XmlNode &question, int number)
{
    QVector<ChoiceAnswer> items = answersOf(question);
    if (items.isEmpty())
        return addNote(result, number, q.name, NoteKind::NoAnswers);
    // The sort is stable so that items with equal places, for instance all 0 because the fractions
    // are missing, keep the order of the file.
    std::stable_sort(items.begin(), items.end(), [](const ChoiceAnswer &a, const ChoiceAnswer &b) { return a.weight < b.weight; });
    bool pictures = false;
    for (const ChoiceAnswer &a : items) {
        q.answers.append(a.text);
        pictures = pictures || a.hadPicture;
    }
    q.kind = qkSort;
    if (pictures)
        addNote(result, number, q.name, NoteKind::PicturesLost);
    result.questions.append(q);
}

void readQuestion(ImportResult &result, const XmlNode &question, int number, const ImportOptions &options)
{
    const QString type = question.attribute(QStringLiteral("type"));
    Question q;
    q.name = textOf(question.child(QStringLiteral("name"))).trimmed();
    const XmlNode *grade = question.child(QStringLiteral("defaultgrade"));
    q.points = grade ? parseNumber(grade->innerText(), 1) : 1;
    bool feedbackPicture = false;
    q.hint = plainOf(question.child(QStringLiteral("generalfeedback")), &feedbackPicture);
    // Text and pictures are read only for the types handled below, so a question that will be
    // skipped costs no decoding.
    if (type == QLatin1String("multichoice") || type == QLatin1String("truefalse") || type == QLatin1String("matching") ||
        type == QLatin1String("shortanswer") || type == QLatin1String("ordering")) {
        readText(question, q);
        if (feedbackPicture)
            addNote(result, number, q.name, NoteKind::PicturesLost);
    }
    if (type == QLatin1String("multichoice")) {
        // A missing element means a single right answer; only "false" or "0" makes it a multiple
        // choice.
        const QString single = question.child(QStringLiteral("single")) ? question.child(QStringLiteral("single"))->innerText().trimmed() : QString();
        addChoiceQuestion(result, q, answersOf(question), single != QLatin1String("false") && single != QLatin1String("0"),
                          number, q.hint);
    } else if (type == QLatin1String("truefalse")) {
        readTrueFalse(result, q, question, number, options);
    } else if (type == QLatin1String("matching")) {
        readMatching(result, q, question, number);
    } else if (type == QLatin1String("shortanswer")) {
        // addTypedAnswer may skip the question, and only growth of the list shows that it was
        // kept. Without this test a skipped question would also get a note about its letter case.
        const qsizetype before = result.questions.size();
        addTypedAnswer(result, q, answersOf(question), number);
        const XmlNode *useCase = question.child(QStringLiteral("usecase"));
        if (result.questions.size() > before && useCase && useCase->innerText().trimmed() == QLatin1String("1"))
            addNote(result, number, q.name, NoteKind::CaseDropped);
    } else if (type == QLatin1String("ordering")) {
        readOrdering(result, q, question, number);
    } else {
        addNote(result, number, q.name, NoteKind::Unsupported, type);
    }
}

}  // namespace

ImportResult readMoodleXml(const QByteArray &bytes, const ImportOptions &options)
{
    const XmlNode root = parseXml(bytes);
    if (root.name != QLatin1String("quiz"))
        throw ImportError(ImportError::WrongRoot, root.name);
    ImportResult result;
    int number = 0;
    for (const XmlNode *question : root.childrenNamed(QStringLiteral("question"))) {
        // Category entries only sort the questions into groups. They get no number, so a category
        // followed by two questions gives the numbers 1 and 2.
        if (question->attribute(QStringLiteral("type")) != QLatin1String("category"))
            readQuestion(result, *question, ++number, options);
    }
    return result;
}

}  // namespace interchange
