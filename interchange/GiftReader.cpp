/*
 * Splits GIFT text into blocks at blank lines and turns each into a question or a note.
 * readQuestion cuts a block into title, text and brace section, then picks a reader by the form of
 * that section, and the choice questions are built in readQuestion itself. Text stays raw, with
 * its backslashes, until the marks in it have been found; giftText or unescape removes the escapes
 * only afterwards. Unescaping earlier would turn an escaped "=" or "}" into a real mark.
 */
#include "interchange/Readers.h"

#include <QRegularExpression>

// GIFT as Moodle reads it: questions separated by blank lines, whole-line "//" comments,
// "::title::", "[html]"-style text format markers, "$CATEGORY:" lines, and the answers in
// braces, with "\" escaping the characters that mean something there.
namespace interchange {

namespace {

// The position of `needle` at or after `from` that no backslash escapes; -1 when there is none.
qsizetype findUnescaped(const QString &text, QStringView needle, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        // A backslash takes the next character with it, so in "\\=" the two backslashes form a
        // pair and the "=" still counts. The search must therefore start outside such a pair.
        if (text[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(needle))
            return i;
    }
    return -1;
}

// Scans forwards although the last match is wanted: whether a character is escaped depends on the
// backslashes before it. Returns -1 when there is none.
qsizetype findLastUnescaped(const QString &text, QChar c)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == c)
            found = i;
    }
    return found;
}

// Works in one pass, so a character that came out of an escape isn't read as an escape again. "\n"
// gives a line break, and a lone backslash at the end stays.
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A text with its optional format marker: HTML as it is, anything else as escaped text.
struct GiftText {
    QString html;
    QString plain;
};

// Returns the text both as HTML for the question body and as plain text for names, answers and
// hints. The marker counts only at the start; without one the text is treated as plain and
// escaped, so "a<b" stays visible as typed.
GiftText giftText(const QString &raw)
{
    static const QRegularExpression marker(QStringLiteral("^\\s*\\[(html|moodle|plain|markdown)\\]"));
    QString body = raw;
    const QRegularExpressionMatch m = marker.match(body);
    const bool isHtml = m.hasMatch() && m.captured(1) == QLatin1String("html");
    if (m.hasMatch())
        body.remove(0, m.capturedLength());
    const QString text = unescape(body).trimmed();
    if (isHtml)
        return {text, plainFromHtml(text).simplified()};
    return {htmlEscape(text).replace(QLatin1Char('\n'), QStringLiteral("<br/>")), text.simplified()};
}

// One answer of the braces: its marker ('=' or '~'), weight, text and feedback.
struct GiftAnswer {
    QChar marker;
    double weight = 0;
    QString text;
    QString feedback;
};

// Cuts the section at each unescaped "=" or "~"; anything before the first one is ignored. "=Paris
// ~%50%Lyon#no" gives "Paris " with weight 100, then "Lyon" with weight 50 and feedback "no". The
// answer text is left raw because readMatching still has to look for an unescaped arrow in it.
QVector<GiftAnswer> splitAnswers(const QString &section)
{
    QVector<GiftAnswer> answers;
    qsizetype i = 0;
    while (true) {
        const qsizetype eq = findUnescaped(section, u"=", i);
        const qsizetype tilde = findUnescaped(section, u"~", i);
        qsizetype start = eq < 0 ? tilde : (tilde < 0 ? eq : std::min(eq, tilde));
        if (start < 0)
            break;
        qsizetype nextEq = findUnescaped(section, u"=", start + 1);
        qsizetype nextTilde = findUnescaped(section, u"~", start + 1);
        qsizetype end = nextEq < 0 ? nextTilde : (nextTilde < 0 ? nextEq : std::min(nextEq, nextTilde));
        if (end < 0)
            end = section.size();
        GiftAnswer a;
        a.marker = section[start];
        QString body = section.mid(start + 1, end - start - 1);
        // The marker sets the default weight, and an explicit percentage after it takes
        // precedence.
        a.weight = a.marker == QLatin1Char('=') ? 100 : 0;
        static const QRegularExpression weight(QStringLiteral("^\\s*%(-?[0-9.]+)%"));
        const QRegularExpressionMatch m = weight.match(body);
        if (m.hasMatch()) {
            a.weight = parseNumber(m.captured(1), a.weight);
            body.remove(0, m.capturedLength());
        }
        const qsizetype hash = findUnescaped(body, u"#");
        a.text = hash < 0 ? body : body.left(hash);
        a.feedback = hash < 0 ? QString() : giftText(body.mid(hash + 1)).plain;
        answers.append(a);
        // The end is the next marker or the end of the section, so every round moves forward and
        // the loop finishes when no marker is left.
        i = end;
    }
    return answers;
}

// Keeps only pairs with both sides filled. An answer without an arrow counts as a right side with
// an empty left one, so it is dropped and sets unpaired, which addMatching receives along with the
// complete pairs.
void readMatching(ImportResult &result, Question q, const QVector<GiftAnswer> &answers, int number)
{
    bool unpaired = false;
    for (const GiftAnswer &a : answers) {
        const qsizetype arrow = findUnescaped(a.text, u"->");
        const QString left = giftText(a.text.left(arrow < 0 ? 0 : arrow)).plain;
        const QString right = giftText(arrow < 0 ? a.text : a.text.mid(arrow + 2)).plain;
        unpaired = unpaired || left.isEmpty() || right.isEmpty();
        if (!left.isEmpty() && !right.isEmpty()) {
            q.answers.append(left);
            q.partners.append(right);
        }
    }
    addMatching(result, q, unpaired, number);
}

void readShortAnswer(ImportResult &result, const Question &q, const QVector<GiftAnswer> &answers, int number)
{
    QVector<ChoiceAnswer> typed;
    for (const GiftAnswer &a : answers)
        typed.append({giftText(a.text).plain, a.weight, a.feedback, false});
    addTypedAnswer(result, q, typed, number);
}

// The ordering plugin's form: ">", how many items the learner sees, then optional keywords in
// this order (selection, layout, grading, grading details, numbering), then the items in
// their right order, one a line.
QRegularExpression orderingHeader()
{
    static const char *const kKeywords[] = {
        "ALL|EXACT|RANDOM|REL|CONTIGUOUS|CONTIG",
        "HORIZONTAL|HORI|H|1|VERTICAL|VERT|V|0",
        "ALL_OR_NOTHING|ABSOLUTE_POSITION|ABSOLUTE|ABS|RELATIVE_NEXT_EXCLUDE_LAST|RELATIVE_NEXT_INCLUDE_LAST|"
        "RELATIVE_ONE_PREVIOUS_AND_NEXT|RELATIVE_ALL_PREVIOUS_AND_NEXT|RELATIVE_TO_CORRECT|RELATIVE|REL|"
        "LONGEST_ORDERED_SUBSET|LONGEST_CONTIGUOUS_SUBSET",
        "SHOW|TRUE|YES|1|HIDE|FALSE|NO|0",
        "none|123|abc|ABCD|iii|IIII",
    };
    QString pattern = QStringLiteral("^>[ \\t]*\\d+");
    // Every group is optional but their order is fixed, so ">3 VERTICAL" skips the first group and
    // matches the second. The lookahead demands a whole word, so "H" can't match the start of a
    // longer one. Only blanks and tabs may precede a keyword, which keeps an item on the next line
    // from being taken for one.
    for (const char *keywords : kKeywords)
        pattern += QStringLiteral("(?:[ \\t]+(?:%1)(?=\\s|$))?").arg(QLatin1String(keywords));
    return QRegularExpression(pattern);
}

// Expects a section that begins with ">". If the header doesn't match, only that character is
// dropped and the rest of its line becomes the first item. Empty lines are skipped, and the order
// of the remaining lines is the right order.
void readOrdering(ImportResult &result, Question q, const QString &section, int number)
{
    static const QRegularExpression header = orderingHeader();
    const QRegularExpressionMatch m = header.match(section);
    const QString items = m.hasMatch() ? section.mid(m.capturedLength()) : section.mid(1);
    for (const QString &line : items.split(QLatin1Char('\n'))) {
        const QString item = giftText(line).plain;
        if (!item.isEmpty())
            q.answers.append(item);
    }
    if (q.answers.isEmpty())
        return addNote(result, number, q.name, NoteKind::NoAnswers);
    q.kind = qkSort;
    result.questions.append(std::move(q));
}

// "T#feedback on a wrong answer#feedback on the right one".
void readTrueFalse(ImportResult &result, const Question &q, const QString &section, int number, const ImportOptions &options)
{
    const QStringList parts = section.split(QLatin1Char('#'));
    // The first letter is enough to decide, since readQuestion has already limited the word to T,
    // F, TRUE or FALSE.
    const QString word = parts.first().trimmed().toUpper();
    QStringList feedback;
    for (const QString &part : parts.mid(1))
        feedback.append(giftText(part).plain);
    addTrueFalse(result, q, word.startsWith(QLatin1Char('T')), feedback, number, options);
}

// The order of the tests matters. Ordering and true/false sections are recognised before
// splitAnswers, because they needn't contain "=" or "~" and would yield no answers there. Sections
// that can't be used end in a note under the block's number, so that number stays taken.
void readQuestion(ImportResult &result, const QString &block, int number, const ImportOptions &options)
{
    Question q;
    QString rest = block;
    if (rest.startsWith(QStringLiteral("::"))) {
        const qsizetype end = findUnescaped(rest, u"::", 2);
        if (end > 0) {
            q.name = unescape(rest.mid(2, end - 2)).trimmed();
            rest = rest.mid(end + 2);
        }
    }
    const qsizetype open = findUnescaped(rest, u"{");
    // The answers run from the first open brace to the last closing one; whatever follows belongs
    // to the question's text.
    const qsizetype close = findLastUnescaped(rest, QLatin1Char('}'));
    if (open < 0 || close < open)
        return addNote(result, number, q.name, NoteKind::Unsupported, QStringLiteral("description"));
    const QString after = rest.mid(close + 1).trimmed();
    QString text = rest.left(open).trimmed();
    // Text behind the braces makes a gap question: "Two and {=two} make four" becomes "Two and
    // _____ make four".
    if (!after.isEmpty())
        text += QStringLiteral(" _____ ") + after;
    q.html = giftText(text).html;
    if (q.name.isEmpty())
        q.name = giftText(text).plain.left(80);

    QString section = rest.mid(open + 1, close - open - 1);
    // The general feedback is cut off before anything else is read from the section, or its "#"
    // signs would be taken for the start of the last answer's feedback.
    const qsizetype general = findUnescaped(section, u"####");
    if (general >= 0) {
        q.hint = giftText(section.mid(general + 4)).plain;
        section = section.left(general);
    }
    const QString trimmed = section.trimmed();
    static const QRegularExpression trueFalse(QStringLiteral("^(T|F|TRUE|FALSE)\\s*(#.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (trimmed.isEmpty())
        return addNote(result, number, q.name, NoteKind::Unsupported, QStringLiteral("essay"));
    if (trimmed.startsWith(QLatin1Char('#')))
        return addNote(result, number, q.name, NoteKind::Unsupported, QStringLiteral("numerical"));
    if (trimmed.startsWith(QLatin1Char('>')))
        return readOrdering(result, q, trimmed, number);
    if (trueFalse.match(trimmed).hasMatch())
        return readTrueFalse(result, q, trimmed, number, options);
    const QVector<GiftAnswer> answers = splitAnswers(section);
    const bool anyWrongMarker = std::any_of(answers.cbegin(), answers.cend(), [](const GiftAnswer &a) { return a.marker == QLatin1Char('~'); });
    const bool anyArrow = std::any_of(answers.cbegin(), answers.cend(), [](const GiftAnswer &a) { return findUnescaped(a.text, u"->") >= 0; });
    // A "~" anywhere rules out matching and typed answers, so an arrow within a choice variant is
    // plain text.
    if (anyArrow && !anyWrongMarker)
        return readMatching(result, q, answers, number);
    if (!anyWrongMarker)
        return readShortAnswer(result, q, answers, number);
    QVector<ChoiceAnswer> choices;
    bool hasEquals = false;
    for (const GiftAnswer &a : answers) {
        const GiftText t = giftText(a.text);
        // Only the plain text of a variant is kept, so the last value records that its HTML held a
        // picture.
        choices.append({t.plain, a.weight, a.feedback, t.html.contains(QStringLiteral("<img"), Qt::CaseInsensitive)});
        hasEquals = hasEquals || a.marker == QLatin1Char('=');
    }
    // "=" marks the one right answer; multiple-answer questions give weights with "~%n%".
    addChoiceQuestion(result, q, choices, hasEquals, number, q.hint);
}

}  // namespace

ImportResult readGift(const QString &text, const ImportOptions &options)
{
    QStringList blocks;
    QString current;
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &line : all.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // A comment line is dropped before the test for blank lines, so it doesn't split the
        // question it stands in.
        if (trimmed.startsWith(QStringLiteral("//")))
            continue;
        if (trimmed.isEmpty()) {
            if (!current.trimmed().isEmpty())
                blocks.append(current.trimmed());
            current.clear();
            continue;
        }
        current += line + QLatin1Char('\n');
    }
    // The last question needn't be followed by a blank line.
    if (!current.trimmed().isEmpty())
        blocks.append(current.trimmed());

    ImportResult result;
    int number = 0;
    for (QString block : blocks) {
        if (block.startsWith(QStringLiteral("$CATEGORY:"))) {
            const qsizetype end = block.indexOf(QLatin1Char('\n'));
            // Only the category line is removed, so a question directly below it is still read. A
            // block with nothing else becomes empty and takes no number.
            block = end < 0 ? QString() : block.mid(end + 1).trimmed();
        }
        if (!block.isEmpty())
            readQuestion(result, block, ++number, options);
    }
    return result;
}

}  // namespace interchange
