/*
 * Lays out a test for printing and joins its questions into one RTF document. First the table rows
 * are chosen, either all of them or a drawn selection; then each row's answers are put in their
 * printed order, together with the matching key; last, buildExportRtf writes texts, answers and,
 * if asked, the keys. Layout and writing are separate, so the random draws are over before the
 * document is built and the same laid-out questions can be written again with equal letters.
 * Letters in a key refer to printed places, not to stored ones.
 */
#include "workshop/core/PaperExport.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "richtext/RichText.h"
#include "workshop/core/Messages.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace {

// Blank paragraphs that leave room for the learner's answer after every question.
constexpr int kAnswerSpaceParagraphs = 2;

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
            // The picture's data is fetched under its old name before the rename, since the joined
            // document must hold it under the new one. The first picture of question 3 ends in
            // "export/3/1", so equal numbers in two questions don't collide.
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

void appendPlainParagraph(QTextCursor &cursor, const QString &text)
{
    cursor.insertBlock(QTextBlockFormat(), paperTextFormat());
    cursor.insertText(text, paperTextFormat());
}

// Matching as two columns: numbered left items beside the lettered, shuffled right ones.
void appendMatchingTable(QTextCursor &cursor, const PaperAnswers &answers)
{
    // The longer column sets the number of rows; value() below fills the missing cells of the
    // shorter one with empty text.
    const int rows = int(qMax(answers.left.size(), answers.right.size()));
    if (rows == 0)
        return;
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(2);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                      QTextLength(QTextLength::PercentageLength, 50)});
    cursor.insertBlock(QTextBlockFormat(), paperTextFormat());
    QTextTable *table = cursor.insertTable(rows, 2, format);
    for (int row = 0; row < rows; ++row) {
        const QString cells[2] = {answers.left.value(row), answers.right.value(row)};
        for (int column = 0; column < 2; ++column) {
            QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
            cell.insertText(cells[column], paperTextFormat());
        }
    }
    // insertTable leaves the cursor in the first cell. Without this move the paragraphs that
    // follow would land inside the table.
    cursor.movePosition(QTextCursor::End);
}

void appendAnswers(QTextCursor &cursor, const PaperAnswers &answers)
{
    for (const QString &variant : answers.variants)
        appendPlainParagraph(cursor, variant);
    appendMatchingTable(cursor, answers);
    if (answers.answerLine)
        appendPlainParagraph(cursor, creatorText("sPaperAnswerLine"));
}

QByteArrayList storedLines(const QByteArray &text)
{
    return lines::split(text);
}

QStringList texts(const QByteArrayList &items)
{
    QStringList result;
    for (const QByteArray &item : items)
        result.append(cp1251::toUnicode(item));
    return result;
}

QVector<int> identityOrder(qsizetype count)
{
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A Fisher-Yates shuffle from the end: random(n) has to return a number below n. For three items
// the source is asked for random(3), then random(2); if it answers 0 both times, 0,1,2 becomes
// 2,1,0 and then 1,2,0. Counts of 0 and 1 draw nothing.
QVector<int> shuffled(qsizetype count, const RandomSource &random)
{
    QVector<int> order = identityOrder(count);
    for (qsizetype i = count - 1; i > 0; --i)
        std::swap(order[i], order[qsizetype(random(quint32(i + 1)))]);
    return order;
}

// Compares the lines' texts and not their numbers: with the lines x, x, y the order 1,0,2 still
// reads as the stored one and counts as solved.
bool leavesSolved(const QByteArrayList &items, const QVector<int> &order)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (items[order[i]] != items[i])
            return false;
    }
    return true;
}

// The order moved on by one place: it differs from the stored lines unless they all read the same.
QVector<int> rotatedByOne(QVector<int> order)
{
    if (!order.isEmpty())
        std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

// A shuffle that leaves the lines as stored gives the answer away: draw again a few times, then
// move the last draw on by one place, so a source that keeps drawing the same can't hold the
// export up. Lines that all read the same can't be anything but solved.
QVector<int> shuffledUnsolved(const QByteArrayList &items, const RandomSource &random)
{
    constexpr int kDraws = 16;
    QVector<int> order = shuffled(items.size(), random);
    // Fewer than two different lines covers an empty list, a single line and equal lines, where no
    // order could pass the check below.
    if (QSet<QByteArray>(items.begin(), items.end()).size() < 2)
        return order;
    // The draw above counts as the first, so at most 15 more follow. If the last one still reads
    // as stored, 0,1,2 is turned into 1,2,0.
    for (int draw = 1; draw < kDraws && leavesSolved(items, order); ++draw)
        order = shuffled(items.size(), random);
    return leavesSolved(items, order) ? rotatedByOne(order) : order;
}

// The printed lines "а) ..." of items shown in the given order.
QStringList lettered(const QStringList &items, const QVector<int> &order)
{
    QStringList result;
    for (qsizetype p = 0; p < order.size(); ++p)
        result.append(variantLetter(int(p)) + QStringLiteral(") ") + items[order[p]]);
    return result;
}

// Where each stored item was printed.
QVector<int> printedPositions(const QVector<int> &order)
{
    QVector<int> positions(order.size());
    // Inverts the order: for 2,0,1 the stored items 0, 1 and 2 were printed at places 1, 2 and 0,
    // which gives 1,2,0.
    for (qsizetype p = 0; p < order.size(); ++p)
        positions[order[p]] = int(p);
    return positions;
}

// Here a shuffle may leave the stored order, since that order alone doesn't show which variants
// are right.
PaperAnswers choiceAnswers(const QByteArray &variants, const QVector<bool> &right, const RandomSource &random,
                           bool shuffleVariants)
{
    const QStringList items = texts(storedLines(variants));
    const QVector<int> order = shuffleVariants ? shuffled(items.size(), random) : identityOrder(items.size());
    PaperAnswers answers;
    answers.variants = lettered(items, order);
    answers.order = order;
    QStringList key;
    for (qsizetype p = 0; p < order.size(); ++p) {
        // The flag is looked up by stored number, the letter by printed place: with the order
        // 2,0,1 and only item 0 right, the key is "б". value() counts a missing flag as false.
        if (right.value(order[p]))
            key.append(variantLetter(int(p)));
    }
    answers.key = key.join(QStringLiteral(", "));
    return answers;
}

// Left line i and right line i are a pair. Only the right column is shuffled, and this happens
// whatever the test's setting for shuffling answers.
PaperAnswers matchingAnswers(const TSopostQuestion &question, const RandomSource &random)
{
    const QStringList left = texts(storedLines(question.Left));
    const QByteArrayList rightLines = storedLines(question.Right);
    const QVector<int> order = shuffledUnsolved(rightLines, random);
    PaperAnswers answers;
    for (qsizetype i = 0; i < left.size(); ++i)
        answers.left.append(QStringLiteral("%1. %2").arg(i + 1).arg(left[i]));
    answers.right = lettered(texts(rightLines), order);
    answers.order = order;
    const QVector<int> printed = printedPositions(order);
    QStringList key;
    // With three pairs and the order 2,0,1 the key reads "1 — б; 2 — в; 3 — а". A left item
    // without a right line gets no entry, and a surplus right line is printed but stands in no
    // pair.
    for (qsizetype i = 0; i < left.size() && i < printed.size(); ++i)
        key.append(QStringLiteral("%1 — %2").arg(i + 1).arg(variantLetter(printed[i])));
    answers.key = key.join(QStringLiteral("; "));
    return answers;
}

PaperAnswers orderingAnswers(const TSortQuestion &question, const RandomSource &random)
{
    const QByteArrayList items = storedLines(question.Items);
    const QVector<int> order = shuffledUnsolved(items, random);
    PaperAnswers answers;
    answers.variants = lettered(texts(items), order);
    answers.order = order;
    QStringList key;
    // The stored order is the right one, so the key lists the letters in that order: for 2,0,1 it
    // is "б, в, а".
    for (const int position : printedPositions(order))
        key.append(variantLetter(position));
    answers.key = key.join(QStringLiteral(", "));
    return answers;
}

PaperAnswers typedAnswers(const TEnterQuestion &question)
{
    PaperAnswers answers;
    answers.answerLine = true;
    QStringList accepted = texts(storedLines(question.Answers));
    // Empty lines would show up as bare separators in the key.
    accepted.removeAll(QString());
    answers.key = accepted.join(QStringLiteral("; "));
    return answers;
}

void appendAnswerKey(QTextCursor &cursor, const QStringList &keys)
{
    QTextCharFormat heading = paperTextFormat();
    heading.setFontWeight(QFont::Bold);
    cursor.insertBlock(QTextBlockFormat(), heading);
    cursor.insertText(creatorText("sPaperAnswers"), heading);
    for (qsizetype i = 0; i < keys.size(); ++i)
        appendPlainParagraph(cursor, QStringLiteral("%1. %2").arg(i + 1).arg(keys[i]));
}

}  // namespace

QTextCharFormat paperTextFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(richtext::kDefaultFontFamily)});
    // The default size is kept in half-points; dividing by 2.0 and not by 2 keeps an odd value
    // exact, as 25 gives 12.5.
    format.setFontPointSize(richtext::kDefaultFontHalfPoints / 2.0);
    return format;
}

void appendQuestionRichText(QTextCursor &cursor, const QByteArray &rtf, int questionNumber)
{
    QTextDocument question;
    richtext::readRtf(rtf, question);
    // A stored text ends with a paragraph mark, which leaves an empty last paragraph. The one
    // after a table stays: a table can't end the document.
    const QTextBlock last = question.lastBlock();
    // A length of 1 is the block separator alone, so the paragraph is empty. The selection starts
    // on the previous block's separator: a block at 10 with length 6 gives position 15. Removing
    // from there to the end joins the two blocks and keeps the text before them.
    if (last.length() == 1 && last.previous().isValid() && !QTextCursor(last.previous()).currentTable()) {
        QTextCursor trailing(&question);
        trailing.setPosition(last.previous().position() + last.previous().length() - 1);
        trailing.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        trailing.removeSelectedText();
    }
    // Pictures are renamed before the fragment is taken, because the fragment carries the names
    // that the question has at that moment.
    movePictures(question, questionNumber, *cursor.document());
    // The first paragraph goes into the cursor's block, which would keep its own format.
    cursor.setBlockFormat(question.begin().blockFormat());
    cursor.insertFragment(QTextDocumentFragment(&question));
}

QVector<int> exportAllOrder(const TKVTest &test)
{
    return identityOrder(test.Questions.QuestionTable.size());
}

QVector<int> exportSelectionOrder(TKVTest &test, const RandomSource &random)
{
    QVector<int> positions;
    for (const TShowQuestionsItem &item : GenerateQuestionOrder(test, random))
        positions.append(item.Question);
    return positions;
}

// Places count from 0. With the built-in 28 letters, place 27 gives "я" and place 28 falls back to
// the number "29". The position must not be negative.
QString variantLetter(int position)
{
    const QString letters = creatorText("sPaperLetters");
    return position < letters.size() ? QString(letters[position]) : QString::number(position + 1);
}

// The row must lie within the question table; layoutPaperQuestions checks this before calling. The
// row names a kind and an index into that kind's own list.
PaperAnswers layoutPaperAnswers(const TKVTest &test, int row, const RandomSource &random, bool shuffleVariants)
{
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    const TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio:
        if (item.Index < q.Radio.size()) {
            QVector<bool> right(lines::count(q.Radio[item.Index].Answers), false);
            // The single right answer becomes a list of flags, so that both choice kinds share
            // choiceAnswers. A number past the last variant marks nothing and leaves the key
            // empty.
            if (q.Radio[item.Index].Right < right.size())
                right[q.Radio[item.Index].Right] = true;
            return choiceAnswers(q.Radio[item.Index].Answers, right, random, shuffleVariants);
        }
        break;
    case qkCheck:
        if (item.Index < q.Check.size())
            return choiceAnswers(q.Check[item.Index].Answers, q.Check[item.Index].Right, random, shuffleVariants);
        break;
    case qkSopost:
        if (item.Index < q.Sopost.size())
            return matchingAnswers(q.Sopost[item.Index], random);
        break;
    case qkEnter:
        if (item.Index < q.Enter.size())
            return typedAnswers(q.Enter[item.Index]);
        break;
    case qkSort:
        if (item.Index < q.Sort.size())
            return orderingAnswers(q.Sort[item.Index], random);
        break;
    }
    // Reached when the index lies past its list or the kind is none of the above. The question
    // keeps its place with no answers and an empty key.
    return {};
}

QVector<PaperQuestion> layoutPaperQuestions(const TKVTest &test, const QVector<int> &rows, const RandomSource &random,
                                            bool shuffleVariants)
{
    QVector<PaperQuestion> questions;
    for (const int row : rows) {
        // Rows outside the table are skipped, so the result can be shorter than rows. Printed
        // numbers follow the result and leave no gap.
        if (row >= 0 && row < test.Questions.QuestionTable.size())
            questions.append({row, layoutPaperAnswers(test, row, random, shuffleVariants)});
    }
    return questions;
}

QVector<PaperQuestion> drawPaperVariant(TKVTest &test, const RandomSource &random)
{
    // The selection uses the random source before the answers do. Swapping the steps would give
    // another paper for the same sequence of draws.
    const QVector<int> rows = exportSelectionOrder(test, random);
    return layoutPaperQuestions(test, rows, random, test.Header.Details.ShuffleAnswers);
}

QByteArray buildExportRtf(const TKVTest &test, const QVector<PaperQuestion> &questions, bool answerKey)
{
    QTextDocument joined;
    QTextCursor cursor(&joined);
    QStringList keys;
    for (const PaperQuestion &question : questions) {
        // The first question uses the paragraph that a new document already has; a new block there
        // would leave an empty line at the top.
        if (!joined.isEmpty())
            cursor.insertBlock(QTextBlockFormat(), paperTextFormat());
        cursor.insertText(QStringLiteral("%1. ").arg(keys.size() + 1), paperTextFormat());
        appendQuestionRichText(cursor, QuestionRichText(test, question.row), int(keys.size()) + 1);
        appendAnswers(cursor, question.answers);
        // The number of keys serves as the question counter, so a key is added even when it is
        // empty and only after the question is written. Skipping it would repeat a number and
        // shift the later entries of the answer key.
        keys.append(question.answers.key);
        for (int i = 0; i < kAnswerSpaceParagraphs; ++i)
            appendPlainParagraph(cursor, QString());
    }
    if (answerKey && !keys.isEmpty())
        appendAnswerKey(cursor, keys);
    return richtext::writeRtf(joined);
}
