/*
 * Turns a list of questions into the bytes of a Moodle XML file, a QTI zip package or a GIFT text.
 * The three public functions at the end loop over the questions, pass them to the helpers of their
 * format and count in the report those that were written. Answers, right flags and partners are
 * parallel lists joined by index. The QTI identifiers are built from that same index, so the
 * declaration, the interaction and the scoring of an item have to agree on it. The QTI path also
 * parses the question's HTML again with parseXml to reduce it to the elements an item keeps.
 */
#include "interchange/Interchange.h"
#include "interchange/SafeXml.h"

#include "store/ZipArchive.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

// The writers of Moodle XML, the QTI 2.1 content package and GIFT. Each says in the report what
// its format can't carry.
namespace interchange {

namespace {

// Fixed notation with seven decimals and a dot whatever the locale: 100 becomes "100.0000000" and
// a third of it "33.3333333".
QString number(double value)
{
    return QString::number(value, 'f', 7);
}

// Weights of a multiple-choice question: the right answers share 100 %, the wrong ones -100 %.
double weight(const Question &q, int i)
{
    const int right = int(q.right.count(true));
    const int wrong = int(q.answers.size()) - right;
    // With 2 right of 5, a right answer weighs 50 and a wrong one -33.33, so ticking everything
    // adds up to 0. Neither division meets a zero: the first needs a right flag, so `right` is at
    // least 1, and the second is guarded for questions where every variant is right.
    return q.right.value(i) ? 100.0 / right : (wrong > 0 ? -100.0 / wrong : 0.0);
}

// A blank name falls back to the first 60 characters of the plain text, with its whitespace
// collapsed; a question with neither is named by its position, so the result is never empty.
QString nameOf(const Question &q, int position)
{
    if (!q.name.trimmed().isEmpty())
        return q.name.trimmed();
    const QString start = q.plain.simplified().left(60);
    return start.isEmpty() ? QStringLiteral("%1").arg(position) : start;
}

void count(Report &report, const Question &q)
{
    // A kind at or above kQuestionKindCount is counted under 0, which keeps the index within the
    // known kinds.
    ++report.counts[q.kind < kQuestionKindCount ? q.kind : 0];
}

// ---- Moodle XML

void writeText(QXmlStreamWriter &xml, const QString &element, const QString &format, const QString &text)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("format"), format);
    xml.writeTextElement(QStringLiteral("text"), text);
    xml.writeEndElement();
}

// `fraction` is a percentage for choice and typed answers, but the place in the order for an
// ordering question.
void writeMoodleAnswer(QXmlStreamWriter &xml, double fraction, const QString &text)
{
    xml.writeStartElement(QStringLiteral("answer"));
    xml.writeAttribute(QStringLiteral("fraction"), number(fraction));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
    xml.writeTextElement(QStringLiteral("text"), text);
    xml.writeEndElement();
}

// Goes together with the switch in writeMoodleQuestion, which writes the fields that belong to the
// type named here.
const char *moodleType(quint8 kind)
{
    switch (kind) {
    case qkSopost:
        return "matching";
    case qkEnter:
        return "shortanswer";
    case qkSort:
        return "ordering";
    default:
        return "multichoice";
    }
}

void writeMoodleQuestion(QXmlStreamWriter &xml, const Question &q, int position)
{
    xml.writeStartElement(QStringLiteral("question"));
    xml.writeAttribute(QStringLiteral("type"), QLatin1String(moodleType(q.kind)));
    xml.writeStartElement(QStringLiteral("name"));
    xml.writeTextElement(QStringLiteral("text"), nameOf(q, position));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("questiontext"));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    QString html = q.html;
    // Moodle finds a file embedded in the text by this prefix: src="a.png" becomes
    // src="@@PLUGINFILE@@/a.png". The search takes in both quotes, so the key "a.png" doesn't
    // touch a picture called "aa.png".
    for (auto it = q.images.cbegin(); it != q.images.cend(); ++it)
        html.replace(QStringLiteral("src=\"%1\"").arg(it.key()), QStringLiteral("src=\"@@PLUGINFILE@@/%1\"").arg(it.key()));
    xml.writeStartElement(QStringLiteral("text"));
    // CDATA lets the HTML stand as it is, with its tags unescaped.
    xml.writeCDATA(html);
    xml.writeEndElement();
    // The pictures are children of questiontext, beside its text, because the references to them
    // are in that text. The name has to be the same key that follows the prefix in src.
    for (auto it = q.images.cbegin(); it != q.images.cend(); ++it) {
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("name"), it.key());
        xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        xml.writeCharacters(QString::fromLatin1(it.value().toBase64()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    writeText(xml, QStringLiteral("generalfeedback"), QStringLiteral("plain_text"), q.hint);
    xml.writeTextElement(QStringLiteral("defaultgrade"), number(q.points));
    xml.writeTextElement(QStringLiteral("penalty"), number(0));
    xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
    switch (q.kind) {
    case qkRadio:
    case qkCheck:
        xml.writeTextElement(QStringLiteral("single"), q.kind == qkRadio ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        // Single choice gives the right answer 100 and the others 0; negative weights are for
        // multiple choice, where a learner could otherwise tick everything at no cost.
        for (int i = 0; i < q.answers.size(); ++i)
            writeMoodleAnswer(xml, q.kind == qkRadio ? (q.right.value(i) ? 100 : 0) : weight(q, i), q.answers[i]);
        break;
    case qkSopost:
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        for (int i = 0; i < q.answers.size(); ++i) {
            xml.writeStartElement(QStringLiteral("subquestion"));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
            xml.writeTextElement(QStringLiteral("text"), q.answers[i]);
            xml.writeStartElement(QStringLiteral("answer"));
            // value() gives an empty text when there are fewer partners than answers, where
            // indexing would run past the end.
            xml.writeTextElement(QStringLiteral("text"), q.partners.value(i));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        break;
    case qkEnter:
        xml.writeTextElement(QStringLiteral("usecase"), QStringLiteral("0"));
        // Each accepted text is an answer of its own at full marks; usecase 0 above makes Moodle
        // ignore case when comparing.
        for (const QString &a : q.answers)
            writeMoodleAnswer(xml, 100, a);
        break;
    default:
        xml.writeTextElement(QStringLiteral("layouttype"), QStringLiteral("VERTICAL"));
        xml.writeTextElement(QStringLiteral("selecttype"), QStringLiteral("ALL"));
        xml.writeTextElement(QStringLiteral("selectcount"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("gradingtype"), QStringLiteral("ABSOLUTE_POSITION"));
        // The fraction is the place in the right order, counted from 1: the third answer gets
        // "3.0000000". So `answers` has to be in the right order already.
        for (int i = 0; i < q.answers.size(); ++i)
            writeMoodleAnswer(xml, i + 1, q.answers[i]);
        break;
    }
    xml.writeEndElement();
}

// ---- QTI 2.1

const QString kQtiNamespace = QStringLiteral("http://www.imsglobal.org/xsd/imsqti_v2p1");
// Ties the declaration, the interaction and the scoring of an item together: all of them have to
// name the same identifier.
const QString kResponse = QStringLiteral("RESPONSE");
const QString kFeedbackOutcome = QStringLiteral("FEEDBACK");  // set to kHint when the hint is to be shown
const QString kHint = QStringLiteral("HINT");

// Index 2 gives "C3". writeChoices builds the same identifiers from the prefix "C", so a change to
// one has to be made in the other.
QString choiceId(int i)
{
    return QStringLiteral("C%1").arg(i + 1);
}

// The response as QTI 2.1 wants it for each interaction: a text entry has one value (its
// alternatives are the mapping's keys), a choice of one too, an order is ordered.
QString cardinalityOf(quint8 kind)
{
    switch (kind) {
    case qkRadio:
    case qkEnter:
        return QStringLiteral("single");
    case qkSort:
        return QStringLiteral("ordered");
    default:
        return QStringLiteral("multiple");
    }
}

// Has to fit what correctValues returns for the kind: a pair such as "L1 R1", the typed text
// itself, or a choice identifier such as "C2".
QString baseTypeOf(quint8 kind)
{
    switch (kind) {
    case qkSopost:
        return QStringLiteral("directedPair");
    case qkEnter:
        return QStringLiteral("string");
    default:
        return QStringLiteral("identifier");
    }
}

void writeBaseValue(QXmlStreamWriter &xml, const QString &baseType, const QString &value)
{
    xml.writeStartElement(QStringLiteral("baseValue"));
    xml.writeAttribute(QStringLiteral("baseType"), baseType);
    xml.writeCharacters(value);
    xml.writeEndElement();
}

// The right response; a typed answer maps each accepted text, in any case, to the price.
void writeDeclaration(QXmlStreamWriter &xml, const Question &q, const QStringList &correct)
{
    const QString cardinality = cardinalityOf(q.kind);
    xml.writeStartElement(QStringLiteral("responseDeclaration"));
    xml.writeAttribute(QStringLiteral("identifier"), kResponse);
    xml.writeAttribute(QStringLiteral("cardinality"), cardinality);
    xml.writeAttribute(QStringLiteral("baseType"), baseTypeOf(q.kind));
    // With no right value the correctResponse is left out rather than written empty;
    // writeRightCondition then tests for an empty response instead of comparing.
    if (!correct.isEmpty()) {
        xml.writeStartElement(QStringLiteral("correctResponse"));
        // Single cardinality allows one value. If both "colour" and "color" are accepted, only
        // "colour" goes here and the mapping below lists the two.
        for (const QString &v : cardinality == QLatin1String("single") ? correct.mid(0, 1) : correct)
            xml.writeTextElement(QStringLiteral("value"), v);
        xml.writeEndElement();
    }
    if (q.kind == qkEnter && !correct.isEmpty()) {
        xml.writeStartElement(QStringLiteral("mapping"));
        xml.writeAttribute(QStringLiteral("defaultValue"), QStringLiteral("0"));
        // Every accepted text is worth the full price, so the alternatives are equal; any other
        // text gets the default of 0.
        for (const QString &v : correct) {
            xml.writeEmptyElement(QStringLiteral("mapEntry"));
            xml.writeAttribute(QStringLiteral("mapKey"), v);
            xml.writeAttribute(QStringLiteral("mappedValue"), QString::number(q.points));
            xml.writeAttribute(QStringLiteral("caseSensitive"), QStringLiteral("false"));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Whether the response is right: a typed answer when the mapping knows it, a question without
// a right value (a multiple choice with no right variant) when nothing is chosen, any other
// when it is the correct response.
void writeRightCondition(QXmlStreamWriter &xml, const Question &q, const QStringList &correct)
{
    const auto response = [&xml](const char *expression) {
        // An element opened with writeEmptyElement still takes attributes but closes itself, so no
        // writeEndElement follows; adding one would close the surrounding expression too early.
        xml.writeEmptyElement(QLatin1String(expression));
        xml.writeAttribute(QStringLiteral("identifier"), kResponse);
    };
    if (correct.isEmpty()) {
        xml.writeStartElement(QStringLiteral("isNull"));
        response("variable");
    } else if (q.kind == qkEnter) {
        // With a price of 2, a text the mapping knows yields 2, which is above 0, and an unknown
        // one yields 0. Comparing with the correct response would accept the first alternative
        // alone.
        xml.writeStartElement(QStringLiteral("gt"));
        response("mapResponse");
        writeBaseValue(xml, QStringLiteral("float"), QStringLiteral("0"));
    } else {
        // The whole response has to equal the correct one, so a partly right choice, pairing or
        // order doesn't pass.
        xml.writeStartElement(QStringLiteral("match"));
        response("variable");
        response("correct");
    }
    // Closes whichever of isNull, gt and match was opened above.
    xml.writeEndElement();
}

void writeSetOutcome(QXmlStreamWriter &xml, const QString &id, const QString &baseType, const QString &value)
{
    xml.writeStartElement(QStringLiteral("setOutcomeValue"));
    xml.writeAttribute(QStringLiteral("identifier"), id);
    writeBaseValue(xml, baseType, value);
    xml.writeEndElement();
}

// Scoring as the tester's: all or nothing, a right answer earns the price (MAXSCORE); a wrong
// one shows the hint, as education mode does.
void writeResponseProcessing(QXmlStreamWriter &xml, const Question &q, const QStringList &correct)
{
    xml.writeStartElement(QStringLiteral("responseProcessing"));
    xml.writeStartElement(QStringLiteral("responseCondition"));
    xml.writeStartElement(QStringLiteral("responseIf"));
    writeRightCondition(xml, q, correct);
    writeSetOutcome(xml, QStringLiteral("SCORE"), QStringLiteral("float"), QString::number(q.points));
    xml.writeEndElement();
    // A wrong answer needs no score set here, since SCORE is declared with a default of 0. The
    // else branch exists for the hint alone.
    if (!q.hint.isEmpty()) {
        xml.writeStartElement(QStringLiteral("responseElse"));
        writeSetOutcome(xml, kFeedbackOutcome, QStringLiteral("identifier"), kHint);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeOutcome(QXmlStreamWriter &xml, const QString &id, const QString &baseType, const QString &value)
{
    xml.writeStartElement(QStringLiteral("outcomeDeclaration"));
    xml.writeAttribute(QStringLiteral("identifier"), id);
    xml.writeAttribute(QStringLiteral("cardinality"), QStringLiteral("single"));
    xml.writeAttribute(QStringLiteral("baseType"), baseType);
    // An outcome without a default starts out as null. FEEDBACK relies on that: its hint stays
    // hidden until the else branch of the response processing sets it.
    if (!value.isEmpty()) {
        xml.writeStartElement(QStringLiteral("defaultValue"));
        xml.writeTextElement(QStringLiteral("value"), value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Identifiers are the prefix and the index counted from 1, so the prefix "L" gives L1, L2 and so
// on. They have to match the ones correctValues returns.
void writeChoices(QXmlStreamWriter &xml, const QString &element, const QStringList &texts, const QString &prefix)
{
    for (int i = 0; i < texts.size(); ++i) {
        xml.writeStartElement(element);
        xml.writeAttribute(QStringLiteral("identifier"), prefix + QString::number(i + 1));
        // Each side may be used in one pair, in line with the one partner per answer that
        // correctValues lists.
        if (element == QLatin1String("simpleAssociableChoice"))
            xml.writeAttribute(QStringLiteral("matchMax"), QStringLiteral("1"));
        xml.writeCharacters(texts[i]);
        xml.writeEndElement();
    }
}

void writeInteraction(QXmlStreamWriter &xml, const Question &q)
{
    switch (q.kind) {
    case qkRadio:
    case qkCheck:
        xml.writeStartElement(QStringLiteral("choiceInteraction"));
        xml.writeAttribute(QStringLiteral("responseIdentifier"), kResponse);
        xml.writeAttribute(QStringLiteral("shuffle"), QStringLiteral("true"));
        // In QTI a maxChoices of 0 means no limit.
        xml.writeAttribute(QStringLiteral("maxChoices"), q.kind == qkRadio ? QStringLiteral("1") : QStringLiteral("0"));
        writeChoices(xml, QStringLiteral("simpleChoice"), q.answers, QStringLiteral("C"));
        xml.writeEndElement();
        break;
    case qkSopost:
        xml.writeStartElement(QStringLiteral("matchInteraction"));
        xml.writeAttribute(QStringLiteral("responseIdentifier"), kResponse);
        xml.writeAttribute(QStringLiteral("shuffle"), QStringLiteral("true"));
        // One pair per answer, as many as correctValues returns.
        xml.writeAttribute(QStringLiteral("maxAssociations"), QString::number(q.answers.size()));
        xml.writeStartElement(QStringLiteral("simpleMatchSet"));
        writeChoices(xml, QStringLiteral("simpleAssociableChoice"), q.answers, QStringLiteral("L"));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("simpleMatchSet"));
        writeChoices(xml, QStringLiteral("simpleAssociableChoice"), q.partners, QStringLiteral("R"));
        xml.writeEndElement();
        xml.writeEndElement();
        break;
    case qkEnter:
        // A text entry is an inline element, so it needs a block such as p around it in the item
        // body.
        xml.writeStartElement(QStringLiteral("p"));
        xml.writeEmptyElement(QStringLiteral("textEntryInteraction"));
        xml.writeAttribute(QStringLiteral("responseIdentifier"), kResponse);
        xml.writeAttribute(QStringLiteral("expectedLength"), QStringLiteral("20"));
        xml.writeEndElement();
        break;
    default:
        xml.writeStartElement(QStringLiteral("orderInteraction"));
        xml.writeAttribute(QStringLiteral("responseIdentifier"), kResponse);
        xml.writeAttribute(QStringLiteral("shuffle"), QStringLiteral("true"));
        writeChoices(xml, QStringLiteral("simpleChoice"), q.answers, QStringLiteral("C"));
        xml.writeEndElement();
        break;
    }
}

// For three answers with the last two right, a choice gives C2 and C3, matching gives "L1 R1" to
// "L3 R3", a typed answer gives all three texts, and ordering gives C1 to C3 in stored order. The
// list is empty for a choice with no right flag, a case the callers handle.
QStringList correctValues(const Question &q)
{
    QStringList values;
    for (int i = 0; i < q.answers.size(); ++i) {
        // The one arg call fills both places, so an answer is always paired with the partner at
        // its own index.
        if (q.kind == qkSopost)
            values.append(QStringLiteral("L%1 R%1").arg(i + 1));
        else if (q.kind == qkEnter)
            values.append(q.answers[i]);
        else if (q.kind == qkSort || q.right.value(i))
            values.append(choiceId(i));
    }
    return values;
}

// The elements of the question's HTML that an item body keeps; others leave their content.
bool isQtiElement(const QString &name)
{
    static const QStringList kept{"p", "br", "img", "b", "i", "sub", "sup", "table", "tr", "td", "th", "ul", "ol", "li"};
    return kept.contains(name);
}

// QTextDocument's HTML as the XHTML of an item body: its styled spans become b, i, sub and sup,
// pictures point into the package, and every other attribute is left out.
void writeQtiXhtml(const XmlNode &node, const QString &pictureFolder, QString &out)
{
    if (node.isText()) {
        out += htmlEscape(node.text);
        return;
    }
    const QString style = node.attribute(QStringLiteral("style"));
    // The tags to open around the content, outermost first. The element's own tag comes before
    // those taken from its style: a bold italic td gives td, b, i. A span without any of these
    // styles gives none, and just its content is written.
    QStringList wrappers;
    if (isQtiElement(node.name))
        wrappers.append(node.name);
    if (node.name == QLatin1String("table"))
        wrappers.append(QStringLiteral("tbody"));  // rows stand in a body, which QTextDocument leaves out
    // A weight that begins with 6 or 7, such as 600 or 700, counts as bold. This is a plain text
    // search, so the style has to have no space after the colon.
    if (style.contains(QLatin1String("font-weight:6")) || style.contains(QLatin1String("font-weight:7")))
        wrappers.append(QStringLiteral("b"));
    if (style.contains(QLatin1String("font-style:italic")))
        wrappers.append(QStringLiteral("i"));
    if (style.contains(QLatin1String("vertical-align:super")))
        wrappers.append(QStringLiteral("sup"));
    // Doesn't clash with the check above, as "super" doesn't contain "sub".
    if (style.contains(QLatin1String("vertical-align:sub")))
        wrappers.append(QStringLiteral("sub"));
    // These two have no content, so they are written self-closed and the wrappers gathered above
    // aren't used for them.
    if (node.name == QLatin1String("img") || node.name == QLatin1String("br")) {
        out += QLatin1Char('<') + node.name;
        if (node.name == QLatin1String("img")) {
            // The src in the question is a bare picture name; with the folder in front it becomes
            // the path under which writeQtiPackage stores the picture, relative to the item file.
            out += QStringLiteral(" src=\"%1/%2\" alt=\"\"").arg(pictureFolder, htmlEscape(node.attribute(QStringLiteral("src"))));
            for (const char *size : {"width", "height"}) {
                const QString value = node.attribute(QLatin1String(size));
                if (!value.isEmpty())
                    out += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(size), htmlEscape(value));
            }
        }
        out += QStringLiteral("/>");
        return;
    }
    for (const QString &w : wrappers)
        out += QStringLiteral("<%1>").arg(w);
    for (const XmlNode &c : node.children)
        writeQtiXhtml(c, pictureFolder, out);
    // Closing in reverse order keeps the tags properly nested.
    for (auto it = wrappers.crbegin(); it != wrappers.crend(); ++it)
        out += QStringLiteral("</%1>").arg(*it);
}

QString xmlBody(const Question &q, const QString &pictureFolder)
{
    QString html = q.html;
    // parseXml refuses a named entity that XML doesn't predefine, which would cost the question
    // its formatting. The numeric form is the same character and needs no declaration.
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral("&#160;"));
    QString out;
    try {
        // The div gives the parser the single root it requires, as the HTML may have several
        // elements side by side. It isn't written itself: only its children are.
        const XmlNode root = parseXml((QStringLiteral("<div>") + html + QStringLiteral("</div>")).toUtf8());
        for (const XmlNode &c : root.children)
            writeQtiXhtml(c, pictureFolder, out);
    } catch (const ImportError &) {
        // Not XML after all: the text without its formatting.
        out = QStringLiteral("<p>%1</p>").arg(htmlEscape(q.plain));
    }
    return out;
}

QByteArray qtiItem(const Question &q, const QString &id, int position, const QString &pictureFolder)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("assessmentItem"));
    xml.writeDefaultNamespace(kQtiNamespace);
    xml.writeAttribute(QStringLiteral("identifier"), id);
    xml.writeAttribute(QStringLiteral("title"), nameOf(q, position));
    xml.writeAttribute(QStringLiteral("adaptive"), QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("timeDependent"), QStringLiteral("false"));
    // Worked out once and used for both the declaration and the scoring, so the two can't disagree
    // about the right answer.
    const QStringList correct = correctValues(q);
    // QTI fixes the order of an item's parts: response declaration, outcome declarations, body,
    // response processing, then modal feedback.
    writeDeclaration(xml, q, correct);
    writeOutcome(xml, QStringLiteral("SCORE"), QStringLiteral("float"), QStringLiteral("0"));
    writeOutcome(xml, QStringLiteral("MAXSCORE"), QStringLiteral("float"), QString::number(q.points));
    if (!q.hint.isEmpty())
        writeOutcome(xml, kFeedbackOutcome, QStringLiteral("identifier"), {});
    xml.writeStartElement(QStringLiteral("itemBody"));
    xml.writeStartElement(QStringLiteral("div"));
    xml.writeComment(QStringLiteral("text"));  // stands for the text until the end
    xml.writeEndElement();
    writeInteraction(xml, q);
    xml.writeEndElement();
    writeResponseProcessing(xml, q, correct);
    // Shown when FEEDBACK holds the value HINT, which the response processing sets after a wrong
    // answer. The declaration, the else branch and this element are all written under the same
    // test for a hint.
    if (!q.hint.isEmpty()) {
        xml.writeStartElement(QStringLiteral("modalFeedback"));
        xml.writeAttribute(QStringLiteral("outcomeIdentifier"), kFeedbackOutcome);
        xml.writeAttribute(QStringLiteral("showHide"), QStringLiteral("show"));
        xml.writeAttribute(QStringLiteral("identifier"), kHint);
        xml.writeCharacters(q.hint);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    // The body is finished markup, which the writer would escape if given it as text, so it takes
    // the place of the marker in the finished bytes. A title, answer or hint can't be mistaken for
    // the marker, because the writer has escaped any "<" in it.
    return bytes.replace("<!--text-->", xmlBody(q, pictureFolder).toUtf8());
}

// `items` and `files` run in parallel: files[i] holds the item's own file first and then its
// pictures, so it needs an entry for every item.
QByteArray qtiManifest(const QStringList &items, const QVector<QStringList> &files, const QString &title)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("manifest"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.imsglobal.org/xsd/imscp_v1p1"));
    xml.writeAttribute(QStringLiteral("identifier"), QStringLiteral("MANIFEST"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeTextElement(QStringLiteral("schema"), QStringLiteral("QTIv2.1 Package"));
    xml.writeTextElement(QStringLiteral("schemaversion"), QStringLiteral("1.0.0"));
    xml.writeComment(QStringLiteral(" %1 ").arg(QString(title).replace(QStringLiteral("--"), QStringLiteral("- -"))));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("organizations"));
    xml.writeStartElement(QStringLiteral("resources"));
    for (int i = 0; i < items.size(); ++i) {
        xml.writeStartElement(QStringLiteral("resource"));
        // "item0001.xml" gives "item0001", the same identifier the item itself carries.
        xml.writeAttribute(QStringLiteral("identifier"), QFileInfo(items[i]).baseName());
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("imsqti_item_xmlv2p1"));
        xml.writeAttribute(QStringLiteral("href"), items[i]);
        for (const QString &file : files[i]) {
            xml.writeEmptyElement(QStringLiteral("file"));
            xml.writeAttribute(QStringLiteral("href"), file);
        }
        xml.writeEndElement();
    }
    // Also closes the elements still open, here resources and manifest.
    xml.writeEndDocument();
    return bytes;
}

// ---- GIFT

QString giftEscape(const QString &text)
{
    QString out;
    // A backslash goes before each character GIFT gives a meaning to, so "a=b" becomes "a\=b". A
    // line break isn't among them: it is written as a backslash and the letter n, which keeps the
    // text on one line.
    for (const QChar c : text) {
        if (QStringView(u"~=#{}:\\").contains(c))
            out += QLatin1Char('\\');
        out += c == QLatin1Char('\n') ? QStringLiteral("\\n") : QString(c);
    }
    return out;
}

// A third of a penalty of 100 comes out as "%-33.33333%", the form GIFT expects in front of an
// answer.
QString giftWeight(double w)
{
    return QStringLiteral("%") + QString::number(w, 'f', 5) + QStringLiteral("%");
}

QString giftAnswers(const Question &q)
{
    QStringList lines;
    for (int i = 0; i < q.answers.size(); ++i) {
        const QString a = giftEscape(q.answers[i]);
        switch (q.kind) {
        case qkRadio:
            lines.append((q.right.value(i) ? QStringLiteral("=") : QStringLiteral("~")) + a);
            break;
        case qkCheck:
            // In multiple choice the right answers are marked with a tilde too, and only the
            // weight tells them apart: with 2 right of 3, a right one starts with "~%50.00000%"
            // and the wrong one with "~%-100.00000%".
            lines.append(QStringLiteral("~") + giftWeight(weight(q, i)) + a);
            break;
        case qkSopost:
            lines.append(QStringLiteral("=") + a + QStringLiteral(" -> ") + giftEscape(q.partners.value(i)));
            break;
        // For typed answers: a block holding only "=" lines is read as a list of accepted texts.
        // Ordering questions don't get this far, as writeGift leaves them out.
        default:
            lines.append(QStringLiteral("=") + a);
            break;
        }
    }
    // Four number signs begin the general feedback, which has to come after the last answer.
    if (!q.hint.isEmpty())
        lines.append(QStringLiteral("####") + giftEscape(q.hint));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QByteArray writeMoodleXml(const QVector<Question> &questions, Report &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    for (int i = 0; i < questions.size(); ++i) {
        writeMoodleQuestion(xml, questions[i], i + 1);
        count(report, questions[i]);
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray writeQtiPackage(const QVector<Question> &questions, const QString &title, Report &report)
{
    QVector<ZipEntryData> entries;
    QStringList items;
    QVector<QStringList> files;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < questions.size(); ++i) {
        const Question &q = questions[i];
        // Padded to four digits: the first question is "item0001", and the ten-thousandth simply
        // grows to "item10000".
        const QString id = QStringLiteral("item%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // A folder per item keeps pictures of the same name in different questions apart.
        const QString folder = QStringLiteral("images/") + id;
        items.append(id + QStringLiteral(".xml"));
        files.append({items.last()});
        entries.append({items.last(), qtiItem(q, id, i + 1, folder), now});
        for (auto it = q.images.cbegin(); it != q.images.cend(); ++it) {
            // The path goes into the manifest's list first and is then reused for the archive
            // entry, so the two always name the same file.
            files.last().append(folder + QLatin1Char('/') + it.key());
            entries.append({files.last().last(), it.value(), now});
        }
        count(report, q);
    }
    // The manifest needs the full lists, so it is built after the loop and then put in front as
    // the first entry.
    entries.prepend({QStringLiteral("imsmanifest.xml"), qtiManifest(items, files, title), now});
    return writeZipArchive(entries);
}

QByteArray writeGift(const QVector<Question> &questions, Report &report)
{
    QString out;
    for (int i = 0; i < questions.size(); ++i) {
        const Question &q = questions[i];
        const QString name = nameOf(q, i + 1);
        // GIFT has no ordering type, so the question is noted, left out and not counted. The
        // position still moves on, so the numbers in later notes match the places in `questions`.
        if (q.kind == qkSort) {
            report.notes.append({i + 1, name, NoteKind::Unsupported, QStringLiteral("ordering")});
            continue;
        }
        // Losing the pictures or the price is only noted; the question is still written and
        // counted.
        if (!q.images.isEmpty())
            report.notes.append({i + 1, name, NoteKind::PicturesLost, {}});
        if (q.points != 1)
            report.notes.append({i + 1, name, NoteKind::PriceLost, QString::number(q.points)});
        // The three texts are filled in by a single arg call. In separate calls, a weight such as
        // "%50.00000%" in the answers could be taken for a placeholder.
        out += QStringLiteral("::%1::%2 {\n%3\n}\n\n").arg(giftEscape(name), giftEscape(q.plain), giftAnswers(q));
        count(report, q);
    }
    return out.toUtf8();
}

}  // namespace interchange
