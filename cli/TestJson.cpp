/*
 * Converts a test to JSON and back. Export walks the question table and looks up each question's
 * content in the list of its kind; import checks every field, fills those lists and builds the
 * table anew. Texts are Windows-1251 in the test and Unicode in JSON, and import refuses what the
 * conversion would lose. The first wrong field throws a JsonTestError that names it, so a caller
 * gets either a complete test or none.
 */
#include "cli/TestJson.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "richtext/PlainText.h"
#include "richtext/RtfWriter.h"
#include "testdoc/Digest.h"

#include <QJsonArray>
#include <QSet>

namespace {

QString text(const QByteArray &bytes)
{
    return cp1251::toUnicode(bytes);
}

QJsonArray lineArray(const QByteArray &linesText)
{
    QJsonArray items;
    // The counterpart of Fields::lines, which joins an array back into one text.
    for (const QByteArray &line : lines::split(linesText))
        items.append(text(line));
    return items;
}

// Holds the stored bytes as base64, which brings them back exactly, and a plain text for people to
// read. On import the "rtf" part wins. An empty text gives two empty strings and is read back as
// empty.
QJsonObject richText(const QByteArray &rtf)
{
    QString plain = rtf.isEmpty() ? QString() : richtext::rtfPlainText(rtf);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {{"rtf", QString::fromLatin1(rtf.toBase64())}, {"text", plain}};
}

// The table row has the common fields, while the content lies in a separate list for each kind.
// Index counts within that list: the third question of a test has Index 0 if it is the first of
// its kind.
QJsonObject questionToJson(const TKVTest &test, const TQuestionTableItem &item)
{
    QJsonObject q{{"Kind", item.Kind},           {"Index", item.Index},
                  {"Comment", text(item.Comment)}, {"Price", item.Price},
                  {"Hint", text(item.Hint)}};
    const TQuestions &t = test.Questions;
    const int i = item.Index;
    // "Right" changes its form with the kind: a variant's number for single choice, an array of
    // true and false for multiple choice, lines of text for matching. An Index beyond its list
    // leaves the content fields out and keeps the common ones.
    switch (item.Kind) {
    case qkRadio:
        if (i < t.Radio.size()) {
            q["Text"] = richText(t.Radio[i].Text);
            q["Answers"] = lineArray(t.Radio[i].Answers);
            q["Right"] = t.Radio[i].Right;
        }
        break;
    case qkCheck:
        if (i < t.Check.size()) {
            q["Text"] = richText(t.Check[i].Text);
            q["Answers"] = lineArray(t.Check[i].Answers);
            QJsonArray right;
            for (bool r : t.Check[i].Right)
                right.append(r);
            q["Right"] = right;
        }
        break;
    case qkSopost:
        if (i < t.Sopost.size()) {
            q["Text"] = richText(t.Sopost[i].Text);
            q["Left"] = lineArray(t.Sopost[i].Left);
            q["Right"] = lineArray(t.Sopost[i].Right);
        }
        break;
    case qkEnter:
        if (i < t.Enter.size()) {
            q["Text"] = richText(t.Enter[i].Text);
            q["Answers"] = lineArray(t.Enter[i].Answers);
        }
        break;
    case qkSort:
        if (i < t.Sort.size()) {
            q["Text"] = richText(t.Sort[i].Text);
            q["Items"] = lineArray(t.Sort[i].Items);
        }
        break;
    // A kind not listed above is still exported, with its common fields only.
    default:
        break;
    }
    return q;
}

}  // namespace

QJsonObject testToJson(const TKVTest &test)
{
    const TTestDetails &d = test.Header.Details;
    QJsonArray thresholds;
    for (quint8 t : d.Criteries.Thresholds)
        thresholds.append(t);
    QJsonArray questions;
    // Table order is the order of the questions in the test, so the array has to follow it and not
    // the lists by kind.
    for (const TQuestionTableItem &item : test.Questions.QuestionTable)
        questions.append(questionToJson(test, item));
    // Every key written here must also be in kTestFields, or import would refuse the program's own
    // export. "Id", "Version" and "QuestionCount" are for the reader: import accepts them but
    // doesn't use their values.
    return {
        {"Id", text(test.Header.Id)},
        {"Version", text(test.Header.Version)},
        {"Name", text(d.Name)},
        {"Author", text(d.Author)},
        {"QuestionCount", d.QuestionCount},
        {"AskCount", d.AskCount},
        {"TimeLimit", d.TimeLimit},
        {"ShuffleQuestions", d.ShuffleQuestions},
        {"AllowSkip", d.AllowSkip},
        {"ShowWelcome", d.ShowWelcome},
        {"ShuffleAnswers", d.ShuffleAnswers},
        {"AllowEducation", test.Header.Security.AllowEducation},
        {"MarkCaption", text(d.MarkCaption)},
        {"Marks", lineArray(d.Criteries.Marks)},
        {"Spare", text(d.Criteries.Spare)},
        {"Thresholds", thresholds},
        {"PasswordDigest", text(test.Header.Security.PasswordDigest)},
        {"Description", richText(d.Description)},
        {"Questions", questions},
    };
}

JsonTestError::JsonTestError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// Reads typed values from one JSON object, naming the field in every error.
class Fields
{
public:
    Fields(const QJsonObject &object, QString where, QSet<QString> known)
        : m_object(object), m_where(std::move(where))
    {
        // Unknown keys are refused at once. A misspelled "Anwsers" would otherwise look like a
        // missing field and silently give a question without answers.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.contains(it.key()))
                fail(it.key(), QStringLiteral("is not a field of a test"));
        }
    }

    bool has(const QString &key) const { return m_object.contains(key); }

    // Declared noreturn because the readers below rely on it: after a failed check they go on as
    // if the value were right, and rich() ends with this call instead of a return.
    [[noreturn]] void fail(const QString &key, const QString &what) const
    {
        throw JsonTestError(QStringLiteral("%1\"%2\" %3").arg(m_where, key, what));
    }

    QByteArray string(const QString &key, qsizetype maxLength = -1) const
    {
        const QJsonValue v = m_object.value(key);
        // Only a missing key counts as left out. A JSON null is a value of its own and is refused
        // by the type check below; the other readers do the same.
        if (v.isUndefined())
            return {};
        if (!v.isString())
            fail(key, QStringLiteral("must be a string"));
        const QByteArray bytes = encoded(key, v.toString());
        // The length is measured on the Windows-1251 bytes, one for each character. A negative
        // maxLength means no limit.
        if (maxLength >= 0 && bytes.size() > maxLength)
            fail(key, QStringLiteral("is longer than %1 characters").arg(maxLength));
        return bytes;
    }

    bool boolean(const QString &key, bool fallback) const
    {
        const QJsonValue v = m_object.value(key);
        // The fallback comes back unchanged, so a caller can pass the field's present value to
        // keep it.
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(key, QStringLiteral("must be true or false"));
        return v.toBool();
    }

    double number(const QString &key, double fallback) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(key, QStringLiteral("must be a number"));
        return v.toDouble();
    }

    int integer(const QString &key, int fallback, int min, int max) const
    {
        // Read as a double so that fractions and huge numbers can be seen before the cast. For a
        // range of -128 to 127, both 12.5 and 128 are refused; converting first would turn 12.5
        // into 12 unnoticed. The fallback goes through the same check, so it has to lie in the
        // range.
        const double value = number(key, fallback);
        if (value != std::floor(value) || value < min || value > max)
            fail(key, QStringLiteral("must be a whole number from %1 to %2").arg(min).arg(max));
        return int(value);
    }

    QJsonArray array(const QString &key) const
    {
        const QJsonValue v = m_object.value(key);
        // A missing array reads as an empty one, so callers need no case of their own for it.
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(key, QStringLiteral("must be an array"));
        return v.toArray();
    }

    QByteArrayList lineList(const QString &key) const
    {
        QByteArrayList items;
        for (const QJsonValue &v : array(key)) {
            if (!v.isString())
                fail(key, QStringLiteral("must hold strings"));
            const QByteArray line = encoded(key, v.toString());
            // The items are later joined into one text with line breaks between them. An item with
            // a break inside would be read back as two, and the numbers of the right answers would
            // no longer fit.
            if (line.contains('\r') || line.contains('\n'))
                fail(key, QStringLiteral("holds a line break inside an item"));
            items.append(line);
        }
        return items;
    }

    QByteArray lines(const QString &key) const { return lines::join(lineList(key)); }

    // Texts of a test file are Windows-1251; a character it lacks would turn into '?'.
    QByteArray encoded(const QString &key, const QString &text) const
    {
        // Converted there and back: if the result differs from the original, at least one
        // character was lost on the way.
        const QByteArray bytes = cp1251::fromUnicode(text);
        if (cp1251::toUnicode(bytes) != text)
            fail(key, QStringLiteral("holds characters that Windows-1251 can't store"));
        return bytes;
    }

    QByteArray rich(const QString &key) const
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            fail(key, QStringLiteral("must be {\"rtf\": base64} or {\"text\": \"...\"}"));
        const QJsonObject o = v.toObject();
        // Tried before "text", so when both are given, as in an export, "text" is ignored. To
        // change a text by hand, "rtf" has to be removed from the object.
        if (o.value("rtf").isString()) {
            // Without the abort option, characters outside the alphabet would be skipped and a
            // damaged string would decode to wrong bytes without an error.
            auto decoded = QByteArray::fromBase64Encoding(o.value("rtf").toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(key, QStringLiteral("has an \"rtf\" that is not base64"));
            return *decoded;
        }
        if (o.value("text").isString()) {
            const QString plain = o.value("text").toString();
            // An empty text stays empty bytes and isn't wrapped in an RTF document, so it is the
            // same as a text that was left out.
            return plain.isEmpty() ? QByteArray() : richtext::rtfFromPlainText(plain);
        }
        fail(key, QStringLiteral("must be {\"rtf\": base64} or {\"text\": \"...\"}"));
    }

private:
    // A reference, not a copy, so the JSON object has to outlive this one. That is why addQuestion
    // keeps its object in a local variable.
    const QJsonObject &m_object;
    QString m_where;
};

// A field added to the export has to be added here as well. "Password" is the one name here that
// export doesn't write: it is for JSON made by hand.
const QSet<QString> kTestFields{"Id", "Version", "Name", "Author", "QuestionCount", "AskCount", "TimeLimit",
                                "ShuffleQuestions", "AllowSkip", "ShowWelcome", "ShuffleAnswers",
                                "AllowEducation", "MarkCaption", "Marks", "Spare", "Thresholds",
                                "PasswordDigest", "Password", "Description", "Questions"};
// One set for all kinds. A field that belongs to another kind, such as "Left" in a single choice
// question, is accepted and not read.
const QSet<QString> kQuestionFields{"Kind", "Index", "Comment", "Price", "Hint", "Text",
                                    "Answers", "Right", "Left", "Items"};

// Appends one question: its content goes to the list of its kind, then its row to the table. The
// number counts from 1 and is used only in error messages, such as: question 3: "Right" names no
// variant.
void addQuestion(TKVTest &test, const QJsonValue &value, int number)
{
    const QString where = QStringLiteral("question %1: ").arg(number);
    if (!value.isObject())
        throw JsonTestError(where + QStringLiteral("must be an object"));
    const QJsonObject object = value.toObject();
    const Fields f(object, where, kQuestionFields);
    // The kind decides how all other fields are read, so it has no default. After this check the
    // fallback passed to integer() can't be used.
    if (!f.has("Kind"))
        f.fail("Kind", QStringLiteral("is missing"));

    TQuestionTableItem item;
    // The range keeps the value within the kinds that the switch knows and makes the cast to
    // quint8 lossless.
    item.Kind = quint8(f.integer("Kind", 0, 0, kQuestionKindCount - 1));
    item.Comment = f.string("Comment");
    // The limits are those of a signed byte, the type it is stored in. A question without a price
    // gets 1.
    item.Price = qint8(f.integer("Price", 1, -128, 127));
    item.Hint = f.string("Hint");
    const QByteArray questionText = f.rich("Text");
    TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio: {
        const QByteArrayList answers = f.lineList("Answers");
        const int right = f.integer("Right", 0, 0, 255);
        // Right counts from 0: with four variants, 3 is the last one and 4 is refused. With no
        // variants even the default 0 fails, so a single choice question needs at least one.
        if (right >= answers.size())
            f.fail("Right", QStringLiteral("names no variant (%1 variants)").arg(answers.size()));
        // The size before the append is the position that the new entry will get: with two such
        // questions already there, Index is 2. An "Index" in the JSON is not used. The other kinds
        // work the same way.
        item.Index = quint16(q.Radio.size());
        q.Radio.append({questionText, quint8(right), lines::join(answers)});
        break;
    }
    case qkCheck: {
        const QByteArrayList answers = f.lineList("Answers");
        QVector<bool> right;
        for (const QJsonValue &r : f.array("Right")) {
            if (!r.isBool())
                f.fail("Right", QStringLiteral("must hold true or false"));
            right.append(r.toBool());
        }
        // Each variant needs its own true or false. Three answers with two entries are refused,
        // since it would be unclear which variant was meant.
        if (right.size() != answers.size())
            f.fail("Right", QStringLiteral("has %1 entries for %2 variants").arg(right.size()).arg(answers.size()));
        item.Index = quint16(q.Check.size());
        q.Check.append({questionText, lines::join(answers), right});
        break;
    }
    case qkSopost: {
        const QByteArrayList left = f.lineList("Left");
        const QByteArrayList right = f.lineList("Right");
        // Equal counts give every line on the left a line on the right at the same position.
        if (left.size() != right.size())
            f.fail("Right", QStringLiteral("has %1 lines for %2 lines of \"Left\"").arg(right.size()).arg(left.size()));
        item.Index = quint16(q.Sopost.size());
        q.Sopost.append({questionText, lines::join(left), lines::join(right)});
        break;
    }
    case qkEnter:
        item.Index = quint16(q.Enter.size());
        q.Enter.append({questionText, f.lines("Answers")});
        break;
    case qkSort:
        item.Index = quint16(q.Sort.size());
        q.Sort.append({questionText, f.lines("Items")});
        break;
    }
    // Comes last because the row needs the Index set in the switch.
    q.QuestionTable.append(item);
}

}  // namespace

TKVTest testFromJson(const QJsonObject &json)
{
    TKVTest test;
    // Must come before the fields are read: the switches below pass their present value as the
    // fallback, so a field left out keeps what ResetTest has set.
    ResetTest(test);
    const Fields f(json, QString(), kTestFields);
    TTestDetails &d = test.Header.Details;
    d.Name = f.string("Name", kNameLength);
    d.Author = f.string("Author");
    d.TimeLimit = f.number("TimeLimit", 0);
    // The limit is a fraction of a day: 45 minutes are 45 / 1440 = 0.03125. A value of 1 or more
    // is refused, which also catches a limit written in minutes, such as 45.
    if (d.TimeLimit < 0 || d.TimeLimit >= 1)
        f.fail("TimeLimit", QStringLiteral("must be a fraction of a day from 0 (no limit) to below 1"));
    d.ShuffleQuestions = f.boolean("ShuffleQuestions", d.ShuffleQuestions);
    d.AllowSkip = f.boolean("AllowSkip", d.AllowSkip);
    d.ShowWelcome = f.boolean("ShowWelcome", d.ShowWelcome);
    d.ShuffleAnswers = f.boolean("ShuffleAnswers", d.ShuffleAnswers);
    test.Header.Security.AllowEducation = f.boolean("AllowEducation", test.Header.Security.AllowEducation);
    // Asked for first because string() gives an empty text for a missing key, and that would wipe
    // the caption set by ResetTest.
    if (f.has("MarkCaption"))
        d.MarkCaption = f.string("MarkCaption");
    d.Criteries.Marks = f.lines("Marks");
    d.Criteries.Spare = f.string("Spare");
    for (const QJsonValue &v : f.array("Thresholds")) {
        // Checked as a double before the cast to quint8, where 256 would turn into 0.
        if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) || v.toDouble() < 0 || v.toDouble() > 255)
            f.fail("Thresholds", QStringLiteral("must hold whole numbers from 0 to 255"));
        d.Criteries.Thresholds.append(quint8(v.toInt()));
    }
    if (d.Criteries.Thresholds.size() > 255)
        f.fail("Thresholds", QStringLiteral("has more than 255 entries"));
    d.Description = f.rich("Description");

    // Both would set the same digest, so giving the two together is refused instead of letting one
    // win.
    if (f.has("Password") && f.has("PasswordDigest"))
        f.fail("Password", QStringLiteral("and \"PasswordDigest\" can't both be given"));
    if (f.has("Password")) {
        test.Header.Security.PasswordDigest = DigestText(f.string("Password"));
    } else if (f.has("PasswordDigest")) {
        const QByteArray digest = f.string("PasswordDigest");
        // fromHex() skips characters that aren't hex digits and toHex() writes small letters, so
        // the digits are decoded, encoded again and compared. A stray character makes the result
        // shorter and a small letter makes it differ; both are refused.
        if (digest.size() != 32 || QByteArray::fromHex(digest).toHex().toUpper() != digest)
            f.fail("PasswordDigest", QStringLiteral("must be 32 upper-case hexadecimal digits"));
        test.Header.Security.PasswordDigest = digest;
    }

    const QJsonArray questions = f.array("Questions");
    // Keeps the question count and every Index within 16 bits. It is checked before the loop, so
    // the casts there and below can't overflow.
    if (questions.size() > 0xFFFF)
        f.fail("Questions", QStringLiteral("has more than 65535 questions"));
    for (qsizetype i = 0; i < questions.size(); ++i)
        addQuestion(test, questions[i], int(i + 1));
    // Counted from the table, so a "QuestionCount" in the JSON that no longer fits after editing
    // does no harm.
    d.QuestionCount = quint16(test.Questions.QuestionTable.size());
    // More than there are questions is a value test files hold: an attempt asks them all.
    d.AskCount = quint16(f.integer("AskCount", 0, 0, 0xFFFF));
    return test;
}
