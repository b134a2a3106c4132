/*
 * Turns a QTextDocument, or plain text, into RTF bytes. For a document, a first pass gathers fonts
 * and colours, then frames, tables, paragraphs and runs are written to m_out in document order,
 * and the header is built last and put in front. Character formatting is written as differences
 * from m_current, which must therefore match what a reader has in force at that point. Groups
 * restore formatting when they close, so the link code saves and restores m_current along with its
 * braces.
 */
#include "richtext/RtfWriter.h"

#include "richtext/RtfEscape.h"
#include "richtext/RtfObjects.h"
#include "richtext/RtfPictures.h"
#include "richtext/RtfProps.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace richtext {
namespace {

// 170 mm of text: 170 / 25.4 * 1440 is about 9638.
constexpr int kPageTextWidthTwips = 9638;  // A4 with 2 cm margins
constexpr int kListIndentTwips = 600;      // one list level, as the reader counts it
// Each full line holds 64 bytes as 128 digits.
constexpr int kHexLineBytes = 64;

int toTwips(double pixels)
{
    return qRound(pixels * kTwipsPerPixel);
}

// Adds no delimiter: plain text written next needs a space first, or it may be read as part of the
// word.
QByteArray word(const char *name, int value)
{
    return QByteArray(name) + QByteArray::number(value);
}

// Every style not named here is written as a numbered list.
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// Qt's generic family names mean nothing to Windows programs; they get the font Windows
// shows for them.
QString windowsFamily(const QString &family)
{
    if (family.isEmpty() || family.compare(u"Sans Serif", Qt::CaseInsensitive) == 0 ||
        family.compare(u"sans-serif", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kDefaultFontFamily);
    if (family.compare(u"Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Times New Roman");
    if (family.compare(u"Monospace", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Courier New");
    return family;
}

// One run of writing: fonts and colours collected first, then the body in document order.
class DocumentWriter
{
public:
    // Keeps a reference, so the document must outlive the writer.
    explicit DocumentWriter(const QTextDocument &doc) : m_doc(doc) {}
    QByteArray write();

private:
    void collect();
    int fontIndex(const QString &family);
    int colourIndex(const QColor &colour);
    bool isSymbolFont(int index) const;
    QString familyOf(const QTextCharFormat &format) const;
    CharProps propsOf(const QTextCharFormat &format);

    void writeHeader(QByteArray &header) const;
    void writeItems(QTextFrame::iterator it, bool inCell);
    void writeTable(const QTextTable *table);
    void writeRowDefinition(const QTextTable *table, int row);
    void writeCell(const QTextTableCell &cell);
    void writeBlock(const QTextBlock &block, bool inCell);
    void writeParagraphProps(const QTextBlock &block, bool inCell);
    void writeListMarker(const QTextBlock &block, const QTextList *list);
    void writeFragment(const QTextFragment &fragment);
    void writeCharProps(const CharProps &props);
    void setLink(const QString &href);
    void writeImage(const QTextImageFormat &format);
    void writePicture(const QTextImageFormat &format);
    void writeHex(const QByteArray &bytes);

    const QTextDocument &m_doc;
    // The body only; write() joins it to the header.
    QByteArray m_out;
    // The position in this list is the number written with \f, so entries are only ever appended.
    QStringList m_fonts;
    // The position plus one is the number written with \cf and \highlight.
    QList<QColor> m_colours;
    // What a reader has in force at the end of m_out. It carries over from one paragraph to the
    // next, since \pard resets paragraph properties only.
    CharProps m_current;
    // m_current as it was just before the open link's field; valid only while m_link is not empty.
    CharProps m_beforeLink;
    // The target of the field that is open in m_out, empty when there is none.
    QString m_link;
    bool m_usesBullets = false;
};

QByteArray DocumentWriter::write()
{
    collect();
    // The header says \deff0, so a reader starts in font 0 and the first run in that font needs no
    // \f.
    m_current.font = 0;
    writeItems(m_doc.rootFrame()->begin(), false);
    setLink({});
    QByteArray rtf;
    // The header is made after the body so that its tables hold every font and colour the body has
    // asked for. It opens the outermost group, which the brace below closes.
    writeHeader(rtf);
    rtf += m_out;
    rtf += "}\r\n";
    return rtf;
}

void DocumentWriter::collect()
{
    // The default family goes in first and so becomes font 0, on which \deff0, familyOf() and the
    // numbered list markers rely.
    fontIndex(windowsFamily(m_doc.defaultFont().family()));
    // Walking by blocks also reaches the paragraphs inside tables and frames.
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        if (const QTextList *list = block.textList(); list && isBullet(list->format().style()))
            m_usesBullets = true;
        // The result is dropped: the call is made because propsOf() enters the run's font and
        // colours in the lists.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            propsOf(it.fragment().charFormat());
    }
    // The fonts that writeListMarker() uses for its three kinds of bullet.
    if (m_usesBullets) {
        fontIndex(QStringLiteral("Symbol"));
        fontIndex(QStringLiteral("Courier New"));
        fontIndex(QStringLiteral("Wingdings"));
    }
}

int DocumentWriter::fontIndex(const QString &family)
{
    // The comparison is case-sensitive, so two spellings of one family get an entry each.
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        index = m_fonts.size();
        m_fonts.append(family);
    }
    return int(index);
}

// The fonts written with \fcharset2, as Windows knows them.
bool DocumentWriter::isSymbolFont(int index) const
{
    const QString &family = m_fonts[index];
    return family == u"Symbol" || family == u"Wingdings";
}

int DocumentWriter::colourIndex(const QColor &colour)
{
    if (!colour.isValid())
        return 0;
    // Brings colours given in another model, such as HSV, to RGB, so that equal ones share an
    // entry and the header can write red, green and blue.
    const QColor rgb = colour.toRgb();
    qsizetype index = m_colours.indexOf(rgb);
    if (index < 0) {
        index = m_colours.size();
        m_colours.append(rgb);
    }
    // The first colour collected gets number 1.
    return int(index) + 1;  // entry 0 is "automatic"
}

QString DocumentWriter::familyOf(const QTextCharFormat &format) const
{
    // A list of families takes precedence over the single family property, and only its first name
    // is used. With neither, the run takes the document's default font.
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.front().isEmpty())
            return windowsFamily(families.front());
    }
    if (format.hasProperty(QTextFormat::FontFamily))
        return windowsFamily(format.stringProperty(QTextFormat::FontFamily));
    return m_fonts.value(0);
}

// Not const: fonts and colours seen for the first time are added to the lists.
CharProps DocumentWriter::propsOf(const QTextCharFormat &format)
{
    CharProps props;
    props.font = fontIndex(familyOf(format));
    // Sizes are kept in half points: 11 pt gives 22, and 16 pixels become 12 pt and give 24. A
    // default font set in pixels reports -1 points, which leads to the built-in default.
    double points = m_doc.defaultFont().pointSizeF();
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    props.halfPoints = points > 0 ? qRound(points * 2) : kDefaultFontHalfPoints;
    // RTF has just bold or not bold, so demi-bold and heavier weights all become bold.
    props.bold = format.fontWeight() >= QFont::DemiBold;
    props.italic = format.fontItalic();
    props.underline = format.fontUnderline();
    props.strike = format.fontStrikeOut();
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        props.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        props.vertical = -1;
    // Without a brush the colour stays at the default of CharProps and adds nothing to the table.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        props.foreground = colourIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        props.background = colourIndex(format.background().color());
    if (format.isAnchor())
        props.href = format.anchorHref();
    return props;
}

void DocumentWriter::writeHeader(QByteArray &header) const
{
    header += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const bool symbol = isSymbolFont(int(i));
        header += "{" + word("\\f", int(i)) + (symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset204 ");
        appendRtfText(header, m_fonts[i]);
        header += ";}";
    }
    header += "}\r\n";
    if (!m_colours.isEmpty()) {
        // The lone semicolon is the empty entry 0, "automatic", which shifts the real colours to
        // start at 1.
        header += "{\\colortbl ;";
        for (const QColor &c : m_colours)
            header += word("\\red", c.red()) + word("\\green", c.green()) + word("\\blue", c.blue()) + ';';
        header += "}\r\n";
    }
    header += "\\viewkind4\\uc1";
}

// Paragraphs end with \par when another paragraph or a table follows; the empty paragraph
// that must stand before a table at the start of a frame is not written.
void DocumentWriter::writeItems(QTextFrame::iterator it, bool inCell)
{
    bool first = true;
    while (!it.atEnd()) {
        QTextFrame::iterator next = it;
        // The following item is needed in advance: the last paragraph gets no \par, because the
        // end of the cell or of the document closes it.
        ++next;
        const bool nextIsTable = !next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame());
        if (const QTextFrame *frame = it.currentFrame()) {
            const auto *table = qobject_cast<const QTextTable *>(frame);
            // After a table no \par is written, since \row has already ended its last paragraph.
            if (table && !inCell) {
                writeTable(table);
            } else {
                // The inner call leaves its last paragraph open, so the \par for it is written
                // here if anything follows.
                writeItems(frame->begin(), inCell);  // other frames and nested tables: their paragraphs
                if (!next.atEnd())
                    m_out += "\\par\r\n";
            }
        } else {
            const QTextBlock block = it.currentBlock();
            // A block's length counts its separator, so an empty paragraph has length 1.
            const bool leadingEmpty = first && block.length() <= 1 && nextIsTable && !inCell;
            if (!leadingEmpty) {
                writeBlock(block, inCell);
                if (!next.atEnd())
                    m_out += "\\par\r\n";
            }
        }
        first = false;
        it = next;
    }
}

void DocumentWriter::writeTable(const QTextTable *table)
{
    for (int row = 0; row < table->rows(); ++row) {
        writeRowDefinition(table, row);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // For a merged cell cellAt() returns the same cell at each place it covers, while
            // row() and column() give its first place. If a cell spans columns 0 and 1, column 1
            // gets the empty \cell, so that the row has as many \cell as \cellx.
            if (cell.row() == row && cell.column() == column)
                writeCell(cell);
            else
                m_out += "\\pard\\intbl\\cell\r\n";  // a place that a merged cell covers
        }
        m_out += "\\row\r\n";
    }
}

// Called for every row, because each RTF row carries its own definition ahead of its cells.
void DocumentWriter::writeRowDefinition(const QTextTable *table, int row)
{
    const QTextTableFormat format = table->format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    const int columns = table->columns();
    m_out += "\\trowd\\trgaph108\\trleft0";
    // \cellx takes the right edge of a cell, not its width, so the widths are added up along the
    // row.
    int right = 0;
    for (int column = 0; column < columns; ++column) {
        // A column without a constraint gives a default QTextLength, which is variable and gets an
        // equal share: 3212 twips each for three columns. A 25 per cent column gets 2410.
        const QTextLength length = widths.value(column);
        if (length.type() == QTextLength::FixedLength)
            right += toTwips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            right += qRound(length.rawValue() * kPageTextWidthTwips / 100);
        else
            right += kPageTextWidthTwips / columns;
        const QTextTableCell cell = table->cellAt(row, column);
        // The first row of a vertical merge is marked \clvmgf and the rows below it \clvmrg.
        // Columns work the same way with \clmgf and \clmrg.
        if (cell.rowSpan() > 1)
            m_out += cell.row() == row ? "\\clvmgf" : "\\clvmrg";
        if (cell.columnSpan() > 1)
            m_out += cell.column() == column ? "\\clmgf" : "\\clmrg";
        // The width of the border is not carried over: any border becomes a single line of 10
        // twips on all four sides.
        if (format.border() > 0)
            m_out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                     "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        // \cellx ends the definition of the cell, so its merge and border words must already be
        // written.
        m_out += word("\\cellx", right);
    }
    m_out += "\r\n";
}

void DocumentWriter::writeCell(const QTextTableCell &cell)
{
    // The last paragraph of the cell comes without \par; the \cell below ends it.
    writeItems(cell.begin(), true);
    setLink({});
    m_out += "\\cell\r\n";
}

void DocumentWriter::writeBlock(const QTextBlock &block, bool inCell)
{
    writeParagraphProps(block, inCell);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    // Closes the field before the caller writes \par or \cell, so no link group reaches over a
    // paragraph end. A link that goes on in the next block gets a field of its own.
    setLink({});
}

void DocumentWriter::writeParagraphProps(const QTextBlock &block, bool inCell)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard puts all paragraph properties back to their defaults, which is why values equal to the
    // default can be left out below.
    m_out += inCell ? "\\pard\\intbl" : "\\pard";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & Qt::AlignRight)
        m_out += "\\qr";
    else if (align & Qt::AlignJustify)
        m_out += "\\qj";
    const QTextList *list = block.textList();
    int left = toTwips(format.leftMargin());
    int first = toTwips(format.textIndent());
    if (list) {
        // The list indent is added to the block's own margin: level 2 adds 1200 twips.
        left += list->format().indent() * kListIndentTwips;
        // A hanging indent of 360 twips leaves room for the marker left of the text. It replaces
        // the block's own text indent.
        first = -360;
    }
    if (left != 0)
        m_out += word("\\li", left);
    if (format.rightMargin() != 0)
        m_out += word("\\ri", toTwips(format.rightMargin()));
    if (first != 0)
        m_out += word("\\fi", first);
    if (format.topMargin() != 0)
        m_out += word("\\sb", toTwips(format.topMargin()));
    if (format.bottomMargin() != 0)
        m_out += word("\\sa", toTwips(format.bottomMargin()));
    // With \slmult1 the value counts in 240ths of a line, so 150 per cent gives 360. With \slmult0
    // it is in twips, where a positive value means "at least" and a negative one "exactly".
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (format.lineHeight() != 100)
            m_out += word("\\sl", qRound(format.lineHeight() * 240 / 100)) + "\\slmult1";
        break;
    case QTextBlockFormat::MinimumHeight:
        m_out += word("\\sl", toTwips(format.lineHeight())) + "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        m_out += word("\\sl", -toTwips(format.lineHeight())) + "\\slmult0";
        break;
    default:
        break;
    }
    // The kind of a tab must precede its \tx; a left tab has no word for it.
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        if (tab.type == QTextOption::CenterTab)
            m_out += "\\tqc";
        else if (tab.type == QTextOption::RightTab)
            m_out += "\\tqr";
        else if (tab.type == QTextOption::DelimiterTab)
            m_out += "\\tqdec";
        m_out += word("\\tx", toTwips(tab.position));
    }
    // The space ends the last control word before the text. A list marker starts and ends with a
    // brace and needs none.
    if (list)
        writeListMarker(block, list);
    else
        m_out += ' ';
}

// Legacy \pn numbering, with the marker as \pntext for readers that draw no lists.
void DocumentWriter::writeListMarker(const QTextBlock &block, const QTextList *list)
{
    const QTextListFormat format = list->format();
    const QTextListFormat::Style style = format.style();
    if (isBullet(style)) {
        // Each marker is a character code that shows as a bullet only in its own font, so marker
        // and family must be chosen together.
        const char *marker = style == QTextListFormat::ListCircle   ? "o"
                             : style == QTextListFormat::ListSquare ? "\\'a7"
                                                                    : "\\'b7";
        const QString family = style == QTextListFormat::ListCircle   ? QStringLiteral("Courier New")
                               : style == QTextListFormat::ListSquare ? QStringLiteral("Wingdings")
                                                                      : QStringLiteral("Symbol");
        const QByteArray font = word("\\f", fontIndex(family));
        // The marker is written twice: once as ready text and once as the definition for readers
        // that number lists themselves. Both sit in groups, so their font ends with them and
        // m_current stays right.
        m_out += "{\\pntext" + font + ' ' + marker + "\\tab}{\\*\\pn\\pnlvlblt\\pnf" +
                 QByteArray::number(fontIndex(family)) + "\\pnindent0{\\pntxtb " + marker + "}}";
        return;
    }
    const char *kind = style == QTextListFormat::ListLowerAlpha   ? "\\pnlcltr"
                       : style == QTextListFormat::ListUpperAlpha ? "\\pnucltr"
                       : style == QTextListFormat::ListLowerRoman ? "\\pnlcrm"
                       : style == QTextListFormat::ListUpperRoman ? "\\pnucrm"
                                                                  : "\\pndec";
    m_out += "{\\pntext\\f0 ";
    // The item's text as Qt shows it, for example "3.", while the group after it describes the
    // numbering.
    appendRtfText(m_out, list->itemText(block));
    m_out += "\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1";
    m_out += kind;
    if (!format.numberSuffix().isEmpty()) {
        m_out += "{\\pntxta ";
        appendRtfText(m_out, format.numberSuffix());
        m_out += '}';
    }
    m_out += '}';
}

void DocumentWriter::writeFragment(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    const CharProps props = propsOf(format);
    // The link comes first: opening or closing it can change m_current, against which
    // writeCharProps() compares.
    setLink(props.href);
    if (format.isImageFormat()) {
        // Equal images side by side form one fragment with one placeholder character for each, so
        // the length is the number of images. The placeholders themselves are not written as text.
        for (qsizetype i = 0; i < fragment.length(); ++i)
            writeImage(format.toImageFormat());
        return;
    }
    writeCharProps(props);
    appendRtfText(m_out, fragment.text(), isSymbolFont(props.font));
}

void DocumentWriter::writeCharProps(const CharProps &props)
{
    const qsizetype start = m_out.size();
    CharProps &cur = m_current;
    if (props.font != cur.font)
        m_out += word("\\f", props.font);
    if (props.halfPoints != cur.halfPoints)
        m_out += word("\\fs", props.halfPoints);
    if (props.bold != cur.bold)
        m_out += props.bold ? "\\b" : "\\b0";
    if (props.italic != cur.italic)
        m_out += props.italic ? "\\i" : "\\i0";
    if (props.underline != cur.underline)
        m_out += props.underline ? "\\ul" : "\\ulnone";
    if (props.strike != cur.strike)
        m_out += props.strike ? "\\strike" : "\\strike0";
    // One word replaces another here: going from superscript to subscript writes just \sub, and
    // only normal text needs \nosupersub.
    if (props.vertical != cur.vertical)
        m_out += props.vertical > 0 ? "\\super" : props.vertical < 0 ? "\\sub" : "\\nosupersub";
    if (props.foreground != cur.foreground)
        m_out += word("\\cf", props.foreground);
    if (props.background != cur.background)
        m_out += word("\\highlight", props.background);
    // The link belongs to setLink(), so the value in m_current survives the copy.
    const QString href = cur.href;
    cur = props;
    cur.href = href;
    // The space ends the last word. If nothing was written, a space would become part of the text.
    if (m_out.size() != start)
        m_out += ' ';
}

// A hyperlink is a field whose result group holds the linked runs; leaving the group gives
// the reader back the properties from before it.
void DocumentWriter::setLink(const QString &href)
{
    // Neighbouring runs with the same target stay in one field, even when their formatting
    // differs.
    if (href == m_link)
        return;
    if (!m_link.isEmpty()) {
        // Closes the inner result group, \fldrslt and \field.
        m_out += "}}}";
        m_current = m_beforeLink;
    }
    m_link = href;
    if (href.isEmpty())
        return;
    // Taken after the old field is closed, so going straight from one link to another saves the
    // formatting outside both.
    m_beforeLink = m_current;
    m_out += "{\\field{\\*\\fldinst{HYPERLINK \"";
    appendRtfText(m_out, href);
    m_out += "\"}}{\\fldrslt{";
    m_current.href = href;
}

// A picture that shows an embedded object is written as the object with the picture as its
// result, which is how rich-edit controls write them and what other readers fall back on.
void DocumentWriter::writeImage(const QTextImageFormat &format)
{
    if (!isEmbeddedObject(format)) {
        writePicture(format);
        return;
    }
    // The kind becomes a control word, so it may hold letters only; an empty one, or one with a
    // digit or space, is replaced.
    QByteArray kind = format.property(ObjectKind).toByteArray();
    if (kind.isEmpty() || !std::all_of(kind.cbegin(), kind.cend(), [](char c) { return std::isalpha(uchar(c)); }))
        kind = "objemb";
    m_out += "{\\object\\" + kind + "{\\*\\objclass ";
    appendRtfText(m_out, QString::fromLatin1(format.property(ObjectClass).toByteArray()));
    m_out += '}';
    // The size is written only when both sides are known.
    if (format.width() > 0 && format.height() > 0)
        m_out += word("\\objw", toTwips(format.width())) + word("\\objh", toTwips(format.height()));
    m_out += "{\\*\\objdata\r\n";
    writeHex(format.property(ObjectData).toByteArray());
    // The first brace ends \objdata. The picture then goes into \result, and the two braces after
    // it close \result and \object.
    m_out += "}{\\result";
    writePicture(format);
    m_out += "}}";
}

void DocumentWriter::writePicture(const QTextImageFormat &format)
{
    const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    // A picture that still has its original data is written from those bytes, with no new
    // encoding. Others are encoded from the document's resource.
    const QByteArray originalKind = format.property(OriginalPictureKind).toByteArray();
    EncodedPicture picture;
    if (originalKind.isEmpty())
        picture = encodePicture(resource);
    // An image that cannot be encoded leaves no trace in the output.
    if (originalKind.isEmpty() && picture.blipWord.isEmpty())
        return;
    // With no valid pixel size, 1 by 1 stands in; a size set in the format still takes precedence
    // for display.
    const QSize pixels = picture.pixelSize.isValid() ? picture.pixelSize : QSize(1, 1);
    const double width = format.width() > 0 ? format.width() : pixels.width();
    const double height = format.height() > 0 ? format.height() : pixels.height();
    m_out += "{\\pict\\";
    if (originalKind.isEmpty()) {
        m_out += picture.blipWord + word("\\picw", pixels.width()) + word("\\pich", pixels.height());
    } else {
        // The original kinds give \picw and \pich in hundredths of a millimetre, at 96 pixels to
        // the inch: 96 pixels become 2540.
        const double himetricPerPixel = 2540.0 / 96.0;
        m_out += originalKind + word("\\picw", qRound(width * himetricPerPixel)) +
                 word("\\pich", qRound(height * himetricPerPixel));
    }
    // The goal is the size to show, which can differ from the pixel size of the data.
    m_out += word("\\picwgoal", toTwips(width)) + word("\\pichgoal", toTwips(height)) + "\r\n";
    writeHex(originalKind.isEmpty() ? picture.bytes : format.property(OriginalPictureData).toByteArray());
    m_out += '}';
}

void DocumentWriter::writeHex(const QByteArray &bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const qsizetype start = m_out.size();
    // Rounds up: 130 bytes need 3 lines, so 260 digits and 6 bytes of line ends. No bytes give no
    // lines.
    const qsizetype lines = (bytes.size() + kHexLineBytes - 1) / kHexLineBytes;
    // Grows the buffer once to the exact size. The pointer must be taken after this, since growing
    // can move the data, and the loop must write exactly as many line ends as counted here.
    m_out.resize(start + bytes.size() * 2 + lines * 2);
    char *dst = m_out.data() + start;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 127 too.
        const auto b = static_cast<unsigned char>(bytes[i]);
        *dst++ = kHex[b >> 4];
        *dst++ = kHex[b & 15];
        if ((i + 1) % kHexLineBytes == 0 || i + 1 == bytes.size()) {
            *dst++ = '\r';
            *dst++ = '\n';
        }
    }
}

}  // namespace

QByteArray writeRtf(const QTextDocument &doc)
{
    // Each call has a writer of its own, so no fonts, colours or formatting carry over between
    // documents.
    return DocumentWriter(doc).write();
}

QByteArray rtfFromPlainText(const QString &text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 ";
    rtf += kDefaultFontFamily;
    // Font and size are set once and hold for every line, as \par does not reset them.
    rtf += ";}}\r\n\\viewkind4\\uc1\\pard\\f0" + word("\\fs", kDefaultFontHalfPoints) + ' ';
    // Splitting always gives at least one line, so empty text becomes a document with one empty
    // paragraph.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        // For text with CR LF line ends, the CR is left at the end of each piece.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Written between lines, so a newline at the end of the text gives a last empty paragraph.
        // The line break also ends the word \par, so a line starting with "d" is not read as
        // \pard.
        if (i > 0)
            rtf += "\\par\r\n";
        appendRtfText(rtf, line);
    }
    rtf += "}\r\n";
    return rtf;
}

}  // namespace richtext
