#include "workshop/core/PaperExport.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "richtext/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

namespace {

// Blank paragraphs that leave room for the learner's answer after every question.
constexpr int kAnswerSpaceParagraphs = 2;

QTextCharFormat plainCharFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(richtext::kDefaultFontFamily)});
    format.setFontPointSize(richtext::kDefaultFontHalfPoints / 2.0);
    return format;
}

// Pictures live as resources of the document that read them, every document numbering its
// own from 1: give each picture of the question a name of its own in the joined document.
void movePictures(QTextDocument &question, int questionNumber, QTextDocument &joined)
{
    int pictureNumber = 0;
    for (QTextBlock block = question.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            const QVariant resource = question.resource(QTextDocument::ImageResource, QUrl(image.name()));
            const QString name = QStringLiteral("rtfimage://export/%1/%2").arg(questionNumber).arg(++pictureNumber);
            joined.addResource(QTextDocument::ImageResource, QUrl(name), resource);
            image.setName(name);
            QTextCursor cursor(&question);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// The question's text as its own paragraphs at the end of the joined document.
void appendQuestionText(QTextCursor &cursor, const QByteArray &rtf, int questionNumber)
{
    QTextDocument question;
    richtext::readRtf(rtf, question);
    // A stored text ends with a paragraph mark, which leaves an empty last paragraph. The one
    // after a table stays: a table can't end the document.
    const QTextBlock last = question.lastBlock();
    if (last.length() == 1 && last.previous().isValid() && !QTextCursor(last.previous()).currentTable()) {
        QTextCursor trailing(&question);
        trailing.setPosition(last.previous().position() + last.previous().length() - 1);
        trailing.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        trailing.removeSelectedText();
    }
    movePictures(question, questionNumber, *cursor.document());
    // The first paragraph goes into the cursor's block, which would keep its own format.
    cursor.setBlockFormat(question.begin().blockFormat());
    cursor.insertFragment(QTextDocumentFragment(&question));
}

void appendPlainParagraph(QTextCursor &cursor, const QString &text)
{
    cursor.insertBlock(QTextBlockFormat(), plainCharFormat());
    cursor.insertText(text, plainCharFormat());
}

}  // namespace

QVector<int> exportAllOrder(const TKVTest &test)
{
    QVector<int> positions;
    for (int i = 0; i < test.Questions.QuestionTable.size(); ++i)
        positions.append(i);
    return positions;
}

QVector<int> exportSelectionOrder(TKVTest &test, const RandomSource &random)
{
    QVector<int> positions;
    for (const TShowQuestionsItem &item : GenerateQuestionOrder(test, random))
        positions.append(item.Question);
    return positions;
}

QByteArray buildExportRtf(const TKVTest &test, const QVector<int> &positions)
{
    QTextDocument joined;
    QTextCursor cursor(&joined);
    for (int p = 0; p < positions.size(); ++p) {
        const int row = positions[p];
        if (row < 0 || row >= test.Questions.QuestionTable.size())
            continue;
        if (!joined.isEmpty())
            cursor.insertBlock(QTextBlockFormat(), plainCharFormat());
        appendQuestionText(cursor, QuestionRichText(test, row), p + 1);
        const TQuestionTableItem &item = test.Questions.QuestionTable[row];
        if (item.Kind == qkRadio && item.Index < test.Questions.Radio.size()) {
            for (const QByteArray &variant : lines::split(test.Questions.Radio[item.Index].Answers))
                appendPlainParagraph(cursor, cp1251::toUnicode(variant));
        }
        for (int i = 0; i < kAnswerSpaceParagraphs; ++i)
            appendPlainParagraph(cursor, QString());
    }
    return richtext::writeRtf(joined);
}
