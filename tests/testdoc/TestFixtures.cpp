/*
 * Makes a filled-in test in memory and turns a test into file bytes for a chosen identifier and
 * version. The body goes into a buffer of its own before the header is written, because one
 * identifier stores it compressed as a whole while the header stays plain. The two parts are
 * joined at the end, header first.
 */
#include "TestFixtures.h"

#include "common/Cp1251.h"
#include "testdoc/Digest.h"
#include "testdoc/KVStreamer.h"

#include <QBuffer>
#include <zlib.h>

namespace {

QByteArray cp(const char *utf8)
{
    return cp1251::fromUnicode(QString::fromUtf8(utf8));
}

// The text is inserted as it is, without RTF escaping, so it must hold no backslash or brace.
QByteArray rtf(const char *text)
{
    return QByteArray("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\r\n\\f0\\fs20 ")
           + cp(text) + "\\par\r\n}\r\n";
}

}  // namespace

TKVTest makeSampleTest()
{
    TKVTest t;
    ResetTest(t);
    TTestDetails &d = t.Header.Details;
    d.Name = cp("Физика: механика");
    // One less than the five questions below, so the two counts written side by side in the header
    // differ.
    d.AskCount = 4;
    d.TimeLimit = 1.0 / 48;
    d.ShuffleQuestions = true;
    d.AllowSkip = true;
    d.ShowWelcome = false;
    d.MarkCaption = cp("Оценка:");
    d.Description = rtf("Введение");
    d.Author = cp("Иванова А. П.");
    d.ShuffleAnswers = false;
    d.Criteries.Marks = cp("Отлично\r\nХорошо\r\nПлохо\r\n");
    d.Criteries.Spare = cp("запас");
    d.Criteries.Thresholds = {90, 60};
    t.Header.Security.PasswordDigest = DigestText(cp("пароль"));
    t.Header.Security.AllowEducation = false;

    TQuestions &q = t.Questions;
    // The right answer is counted from zero: 1 picks Москва.
    q.Radio.append({rtf("Столица России?"), 1, cp("Тверь\r\nМосква\r\nПсков\r\n")});
    // The flags run parallel to the answer lines: 2 and 4 are right, 3 is not.
    q.Check.append({rtf("Чётные числа"), cp("2\r\n3\r\n4\r\n"), {true, false, true}});
    q.Sopost.append({rtf("Сопоставьте"), cp("Кот\r\nПёс\r\n"), cp("мяу\r\nгав\r\n")});
    q.Enter.append({rtf("Сколько будет 2+2?"), cp("4\r\nчетыре\r\n")});
    q.Sort.append({rtf("По порядку"), cp("один\r\nдва\r\nтри\r\n")});
    // Each row gives the kind, the index in that kind's own list, the comment, the price and the
    // hint. Every index is 0 because each list holds one question. The prices include zero and a
    // negative number.
    q.QuestionTable = {
        {qkRadio, 0, cp("коментарий"), 1, cp("подсказка")},
        {qkCheck, 0, {}, 0, {}},
        {qkSopost, 0, {}, 50, cp("ещё")},
        {qkEnter, 0, {}, -3, {}},
        {qkSort, 0, {}, 2, {}},
    };
    // Taken from the table, so it has to follow the filling of it.
    d.QuestionCount = quint16(q.QuestionTable.size());
    return t;
}

QByteArray encodeAs(const TKVTest &test, const QByteArray &id, const QByteArray &version)
{
    // Any version other than "1.2.0" gets the fields tested by v125, and "1.2.6" alone adds those
    // tested by v126. "1.2.5" therefore sets the first flag and not the second.
    const bool v125 = version != "1.2.0";
    const bool v126 = version == "1.2.6";
    const TTestDetails &d = test.Header.Details;

    QByteArray body;
    QBuffer bodyBuffer(&body);
    bodyBuffer.open(QIODevice::WriteOnly);
    TKVStreamer b(&bodyBuffer);
    b.WriteBoolean(d.ShuffleQuestions);
    b.WriteString(test.Header.Security.PasswordDigest);
    b.WriteBoolean(test.Header.Security.AllowEducation);
    b.WriteBoolean(d.AllowSkip);
    if (v126)
        b.WriteBoolean(d.ShowWelcome);
    if (v125)
        b.WriteString(ScrambleText(d.MarkCaption));
    // Plain in 1.2.0 and scrambled later, unlike answers, comments and hints, which are scrambled
    // in every version.
    b.WriteString(v125 ? ScrambleText(d.Criteries.Marks) : d.Criteries.Marks);
    b.WriteString(v125 ? ScrambleText(d.Criteries.Spare) : d.Criteries.Spare);
    // The count goes first: thresholds 90 and 60 become the bytes 2, 90, 60. It is one byte, so
    // the list must not exceed 255 entries.
    b.WriteByte(quint8(d.Criteries.Thresholds.size()));
    for (quint8 v : d.Criteries.Thresholds)
        b.WriteByte(v);
    if (v125)
        b.WriteStream(d.Description);
    if (v126) {
        b.WriteString(d.Author);
        b.WriteBoolean(d.ShuffleAnswers);
    }
    // No count precedes the table; its length is the QuestionCount in the header, which must
    // match.
    for (const TQuestionTableItem &item : test.Questions.QuestionTable) {
        b.WriteByte(item.Kind);
        b.WriteSmallInt(qint16(item.Index));
        b.WriteString(ScrambleText(item.Comment));
        b.WriteInteger(item.Price);
        b.WriteString(ScrambleText(item.Hint));
    }
    const TQuestions &q = test.Questions;
    b.WriteSmallInt(qint16(q.Radio.size()));
    for (const auto &r : q.Radio) {
        b.WriteStream(r.Text);
        b.WriteByte(r.Right);
        b.WriteString(ScrambleText(r.Answers));
    }
    b.WriteSmallInt(qint16(q.Check.size()));
    for (const auto &r : q.Check) {
        b.WriteStream(r.Text);
        b.WriteString(ScrambleText(r.Answers));
        b.WriteBooleanArray(r.Right);
    }
    b.WriteSmallInt(qint16(q.Sopost.size()));
    for (const auto &r : q.Sopost) {
        b.WriteStream(r.Text);
        b.WriteString(ScrambleText(r.Left));
        b.WriteString(ScrambleText(r.Right));
    }
    b.WriteSmallInt(qint16(q.Enter.size()));
    for (const auto &r : q.Enter) {
        b.WriteStream(r.Text);
        b.WriteString(ScrambleText(r.Answers));
    }
    // A 1.2.0 body ends with the Enter questions.
    if (v125) {
        b.WriteSmallInt(qint16(q.Sort.size()));
        for (const auto &r : q.Sort) {
            b.WriteStream(r.Text);
            b.WriteString(ScrambleText(r.Items));
        }
    }

    QByteArray file;
    QBuffer fileBuffer(&file);
    fileBuffer.open(QIODevice::WriteOnly);
    TKVStreamer h(&fileBuffer);
    h.WriteString(id);
    h.WriteString(version);
    h.WriteString(ScrambleText(d.Name));
    h.WriteSmallInt(qint16(d.QuestionCount));
    h.WriteSmallInt(qint16(d.AskCount));
    h.WriteDouble(d.TimeLimit);
    if (id == "KVzLib") {
        // compressBound() gives the largest size the packed body can need. compress2() then
        // overwrites size with the real length, and the truncation drops the unused, uninitialized
        // tail.
        uLongf size = compressBound(uLong(body.size()));
        QByteArray packed(qsizetype(size), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(body.constData()),
                  uLong(body.size()), 9);
        packed.truncate(qsizetype(size));
        return file + packed;
    }
    return file + body;
}
