/*
 * Puts a test document into its default state and reaches a question's rich text by its table row.
 * A row holds only a kind and an index, and the text lies in the table of that kind, so both
 * accessors go from row to kind to table and check the bounds of the row and of the index.
 */
#include "testdoc/KVTest.h"

#include "common/Cp1251.h"
#include "common/MessageRegistry.h"
#include "testdoc/Digest.h"

void ResetTest(TKVTest &test)
{
    // Everything is replaced, AskPassword and FileName included, so a caller who needs other
    // values there must set them afterwards.
    test = TKVTest{};
    test.Header.Id = "KVTest";
    test.Header.Version = "1.2.6";
    test.Header.Details.MarkCaption = cp1251::fromUnicode(typesStrRes().text(QStringLiteral("sYourMark")));
    test.Header.Security.PasswordDigest = EmptyPasswordDigest();
}

namespace {

template <typename Row>
QByteArray textOf(const QVector<Row> &rows, int index)
{
    return index >= 0 && index < rows.size() ? rows[index].Text : QByteArray();
}

template <typename Row>
void setTextOf(QVector<Row> &rows, int index, const QByteArray &text)
{
    if (index >= 0 && index < rows.size())
        rows[index].Text = text;
}

}  // namespace

QByteArray QuestionRichText(const TKVTest &test, int row)
{
    if (row < 0 || row >= test.Questions.QuestionTable.size())
        return {};
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    const TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio: return textOf(q.Radio, item.Index);
    case qkCheck: return textOf(q.Check, item.Index);
    case qkSopost: return textOf(q.Sopost, item.Index);
    case qkEnter: return textOf(q.Enter, item.Index);
    case qkSort: return textOf(q.Sort, item.Index);
    // Kind is a plain byte, so values outside the enumeration can occur.
    default: return {};
    }
}

void SetQuestionRichText(TKVTest &test, int row, const QByteArray &rtf)
{
    if (row < 0 || row >= test.Questions.QuestionTable.size())
        return;
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio: setTextOf(q.Radio, item.Index, rtf); break;
    case qkCheck: setTextOf(q.Check, item.Index, rtf); break;
    case qkSopost: setTextOf(q.Sopost, item.Index, rtf); break;
    case qkEnter: setTextOf(q.Enter, item.Index, rtf); break;
    case qkSort: setTextOf(q.Sort, item.Index, rtf); break;
    default: break;
    }
}

// The length counts bytes, which in Windows-1251 are also characters, so a cut can't split one.
QByteArray shortText(const QByteArray &text, qsizetype length)
{
    return text.size() > length ? text.left(length) : text;
}
