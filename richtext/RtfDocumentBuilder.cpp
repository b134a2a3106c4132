/*
 * Turns text, paragraph, cell and row events into edits made through one QTextCursor. Text
 * collects in m_run and goes into the document when the character properties change or before the
 * cursor moves or a block is formatted. Breaks are deferred: an ended paragraph, cell or row only
 * leaves a flag or a column number, and beginContent() acts on it when more content arrives.
 * finish() has to be the last call, or text still in m_run is lost.
 */
#include "richtext/RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace richtext {
namespace {

constexpr int kMaxColumns = 63;
constexpr int kListIndentTwips = 600;  // one list level: 40 px, QTextDocument's indent width
constexpr std::size_t kFormatCacheSize = 16;

Qt::Alignment toQt(Align align)
{
    switch (align) {
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Justify:
        return Qt::AlignJustify;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

QList<QTextOption::Tab> toQt(const QList<TabStop> &tabs)
{
    static constexpr QTextOption::TabType kTypes[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                      QTextOption::RightTab, QTextOption::DelimiterTab};
    QList<QTextOption::Tab> result;
    for (const TabStop &tab : tabs) {
        // The mask keeps the index within the four entries of kTypes.
        QTextOption::Tab qtTab(tab.position / kTwipsPerPixel, kTypes[tab.kind & 3]);
        if (tab.kind == 3)
            qtTab.delimiter = u'.';
        result.append(qtTab);
    }
    return result;
}

void setLineHeight(QTextBlockFormat &format, const ParaProps &para)
{
    if (para.lineSpacing == 0)
        return;
    // Multiple spacing counts in 240ths of a line, so 360 gives 150 percent. Otherwise the value
    // is in twips: positive is a minimum height, negative an exact one.
    if (para.lineMultiple && para.lineSpacing > 0)
        format.setLineHeight(para.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        format.setLineHeight(para.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else
        format.setLineHeight(-double(para.lineSpacing) / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
}

// A table list takes its depth from the level, so level 0 gives 1. Other lists derive it from the
// left indent: 1200 twips give 2, while 200 round to 0 and are raised to 1.
int listIndent(const ParaProps &para)
{
    if (para.list.kind == ListRef::Kind::Table)
        return qBound(1, para.list.level + 1, 9);
    return qBound(1, qRound(double(para.leftIndent) / kListIndentTwips), 9);
}

}  // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &doc, const RtfTables &tables)
    : m_doc(doc), m_tables(tables), m_cursor(&doc)
{
}

// The caller appends to the returned buffer. When the properties differ, the old run is flushed
// before m_runProps changes, because flush() formats the run with m_runProps.
QString &RtfDocumentBuilder::textBuffer(const CharProps &chr, const ParaProps &para)
{
    beginContent(para);
    if (!(chr == m_runProps)) {
        flush();
        m_runProps = chr;
    }
    return m_run;
}

void RtfDocumentBuilder::flush()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runProps));
    m_run.resize(0);  // keeps the buffer for the next run
}

// Searches a small cache before building a format. Only properties that differ from the defaults
// are set, so the rest follows the document's own defaults.
QTextCharFormat RtfDocumentBuilder::charFormat(const CharProps &chr)
{
    for (const auto &[props, format] : m_formatCache) {
        if (props == chr)
            return format;
    }
    QTextCharFormat format;
    if (const FontDef *font = m_tables.font(chr.font); font && !font->name.isEmpty() && !font->isSymbolFont())
        format.setFontFamilies(QStringList{font->name});
    // Half points keep sizes such as 12.5 pt, which arrives as 25.
    if (chr.halfPoints > 0)
        format.setFontPointSize(chr.halfPoints / 2.0);
    if (chr.bold)
        format.setFontWeight(QFont::Bold);
    if (chr.italic)
        format.setFontItalic(true);
    if (chr.underline)
        format.setFontUnderline(true);
    if (chr.strike)
        format.setFontStrikeOut(true);
    if (chr.vertical != 0)
        format.setVerticalAlignment(chr.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                     : QTextCharFormat::AlignSubScript);
    if (const QColor fg = m_tables.colour(chr.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = m_tables.colour(chr.background); bg.isValid())
        format.setBackground(bg);
    if (!chr.href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(chr.href);
    }
    // The entry that was added first goes, even if it was used a moment ago.
    if (m_formatCache.size() >= kFormatCacheSize)
        m_formatCache.erase(m_formatCache.begin());
    m_formatCache.emplace_back(chr, format);
    return format;
}

// Has to run before anything is inserted or formatted. The table state is settled first, since
// changing table or cell moves the cursor and can clear or set the pending break; a break still
// pending after that becomes a new block.
void RtfDocumentBuilder::beginContent(const ParaProps &para)
{
    if (m_table && !para.inTable)
        exitTable();
    else if (para.inTable && (!m_table || m_rowEnded))
        enterTable();
    if (m_table)
        enterCell();
    if (m_breakPending) {
        flush();
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_breakPending = false;
    }
}

void RtfDocumentBuilder::enterTable()
{
    flush();
    if (m_table) {  // a new row of the table in progress
        m_table->appendRows(1);
        moveToCell(m_tableRow + 1, 0);
        m_rowEnded = false;
        applyColumnWidths();
        return;
    }
    QTextTableFormat format;
    format.setBorder(m_row.borders ? 1 : 0);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    // A row that defines no cells still gets one column.
    const int columns = qBound(1, int(m_row.cellRights.size()), kMaxColumns);
    m_table = m_cursor.insertTable(1, columns, format);
    // The table begins with blocks of its own, so the break owed by the paragraph before it is
    // dropped; inserting it would leave an empty paragraph above the table.
    m_breakPending = false;
    m_rowEnded = false;
    moveToCell(0, 0);
    applyColumnWidths();
}

void RtfDocumentBuilder::exitTable()
{
    flush();
    m_cursor = m_table->lastCursorPosition();
    // A QTextDocument has a block after each table, and the cursor lands there, so no break is
    // needed for the text that follows.
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_breakPending = false;
}

void RtfDocumentBuilder::moveToCell(int row, int column)
{
    flush();
    m_tableRow = row;
    m_tableColumn = column;
    m_cursorColumn = column;
    m_cursor = m_table->cellAt(row, column).firstCursorPosition();
}

// Content after \cell goes to the next cell, made when the row has no more.
void RtfDocumentBuilder::enterCell()
{
    // Equal columns mean that the cursor is already in the right cell; a pending break then stays
    // and separates two paragraphs of that cell.
    if (m_tableColumn == m_cursorColumn)
        return;
    if (m_tableColumn >= m_table->columns()) {
        if (m_table->columns() >= kMaxColumns) {
            m_tableColumn = m_cursorColumn;  // extra cells share the last column
            // beginContent() turns this into a new block at once. With 63 columns, content meant
            // for column 63 goes back to column 62 and starts on a line of its own there.
            m_breakPending = true;
            return;
        }
        addColumns(m_tableColumn + 1 - m_table->columns());
    }
    moveToCell(m_tableRow, m_tableColumn);
    m_breakPending = false;
}

// A QTextTable has one set of widths for all its rows, so a later row's definition replaces that
// of the rows above.
void RtfDocumentBuilder::applyColumnWidths()
{
    if (m_row.cellRights.isEmpty())
        return;
    if (m_table->columns() < m_row.cellRights.size())
        addColumns(qMin<int>(m_row.cellRights.size(), kMaxColumns) - m_table->columns());
    QTextTableFormat format = m_table->format();
    QList<QTextLength> widths;
    int left = m_row.left;
    for (int right : m_row.cellRights) {
        // The right edges become widths by subtraction: left 0 with edges 1500 and 4500 gives 1500
        // and 3000 twips. An edge that does not lie beyond the one before it counts as 1 twip.
        widths.append(QTextLength(QTextLength::FixedLength, qMax(1, right - left) / kTwipsPerPixel));
        left = right;
        if (widths.size() == m_table->columns())
            break;
    }
    widths.resize(m_table->columns());  // one width per column, see addColumns()
    format.setColumnWidthConstraints(widths);
    if (m_row.borders)
        format.setBorder(1);
    m_table->setFormat(format);
}

// QTextTable (Qt 6.4) corrupts memory when it inserts columns while it holds fewer column
// widths than columns; so the widths are made as many as the columns first.
void RtfDocumentBuilder::addColumns(int count)
{
    QTextTableFormat format = m_table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty() && widths.size() != m_table->columns()) {
        widths.resize(m_table->columns());
        format.setColumnWidthConstraints(widths);
        m_table->setFormat(format);
    }
    m_table->appendColumns(count);
}

// Cells that the row definition marks as merged into the cell before them or above them.
void RtfDocumentBuilder::applyMerges()
{
    const int columns = qMin(int(m_row.merges.size()), m_table->columns());
    int first = -1;
    // Runs one step past the last column so that a merge reaching the end of the row is closed as
    // well. Flags 1, 2, 0 merge columns 0 and 1 when column 2 is reached. A MergeNext with no cell
    // before it has no effect.
    for (int column = 0; column <= columns; ++column) {
        const uint8_t merge = column < columns ? m_row.merges[column] : 0;
        if (merge & TableRowDef::MergeNext)
            continue;
        if (first >= 0 && column - first > 1)
            m_table->mergeCells(m_tableRow, first, 1, column - first);
        first = column;
    }
    for (int column = 0; column < columns && m_tableRow > 0; ++column) {
        if (!(m_row.merges[column] & TableRowDef::MergeDownNext))
            continue;
        const QTextTableCell above = m_table->cellAt(m_tableRow - 1, column);
        // A column covered by a wide cell above reports that cell's first column and is skipped,
        // so the wide cell is merged once. above.row() is the top of an earlier merge: from row 2,
        // a cell starting in row 0 grows to three rows.
        if (above.column() == column)
            m_table->mergeCells(above.row(), column, m_tableRow - above.row() + 1, above.columnSpan());
    }
}

void RtfDocumentBuilder::insertImage(const QTextImageFormat &format, const ParaProps &para)
{
    beginContent(para);
    // Text gathered before the image has to be inserted first to keep the reading order.
    flush();
    m_cursor.insertImage(format);
}

// An empty paragraph counts as content too: beginContent() inserts the break owed by the paragraph
// before it, so blank lines survive.
void RtfDocumentBuilder::endParagraph(const ParaProps &para)
{
    beginContent(para);
    flush();
    applyBlock(para);
    m_breakPending = true;
}

void RtfDocumentBuilder::endCell(const ParaProps &para)
{
    ParaProps cellPara = para;
    // A cell end belongs to a table whatever the paragraph properties say; without this,
    // beginContent() would leave the table.
    cellPara.inTable = true;
    beginContent(cellPara);
    flush();
    applyBlock(cellPara);
    m_breakPending = false;
    // Only the target column moves. The cursor follows in enterCell() when content comes, so the
    // last cell of a row does not create another column.
    ++m_tableColumn;
}

void RtfDocumentBuilder::endRow()
{
    if (!m_table)
        return;
    flush();
    applyMerges();
    m_breakPending = false;
    m_rowEnded = true;
}

void RtfDocumentBuilder::finish(const ParaProps &para)
{
    flush();
    // After a final paragraph end the deferred block is still inserted, empty. Without one, the
    // open paragraph gets its format here unless it is in a table.
    if (m_breakPending)
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    else if (!m_table)
        applyBlock(para);
    m_breakPending = false;
}

void RtfDocumentBuilder::applyBlock(const ParaProps &para)
{
    QTextBlockFormat format;
    if (para.align != Align::Left)
        format.setAlignment(toQt(para.align));
    const bool inList = para.list.kind != ListRef::Kind::None;
    const int indent = inList ? listIndent(para) : 0;
    // The list indent already moves the text by 600 twips per level, so only the remainder becomes
    // a margin: 720 twips at indent 1 leave 120.
    const int left = inList ? qMax(0, para.leftIndent - indent * kListIndentTwips) : para.leftIndent;
    if (left != 0)
        format.setLeftMargin(left / kTwipsPerPixel);
    if (para.rightIndent != 0)
        format.setRightMargin(para.rightIndent / kTwipsPerPixel);
    if (para.firstIndent != 0 && !inList)
        format.setTextIndent(para.firstIndent / kTwipsPerPixel);
    if (para.spaceBefore != 0)
        format.setTopMargin(para.spaceBefore / kTwipsPerPixel);
    if (para.spaceAfter != 0)
        format.setBottomMargin(para.spaceAfter / kTwipsPerPixel);
    setLineHeight(format, para);
    if (!para.tabs.isEmpty())
        format.setTabPositions(toQt(para.tabs));
    // Replaces the whole block format, list membership included, so applyList() has to come after
    // it.
    m_cursor.setBlockFormat(format);
    applyList(para, indent);
}

void RtfDocumentBuilder::applyList(const ParaProps &para, int indent)
{
    const ListRef &ref = para.list;
    if (ref.kind == ListRef::Kind::None) {
        if (!para.inTable)  // legacy numbering restarts after a paragraph outside the list
            std::erase_if(m_lists, [](const auto &entry) {
                return std::get<0>(entry.first) == int(ListRef::Kind::Legacy);
            });
        return;
    }
    const bool table = ref.kind == ListRef::Kind::Table;
    // The indent is part of the key because a QTextList has one indent for all its items.
    // Paragraphs with equal keys join one list and go on counting, even with other text between
    // them; the document owns the lists.
    const ListKey key{int(ref.kind), table ? ref.ls : ref.style, ref.level, indent, ref.suffix};
    auto it = m_lists.find(key);
    if (it != m_lists.end()) {
        it->second->add(m_cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(QTextListFormat::Style(table ? m_tables.listStyle(ref.ls, ref.level) : ref.style));
    format.setIndent(indent);
    if (!ref.suffix.isEmpty())
        format.setNumberSuffix(ref.suffix);
    m_lists.emplace(key, m_cursor.createList(format));
}

}  // namespace richtext
