/*
 * Moves questions between the interchange form and a TKVTest, in both directions. On the way in,
 * appendQuestions numbers the questions and an Appender stores each as a table row plus an entry
 * in the list of its kind, noting what was changed or lost. On the way out, exportQuestions
 * follows the rows back to those entries and exportText turns the stored RTF into HTML with
 * separate picture files. Both directions pass rich text through a QTextDocument, so pictures are
 * reached as its resources.
 */
#include "interchange/Interchange.h"
#include "interchange/QuestionDocument.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "richtext/PlainText.h"
#include "richtext/RtfPictures.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

// Between Questions and the test document: texts through QTextDocument and the RTF writer,
// plain fields in Windows-1251.
namespace interchange {

// The keys are stored as QUrl because loadResource is asked by QUrl; both sides then compare in
// the same form.
QuestionDocument::QuestionDocument(const QHash<QString, QByteArray> &images)
{
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        m_images.insert(QUrl(it.key()), it.value());
}

// An invalid variant means the picture is absent or its bytes can't be decoded. Appender::richText
// relies on this to write its MissingPicture note.
QVariant QuestionDocument::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource || !m_images.contains(name))
        return {};
    const QByteArray bytes = m_images.value(name);
    // PNG and JPEG go into the RTF as they are; other kinds are converted to PNG there.
    if (bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8"))
        return bytes;
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QVariant() : QVariant(image);
}

namespace {

// Lists picture names in document order, each once, so a picture used twice gives one note on
// import and one file on export.
QStringList imageNames(const QTextDocument &doc)
{
    QStringList names;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() && !names.contains(f.toImageFormat().name()))
                names.append(f.toImageFormat().name());
        }
    }
    return names;
}

// Whitespace beside block tags is layout of the file, not text; QTextDocument would keep it
// as a blank at the end of a paragraph.
QString withoutBlockWhitespace(const QString &html)
{
    static const QRegularExpression around(
        QStringLiteral("\\s*(</?(?:p|div|ul|ol|li|table|tbody|tr|td|th|h[1-6]|blockquote|pre|br)\\b[^>]*>)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(html).replace(around, QStringLiteral("\\1"));
}

// Holds the state of the question being added: m_number and m_name label every note, and m_lossy
// collects encoding losses. add must set the first two before anything that may write a note.
class Appender
{
public:
    Appender(TKVTest &test, Report &report)
        : m_test(test), m_report(report)
    {
    }

    void add(const Question &q, int number)
    {
        m_number = number;
        m_name = q.name;
        TQuestionTableItem item;
        item.Kind = q.kind;
        item.Comment = encode(q.name);
        item.Hint = encode(QString(q.hint).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        item.Price = price(q.points);
        const QByteArray text = richText(q);
        TQuestions &t = m_test.Questions;
        switch (q.kind) {
        case qkRadio:
            // The index is taken before the append, so it is the position the new entry is about
            // to get. The other kinds depend on the same order.
            item.Index = quint16(t.Radio.size());
            // With no right variant marked, indexOf gives -1 and the first variant is stored as
            // right.
            t.Radio.append({text, quint8(std::max<qsizetype>(0, q.right.indexOf(true))), lines(q.answers)});
            break;
        case qkCheck:
            item.Index = quint16(t.Check.size());
            t.Check.append({text, lines(q.answers), q.right});
            break;
        case qkSopost:
            item.Index = quint16(t.Sopost.size());
            t.Sopost.append({text, lines(q.answers), lines(q.partners)});
            break;
        case qkEnter:
            item.Index = quint16(t.Enter.size());
            t.Enter.append({text, lines(q.answers)});
            break;
        default:
            item.Index = quint16(t.Sort.size());
            t.Sort.append({text, lines(q.answers)});
            break;
        }
        t.QuestionTable.append(item);
        ++m_report.counts[q.kind];
        // encode may have failed for the name, the hint or several answers, yet the question gets
        // a single note. The flag is then cleared so that the next question starts clean.
        if (m_lossy)
            note(NoteKind::CodePageLoss);
        m_lossy = false;
    }

private:
    void note(NoteKind kind, const QString &detail = {}) { m_report.notes.append({m_number, m_name, kind, detail}); }

    QByteArray encode(const QString &text)
    {
        const QByteArray bytes = cp1251::fromUnicode(text);
        // The loss is found by converting back and comparing: a character the code page lacks
        // doesn't survive the round trip.
        m_lossy = m_lossy || cp1251::toUnicode(bytes) != text;
        return bytes;
    }

    QByteArray lines(const QStringList &items)
    {
        QByteArrayList encoded;
        // simplified() turns inner line breaks into blanks. The list is stored as joined lines, so
        // a break inside an item would make two items of it and shift the indexes of right
        // answers.
        for (const QString &item : items)
            encoded.append(encode(item.simplified()));
        return lines::join(encoded);
    }

    // Rounds to a whole price from 1 to 50 and notes any change: 0.4 rounds to 0 and is raised to
    // 1, 2.5 becomes 3, and 80 becomes 50. The note keeps the value from the file.
    qint8 price(double points)
    {
        const double rounded = std::clamp(std::round(points), 1.0, 50.0);
        if (rounded != points)
            note(NoteKind::PriceRounded, QString::number(points));
        return qint8(rounded);
    }

    QByteArray richText(const Question &q)
    {
        QuestionDocument doc(q.images);
        doc.setHtml(withoutBlockWhitespace(q.html));
        for (const QString &name : imageNames(doc)) {
            if (doc.resource(QTextDocument::ImageResource, QUrl(name)).isNull())
                note(NoteKind::MissingPicture, name);
        }
        return richtext::writeRtf(doc);
    }

    TKVTest &m_test;
    Report &m_report;
    int m_number = 0;
    QString m_name;
    bool m_lossy = false;
};

}  // namespace

Report appendQuestions(TKVTest &test, const ImportResult &result)
{
    // Row indexes and the question count are 16-bit. The check comes before the first append, so a
    // refused import leaves the test as it was.
    if (test.Questions.QuestionTable.size() + result.questions.size() > 0xFFFF)
        throw ImportError(ImportError::TooManyQuestions);
    Report report;
    report.notes = result.notes;
    // The notes of a reader name the questions' places in the file; the questions that came in
    // are numbered by the places left free between the skipped ones.
    QVector<int> skippedNumbers;
    for (const Note &n : result.notes) {
        if (isSkip(n.kind))
            skippedNumbers.append(n.number);
    }
    Appender appender(test, report);
    int number = 0;
    for (const Question &q : result.questions) {
        // If the reader skipped number 2, three imported questions get 1, 3 and 4, which matches
        // their places in the file.
        do
            ++number;
        while (skippedNumbers.contains(number));
        appender.add(q, number);
    }
    test.Header.Details.QuestionCount = quint16(test.Questions.QuestionTable.size());
    // The reader's notes come first in the list and the appender's follow. Sorting by number
    // brings those of one question together, and a stable sort keeps their order within it.
    std::stable_sort(report.notes.begin(), report.notes.end(), [](const Note &a, const Note &b) { return a.number < b.number; });
    return report;
}

namespace {

// The document's HTML body with each picture renamed to a file of its own.
void exportText(const QByteArray &rtf, Question &q)
{
    QTextDocument doc;
    richtext::readRtf(rtf, doc);
    q.plain = richtext::plainText(doc).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    QString html = doc.toHtml();
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = body.match(html);
    // Only the inside of the body is kept, because the writers place this HTML within documents of
    // their own. Without a match the whole text stays.
    html = m.hasMatch() ? m.captured(1).trimmed() : html;
    int n = 0;
    for (const QString &name : imageNames(doc)) {
        const richtext::EncodedPicture picture = richtext::encodePicture(doc.resource(QTextDocument::ImageResource, QUrl(name)));
        // A picture that couldn't be encoded keeps its old name in the HTML and uses up no file
        // number.
        if (picture.blipWord.isEmpty())
            continue;
        const QString file = QStringLiteral("image%1.%2").arg(++n).arg(picture.blipWord == "jpegblip" ? "jpg" : "png");
        // The name is escaped before the search because toHtml writes attribute values escaped; a
        // name with "&" would otherwise not be found.
        html.replace(QStringLiteral("src=\"%1\"").arg(name.toHtmlEscaped()), QStringLiteral("src=\"%1\"").arg(file));
        q.images.insert(file, picture.bytes);
    }
    q.html = html;
}

QStringList lineList(const QByteArray &text)
{
    QStringList items;
    for (const QByteArray &line : lines::split(text))
        items.append(cp1251::toUnicode(line));
    return items;
}

}  // namespace

// A row is only a kind and an index into that kind's list. A row of unknown kind, or with an index
// past the end of its list, is left out, so the result may be shorter than the table.
QVector<Question> exportQuestions(const TKVTest &test)
{
    QVector<Question> questions;
    const TQuestions &t = test.Questions;
    for (int row = 0; row < t.QuestionTable.size(); ++row) {
        const TQuestionTableItem &item = t.QuestionTable[row];
        const int i = item.Index;
        Question q;
        q.kind = item.Kind;
        q.name = cp1251::toUnicode(item.Comment);
        q.hint = cp1251::toUnicode(item.Hint);
        q.points = item.Price;
        exportText(QuestionRichText(test, row), q);
        if (item.Kind == qkRadio && i < t.Radio.size()) {
            q.answers = lineList(t.Radio[i].Answers);
            for (int v = 0; v < q.answers.size(); ++v)
                q.right.append(v == t.Radio[i].Right);
        } else if (item.Kind == qkCheck && i < t.Check.size()) {
            q.answers = lineList(t.Check[i].Answers);
            q.right = t.Check[i].Right;
            // The flags are brought to the number of answers, so that the two lists can be walked
            // with one index.
            q.right.resize(q.answers.size());
        } else if (item.Kind == qkSopost && i < t.Sopost.size()) {
            q.answers = lineList(t.Sopost[i].Left);
            q.partners = lineList(t.Sopost[i].Right);
        } else if (item.Kind == qkEnter && i < t.Enter.size()) {
            q.answers = lineList(t.Enter[i].Answers);
        } else if (item.Kind == qkSort && i < t.Sort.size()) {
            q.answers = lineList(t.Sort[i].Items);
        } else {
            continue;
        }
        questions.append(std::move(q));
    }
    return questions;
}

}  // namespace interchange
