/*
 * Builds the PDF of a drawn paper set: question pages, answer sheets and keys, each part present
 * when its flag is set. writePaperPdf hands PaperPages one block at a time with a function that
 * fills the block's document through a cursor, and the final print call places the blocks and
 * writes the pages. All three parts read the same PaperVariant and PaperQuestion data, which is
 * what keeps question numbers and answer letters the same on all of them. Lengths come in two
 * units, device dots for paragraphs and pictures and 96 dpi pixels for tables, so a length must go
 * through the converter that suits its use.
 */
#include "workshop/core/PaperPdf.h"

#include "common/Cp1251.h"
#include "workshop/core/Messages.h"
#include "workshop/core/PaperPages.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPixmap>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

constexpr qreal kTitlePoints = 14;
constexpr qreal kHeadingPoints = 12;
constexpr qreal kNotePoints = 9;
constexpr qreal kAnswerIndent = 6;      // mm
constexpr qreal kNumberColumn = 8;      // mm, the "№" column of a sheet
constexpr qreal kBoxWidth = 8;          // mm, a box of a sheet
constexpr int kLeastSheetBoxes = 8;     // a typed answer gets at least this many boxes' width
constexpr qreal kPictureRoom = 0.8;     // of the page's height a picture may take
constexpr qreal kGridPoints = 0.5;      // a cell's edge: a line between two cells is two edges
constexpr qreal kTextPadding = 0.8;     // mm around a table's text
constexpr qreal kBoxPadding = 1.4;      // mm around a sheet's box, so a hand-written number fits

// Follows each ordering line and each right-column line of matching, where the learner writes a
// number.
const QString kBlank = QStringLiteral("______");

qreal millimetres(const QTextDocument &document, qreal mm)
{
    // The layout must already have a paint device. PaperPages::addBlock sets the writer as that
    // device before it calls fill, so this works inside the fill functions but not on a bare
    // QTextDocument.
    return mm * document.documentLayout()->paintDevice()->logicalDpiX() / 25.4;
}

// Tables take their borders, padding, margins and fixed widths in pixels of a 96 dpi screen,
// which the layout scales to the printer.
qreal tableLength(qreal mm)
{
    // For example, the 8 mm number column becomes 8 * 96 / 25.4, about 30.2 pixels, whatever the
    // writer's resolution.
    return mm * 96 / 25.4;
}

// With points left at 0 the size of paperTextFormat is kept; weight and slant are set either way,
// so they don't depend on that base format.
QTextCharFormat textFormat(qreal points = 0, bool bold = false, bool italic = false)
{
    QTextCharFormat format = paperTextFormat();
    if (points > 0)
        format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

// A paragraph of its own; the document's first one is its empty first block.
void appendParagraph(QTextCursor &cursor, const QString &text, const QTextCharFormat &format,
                     Qt::Alignment alignment = Qt::AlignLeft, qreal indent = 0)
{
    QTextBlockFormat block;
    block.setAlignment(alignment);
    block.setLeftMargin(indent);
    // A new document already holds one empty block, and inserting another would leave a blank line
    // on top. An empty text leaves the document empty, so after an empty first paragraph the next
    // one takes over the same block.
    if (cursor.document()->isEmpty() && cursor.atStart())
        cursor.setBlockFormat(block);
    else
        cursor.insertBlock(block, format);
    cursor.insertText(text, format);
}

QString testName(const TKVTest &test)
{
    return cp1251::toUnicode(test.Header.Details.Name);
}

// Test name, the heading below it, and the blanks a learner fills in.
void appendPaperHeading(QTextCursor &cursor, const TKVTest &test, const QString &heading)
{
    appendParagraph(cursor, testName(test), textFormat(kTitlePoints, true), Qt::AlignHCenter);
    appendParagraph(cursor, heading, textFormat(kHeadingPoints, true), Qt::AlignHCenter);
    appendParagraph(cursor, QString(), textFormat());
    appendParagraph(cursor, creatorText("sPaperBlanks"), textFormat());
}

// A table with a grid of the given width in points (none for 0), cells padded as given in mm.
QTextTableFormat tableFormat(const QVector<QTextLength> &columns, qreal borderPoints, qreal paddingMm)
{
    QTextTableFormat format;
    // The width goes from points to millimetres to pixels: 0.5 pt is about 0.18 mm, or 0.67
    // pixels. A width of 0 stays 0 and gives a table without a grid.
    format.setBorder(tableLength(borderPoints * 25.4 / 72));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setCellSpacing(0);
    format.setCellPadding(tableLength(paddingMm));
    format.setColumnWidthConstraints(columns);
    // The first row is repeated at the top of the next page when a table breaks across pages. A
    // table without a heading row has to set this back to 0.
    format.setHeaderRowCount(1);
    return format;
}

// Expects an empty cell: the alignment goes to the cell's first block and the text is inserted at
// its start, in front of anything already there.
void setCellText(QTextTable *table, int row, int column, const QString &text, const QTextCharFormat &format,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat block;
    block.setAlignment(alignment);
    cell.setBlockFormat(block);
    cell.insertText(text, format);
}

// Kinds without an instruction, typed answers among them, give an empty string, and appendAnswers
// then prints no note line.
QString instruction(quint8 kind)
{
    switch (kind) {
    case qkRadio: return creatorText("sPaperChooseOne");
    case qkCheck: return creatorText("sPaperChooseMany");
    case qkSopost: return creatorText("sPaperMatch");
    case qkSort: return creatorText("sPaperOrder");
    default: return QString();
    }
}

void appendMatchingColumns(QTextCursor &cursor, const PaperAnswers &answers)
{
    // The columns may differ in length, so the table takes the longer one. With 3 left and 4 right
    // lines there are 4 rows; the last has an empty left cell, which value() supplies for an index
    // past the end.
    const int rows = int(std::max(answers.left.size(), answers.right.size()));
    if (rows == 0)
        return;
    QTextTableFormat format = tableFormat({QTextLength(QTextLength::PercentageLength, 50),
                                                               QTextLength(QTextLength::PercentageLength, 50)},
                                          0, kTextPadding);
    // The first row holds answers, not headings, so it must not be repeated on a following page.
    format.setHeaderRowCount(0);
    format.setLeftMargin(tableLength(kAnswerIndent));
    QTextTable *table = cursor.insertTable(rows, 2, format);
    for (int row = 0; row < rows; ++row) {
        setCellText(table, row, 0, answers.left.value(row), textFormat());
        // Checked so that a row past the end of the right column gets no blank to fill in, and so
        // that right is not indexed out of range.
        if (row < answers.right.size())
            setCellText(table, row, 1, answers.right[row] + QStringLiteral("  ") + kBlank, textFormat());
    }
    // insertTable leaves the cursor in the first cell. Without this move the next paragraph would
    // land inside the table instead of below it.
    cursor.movePosition(QTextCursor::End);
}

void appendAnswers(QTextCursor &cursor, quint8 kind, const PaperAnswers &answers)
{
    // The same kAnswerIndent is converted here with millimetres for paragraphs and in
    // appendMatchingColumns with tableLength for the table, because the two kinds of margin are
    // given in different units.
    const qreal indent = millimetres(*cursor.document(), kAnswerIndent);
    const QString note = instruction(kind);
    if (!note.isEmpty())
        appendParagraph(cursor, note, textFormat(kNotePoints, false, true));
    // Ordering is answered beside its lines; the other kinds print their variants without a blank.
    const QString blank = kind == qkSort ? QStringLiteral("  ") + kBlank : QString();
    for (const QString &line : answers.variants)
        appendParagraph(cursor, line + blank, textFormat(), Qt::AlignLeft, indent);
    if (kind == qkSopost)
        appendMatchingColumns(cursor, answers);
    if (answers.answerLine)
        appendParagraph(cursor, creatorText("sPaperAnswerLine"), textFormat(), Qt::AlignLeft, indent);
}

// A picture wider than the page, or taller than most of it, is scaled down to fit whole.
void fitPictures(QTextDocument &document, const QSizeF &room)
{
    QTextObjectInterface *handler = document.documentLayout()->handlerForObject(QTextFormat::ImageObject);
    if (!handler)
        return;
    struct Resized {
        int position;
        int length;
        QTextImageFormat format;
    };
    // New sizes are collected first and applied after the walk, since changing a format rearranges
    // the fragments being iterated. The stored positions stay valid because setCharFormat changes
    // no text.
    QVector<Resized> resized;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            // The size as laid out on the writer, in the same device dots as room. An empty size
            // is skipped, which also keeps the divisions below away from zero.
            const QSizeF printed = handler->intrinsicSize(&document, fragment.position(), image);
            if (printed.isEmpty())
                continue;
            // One factor for both sides keeps the proportions, and the 1.0 means pictures are
            // never enlarged. A 2000 by 1000 picture in a room of 1000 by 800 gets min(1, 0.5,
            // 0.8) = 0.5 and becomes 1000 by 500.
            const qreal scale = std::min({1.0, room.width() / printed.width(), room.height() / printed.height()});
            if (scale >= 1.0)
                continue;
            // The format's size is in picture units, which the writer prints larger: find by how much.
            QTextImageFormat unit = image;
            unit.setWidth(100);
            unit.setHeight(100);
            // Measures a trial width of 100 units. If it prints 400 dots wide, perUnit is 4, and a
            // picture meant to be 1000 dots wide gets a format width of 250.
            const qreal perUnit = handler->intrinsicSize(&document, fragment.position(), unit).width() / 100;
            if (perUnit <= 0)
                continue;
            image.setWidth(printed.width() * scale / perUnit);
            image.setHeight(printed.height() * scale / perUnit);
            resized.append({fragment.position(), fragment.length(), image});
        }
    }
    for (const Resized &picture : resized) {
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

// The pictures of a question decoded once for the whole set: every variant then prints the same
// pixmap, which the PDF holds once.
class SharedPictures
{
public:
    void share(QTextDocument &document, int row)
    {
        // Counts the question's pictures in document order. Together with the table row it makes
        // the key, because the resource names are made for the printed question number, which can
        // differ between variants. This relies on a question giving its pictures in the same order
        // each time.
        int number = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (!image.isValid())
                    continue;
                const QUrl name(image.name());
                const QString key = QStringLiteral("%1/%2").arg(row).arg(number++);
                // A picture that can't be decoded is stored as a null pixmap, so it is not tried
                // again for the next variant; the check below then leaves the document's own
                // resource in place.
                if (!m_pixmaps.contains(key))
                    m_pixmaps.insert(key, pixmapOf(document.resource(QTextDocument::ImageResource, name)));
                if (!m_pixmaps[key].isNull())
                    document.addResource(QTextDocument::ImageResource, name, m_pixmaps[key]);
            }
        }
    }

private:
    // The resource may be a pixmap, an image or the encoded bytes of one. Anything else ends as a
    // null pixmap.
    static QPixmap pixmapOf(const QVariant &resource)
    {
        if (resource.userType() == QMetaType::QPixmap)
            return resource.value<QPixmap>();
        const QImage image = resource.userType() == QMetaType::QImage ? resource.value<QImage>()
                                                                       : QImage::fromData(resource.toByteArray());
        return QPixmap::fromImage(image);
    }

    QHash<QString, QPixmap> m_pixmaps;
};

// question.row indexes QuestionTable directly, so it must lie inside the table;
// layoutPaperQuestions drops rows that don't. number is the printed position, not the row.
void fillQuestion(QTextDocument &document, const TKVTest &test, const PaperQuestion &question, int number,
                  const QSizeF &pictureRoom, SharedPictures &pictures)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("%1. ").arg(number), textFormat(0, true));
    appendQuestionRichText(cursor, QuestionRichText(test, question.row), number);
    // The answers belong below the whole question text, wherever inserting it left the cursor.
    cursor.movePosition(QTextCursor::End);
    appendAnswers(cursor, test.Questions.QuestionTable[question.row].Kind, question.answers);
    // Runs once all the content is in, and before fitPictures, so that the sizes are measured on
    // the shared pixmaps that will be printed.
    pictures.share(document, question.row);
    fitPictures(document, pictureRoom);
}

// How many boxes a question has on the sheet: one per printed letter; none for a typed answer.
int boxCount(const PaperQuestion &question)
{
    // Choice and ordering questions fill variants and matching fills right, so the longer list is
    // the one in use. Four variants give 4 boxes, a right column of five lines gives 5.
    return int(std::max(question.answers.variants.size(), question.answers.right.size()));
}

void fillSheet(QTextDocument &document, const TKVTest &test, const PaperVariant &variant)
{
    QTextCursor cursor(&document);
    appendPaperHeading(cursor, test, creatorText("sPaperSheetTitle").arg(variant.number));
    appendParagraph(cursor, creatorText("sPaperSheetHint"), textFormat(kNotePoints, false, true));
    appendParagraph(cursor, QString(), textFormat());

    // Every row shares one set of columns, so the question with the most letters sets the number
    // for the whole sheet.
    int boxes = kLeastSheetBoxes;
    for (const PaperQuestion &question : variant.questions)
        boxes = std::max(boxes, boxCount(question));
    // The body width in millimetres less the number column. On A4 that is 210 - 40 - 8 = 162 mm: 8
    // boxes keep the full 8 mm, while 30 boxes shrink to 5.4 mm each so that the table stays
    // within the page.
    const qreal room = document.textWidth() / millimetres(document, 1) - kNumberColumn;
    const qreal box = std::min(kBoxWidth, room / boxes);
    QVector<QTextLength> columns{QTextLength(QTextLength::FixedLength, tableLength(kNumberColumn))};
    for (int i = 0; i < boxes; ++i)
        columns.append(QTextLength(QTextLength::FixedLength, tableLength(box)));

    QTextTable *table = cursor.insertTable(int(variant.questions.size()) + 1, boxes + 1, tableFormat(columns, kGridPoints, kBoxPadding));
    const QTextCharFormat heading = textFormat(kNotePoints, true);
    setCellText(table, 0, 0, creatorText("sPaperNumber"), heading);
    for (int i = 0; i < boxes; ++i)
        setCellText(table, 0, i + 1, variantLetter(i), heading, Qt::AlignHCenter);
    QTextTableCellFormat unused;
    unused.setBackground(QColor(0xD8, 0xD8, 0xD8));
    for (int q = 0; q < variant.questions.size(); ++q) {
        const int row = q + 1;
        setCellText(table, row, 0, QString::number(row), heading);
        const PaperQuestion &question = variant.questions[q];
        // A typed answer has no letters to tick, so its boxes are merged into one wide field. The
        // row then has no separate cells left to shade, hence the continue.
        if (question.answers.answerLine) {
            table->mergeCells(row, 1, 1, boxes);
            continue;
        }
        // Shades the boxes past the question's last letter. With 4 variants and 8 boxes, i runs
        // from 4 to 7, which is table columns 5 to 8, as column 0 holds the number.
        for (int i = boxCount(question); i < boxes; ++i)
            table->cellAt(row, i + 1).setFormat(unused);
    }
}

// The key of one printed question in the sheet's terms.
QString keyText(const TKVTest &test, const PaperQuestion &question)
{
    const QStringList right = paperRightAnswers(test, question);
    switch (test.Questions.QuestionTable[question.row].Kind) {
    case qkSopost:
    case qkSort: {
        QStringList pairs;
        // The index is the printed letter's position, so empty entries are skipped here and not
        // removed beforehand, which would shift the later letters. For "2", "", "1" the first
        // letter is paired with 2 and the third with 1.
        for (int i = 0; i < right.size(); ++i) {
            if (!right[i].isEmpty())
                pairs.append(QStringLiteral("%1 — %2").arg(variantLetter(i), right[i]));
        }
        return pairs.join(QStringLiteral(", "));
    }
    case qkEnter:
        // A semicolon keeps answers apart even when one of them contains a comma.
        return right.join(QStringLiteral("; "));
    default:
        return right.join(QStringLiteral(", "));
    }
}

// Adds nothing when the test yields no scale for this total. Otherwise each row gives a mark with
// the percentage and the points it starts from.
void appendMarkScale(QTextCursor &cursor, const TKVTest &test, int total)
{
    const QVector<PaperMark> scale = paperMarkScale(test, total);
    if (scale.isEmpty())
        return;
    const QVector<QTextLength> columns{QTextLength(QTextLength::PercentageLength, 50),
                                       QTextLength(QTextLength::PercentageLength, 25),
                                       QTextLength(QTextLength::PercentageLength, 25)};
    QTextTable *table = cursor.insertTable(int(scale.size()) + 1, 3, tableFormat(columns, kGridPoints, kTextPadding));
    const QTextCharFormat heading = textFormat(kNotePoints, true);
    setCellText(table, 0, 0, creatorText("sPaperMark"), heading);
    setCellText(table, 0, 1, creatorText("sPaperPercent"), heading);
    setCellText(table, 0, 2, creatorText("sPaperPoints"), heading);
    for (int i = 0; i < scale.size(); ++i) {
        setCellText(table, i + 1, 0, scale[i].mark, textFormat());
        setCellText(table, i + 1, 1, creatorText("sPaperFromPercent").arg(scale[i].percent), textFormat());
        setCellText(table, i + 1, 2, creatorText("sPaperFromPoints").arg(scale[i].points), textFormat());
    }
    cursor.movePosition(QTextCursor::End);
}

// The seed is printed with the key, tying the sheet of paper to the draw it belongs to.
void fillKey(QTextDocument &document, const TKVTest &test, const PaperVariant &variant, quint32 seed)
{
    QTextCursor cursor(&document);
    appendParagraph(cursor, creatorText("sPaperKeyTitle").arg(variant.number), textFormat(kHeadingPoints, true));
    appendParagraph(cursor, testName(test) + QStringLiteral(". ") + creatorText("sPaperSeed").arg(seed),
                    textFormat(kNotePoints));
    const QVector<QTextLength> columns{QTextLength(QTextLength::PercentageLength, 8),
                                       QTextLength(QTextLength::PercentageLength, 14),
                                       QTextLength(QTextLength::PercentageLength, 66),
                                       QTextLength(QTextLength::PercentageLength, 12)};
    QTextTable *table = cursor.insertTable(int(variant.questions.size()) + 1, 4, tableFormat(columns, kGridPoints, kTextPadding));
    const QTextCharFormat heading = textFormat(kNotePoints, true);
    setCellText(table, 0, 0, creatorText("sPaperNumber"), heading);
    setCellText(table, 0, 1, creatorText("sPaperTestQuestion"), heading);
    setCellText(table, 0, 2, creatorText("sPaperAnswer"), heading);
    setCellText(table, 0, 3, creatorText("sPaperPoints"), heading);
    for (int q = 0; q < variant.questions.size(); ++q) {
        const PaperQuestion &question = variant.questions[q];
        setCellText(table, q + 1, 0, QString::number(q + 1), textFormat());
        // The question's number in the test, beside its number on paper in the first column. Table
        // row 11 printed third shows 3 and 12.
        setCellText(table, q + 1, 1, QString::number(question.row + 1), textFormat());
        setCellText(table, q + 1, 2, keyText(test, question), textFormat());
        setCellText(table, q + 1, 3, QString::number(paperPrice(test, question.row)), textFormat());
    }
    // Leaves the table, so that the total and the mark scale go below it and not into its first
    // cell.
    cursor.movePosition(QTextCursor::End);
    const int total = paperTotalPoints(test, variant);
    appendParagraph(cursor, creatorText("sPaperTotal").arg(total), textFormat(0, true));
    appendMarkScale(cursor, test, total);
}

}  // namespace

void writePaperPdf(const TKVTest &test, const PaperSet &set, const PaperPrint &print, QIODevice &out)
{
    QPdfWriter writer(&out);
    // Must come before PaperPages is constructed, which works out the body's width and height from
    // the writer's page at that moment.
    writer.setPageSize(QPageSize(print.pageSize));
    writer.setTitle(testName(test));
    writer.setCreator(creatorText("sApplicationTitle"));
    PaperPages pages(writer, print.duplex);
    // The height is held to 0.8 of the body so that a tall picture leaves room on the page for the
    // question's number and some of its text.
    const QSizeF pictureRoom(pages.bodyWidth(), pages.bodyHeight() * kPictureRoom);
    // One cache for all variants; made per variant, it would decode the same pictures again and
    // share nothing between them.
    SharedPictures pictures;
    if (print.parts & PaperQuestions) {
        for (const PaperVariant &variant : set.variants) {
            const QString section = creatorText("sPaperVariant").arg(variant.number);
            // The heading starts a page and with it the variant's own page count in the footer.
            // The lambdas may capture loop variables by reference because addBlock calls fill
            // before it returns.
            pages.addBlock(section, true, [&](QTextDocument &document) {
                QTextCursor heading(&document);
                appendPaperHeading(heading, test, section);
            });
            for (int q = 0; q < variant.questions.size(); ++q) {
                // Each question is a block of its own, so PaperPages can move it whole to the next
                // page when it doesn't fit on the rest of this one.
                pages.addBlock(section, false, [&](QTextDocument &document) {
                    fillQuestion(document, test, variant.questions[q], q + 1, pictureRoom, pictures);
                });
            }
        }
    }
    if (print.parts & PaperSheets) {
        for (const PaperVariant &variant : set.variants) {
            pages.addBlock(creatorText("sPaperSheetTitle").arg(variant.number), true,
                           [&](QTextDocument &document) { fillSheet(document, test, variant); });
        }
    }
    if (print.parts & PaperKey) {
        for (const PaperVariant &variant : set.variants) {
            // Only the first variant's key starts a page. The others follow below it, so all the
            // keys form one unit with common page numbers and, in duplex, at most one padding
            // page.
            pages.addBlock(creatorText("sPaperAnswers"), &variant == &set.variants.first(),
                           [&](QTextDocument &document) { fillKey(document, test, variant, set.seed); });
        }
    }
    // Every document is kept in memory until this call. With no part chosen or no variants there
    // are no blocks, and the PDF gets a single blank page.
    pages.print();
}
