/*
 * Checks that RichTextHolder gives back its RTF bytes unchanged until the document is edited, and
 * writes new RTF after that. The document is made when document() is first called, and merely
 * asking for it does not count as an edit.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/RichTextHolder.h"

#include <QTextCursor>
#include <QTextDocument>

using richtext::RichTextHolder;

class TestRichTextHolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void untouchedTextStaysByteForByte()
    {
        // rich-edit output with layout choices the writer would not repeat
        const QByteArray rtf = fixtures::richEdit("\\lang1049\\'c0\\'e1\\'e2 {\\b\\'e3}\\par  \\par");
        RichTextHolder holder(rtf);
        QVERIFY(!holder.hasDocument());
        QCOMPARE(holder.rtf(), rtf);
        QTextDocument *doc = holder.document();
        QVERIFY(doc);
        QCOMPARE(holder.document(), doc);
        // The first space after \par only ends the control word and the second is text, hence the
        // line with a single blank.
        QCOMPARE(doc->toPlainText(), QString::fromUtf8("Абв г\n \n"));
        QVERIFY(!holder.isModified());
        QCOMPARE(holder.rtf(), rtf);
    }

    void editedTextIsWrittenAnew()
    {
        RichTextHolder holder(fixtures::richEdit("old\\par"));
        QTextCursor cursor(holder.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromUtf8("новое"));
        QVERIFY(holder.isModified());
        const QByteArray written = holder.rtf();
        QVERIFY(written != holder.originalRtf());
        // The new bytes are compared by their text, since the writer need not repeat the layout of
        // the input.
        QCOMPARE(RichTextHolder(written).plainText(), QString::fromUtf8("old\r\nновое"));
    }

    void plainTextWithAndWithoutDocument()
    {
        RichTextHolder holder(fixtures::richEdit("a\\par b"));
        QCOMPARE(holder.plainText(), QStringLiteral("a\r\nb"));
        // Plain text is taken without creating the document.
        QVERIFY(!holder.hasDocument());
        holder.document();
        QCOMPARE(holder.plainText(), QStringLiteral("a\r\nb"));
    }

    void settingNewBytesDropsTheDocument()
    {
        RichTextHolder holder(fixtures::richEdit("a"));
        // Leaves an edited document behind, so setRtf() has to discard both the edit and the
        // modified state.
        QTextCursor(holder.document()).insertText("x");
        holder.setRtf(fixtures::richEdit("b"));
        QVERIFY(!holder.hasDocument());
        QVERIFY(!holder.isModified());
        QCOMPARE(holder.document()->toPlainText(), QStringLiteral("b"));
    }
};

KELVRA_REGISTER_TEST(TestRichTextHolder)
#include "tst_richtextholder.moc"
