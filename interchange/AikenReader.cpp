/*
 * Turns Aiken text into questions in one pass over its lines. readAiken gathers text and variants
 * in one AikenQuestion until an answer line closes it, then finish hands the question to
 * addChoiceQuestion and the gathering starts afresh. Line breaks are unified first and blank lines
 * carry no meaning, so only the answer line separates questions.
 */
#include "interchange/Readers.h"

#include <QRegularExpression>

// Aiken: the question's text, its variants as "A." or "A)" lines, then "ANSWER: X".
namespace interchange {

namespace {

struct AikenQuestion {
    QStringList text;
    QStringList options;
    void clear()
    {
        text.clear();
        options.clear();
    }
};

// The answer letter becomes an index into the variants: "C" gives 2, so the third variant gets
// weight 100 and the others 0. A letter past the last variant leaves all of them at 0.
void finish(ImportResult &result, const AikenQuestion &a, const QString &letter, int number)
{
    Question q;
    // Escaping has to come before the line breaks are replaced, or the inserted tags would be
    // escaped too.
    q.html = htmlEscape(a.text.join(QLatin1Char('\n'))).replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    const QString name = a.text.join(QLatin1Char(' ')).left(80);
    QVector<ChoiceAnswer> answers;
    const int right = letter.toUpper().at(0).unicode() - 'A';
    for (int i = 0; i < a.options.size(); ++i)
        answers.append({a.options[i], i == right ? 100.0 : 0.0, {}, false});
    // The name only labels the notes: Aiken questions have none, so the comment stays empty.
    const qsizetype before = result.notes.size();
    addChoiceQuestion(result, q, answers, true, number, {});
    for (qsizetype i = before; i < result.notes.size(); ++i)
        result.notes[i].name = name;
}

}  // namespace

ImportResult readAiken(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("^([A-Za-z])[.)]\\s*(.*)$"));
    static const QRegularExpression answer(QStringLiteral("^ANSWER\\s*:\\s*([A-Za-z])\\s*$"));
    ImportResult result;
    AikenQuestion current;
    int number = 0;
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &raw : all.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch a = answer.match(line);
        if (a.hasMatch() && !current.text.isEmpty()) {
            finish(result, current, a.captured(1), ++number);
            current.clear();
            continue;
        }
        const QRegularExpressionMatch o = option.match(line);
        // A variant line must carry the next letter in order: after two variants only "C" starts a
        // third, so "I. Newton" there just continues variant B.
        const bool nextLetter = o.hasMatch() && o.captured(1).toUpper().at(0).unicode() - 'A' == current.options.size();
        if (!current.text.isEmpty() && nextLetter)
            current.options.append(o.captured(2).trimmed());
        else if (current.options.isEmpty())
            current.text.append(line);
        else
            current.options.last() += QLatin1Char(' ') + line;
    }
    if (!current.text.isEmpty())
        addNote(result, ++number, current.text.join(QLatin1Char(' ')).left(80), NoteKind::NoRightAnswer);
    return result;
}

}  // namespace interchange
