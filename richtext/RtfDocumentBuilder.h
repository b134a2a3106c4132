#pragma once

#include "richtext/RtfProps.h"
#include "richtext/RtfTables.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <map>
#include <tuple>
#include <vector>

class QTextDocument;
class QTextImageFormat;
class QTextList;
class QTextTable;

namespace richtext {

// The row that \trowd ... \cellx describes.
struct TableRowDef {
    enum Merge : uint8_t {
        MergeFirst = 1,       // \clmgf: first of horizontally merged cells
        MergeNext = 2,        // \clmrg
        MergeDownFirst = 4,   // \clvmgf: top of vertically merged cells
        MergeDownNext = 8,    // \clvmrg
    };
    QList<int> cellRights;  // twips, from \cellx
    QList<uint8_t> merges;  // per cell, Merge flags
    uint8_t pendingMerge = 0;  // flags given before the cell's \cellx
    int left = 0;           // \trleft
    bool borders = false;
};

// Builds a QTextDocument from what the RTF reader meets, in reading order. Text is gathered
// into runs of one format and inserted once per run; a paragraph break is inserted only when
// more content follows, so that a table can follow its paragraph directly.
class RtfDocumentBuilder
{
public:
    RtfDocumentBuilder(QTextDocument &doc, const RtfTables &tables);

    // The buffer that text with these properties goes to (a run in progress).
    QString &textBuffer(const CharProps &chr, const ParaProps &para);
    void insertImage(const QTextImageFormat &format, const ParaProps &para);
    void endParagraph(const ParaProps &para);
    void endCell(const ParaProps &para);
    void endRow();
    void finish(const ParaProps &para);

    TableRowDef &rowDefinition() { return m_row; }
    bool inTable() const { return m_table != nullptr; }

private:
    void flush();
    void beginContent(const ParaProps &para);
    void enterTable();
    void exitTable();
    void moveToCell(int row, int column);
    void enterCell();
    void applyColumnWidths();
    void addColumns(int count);
    void applyMerges();
    void applyBlock(const ParaProps &para);
    void applyList(const ParaProps &para, int indent);
    QTextCharFormat charFormat(const CharProps &chr);

    QTextDocument &m_doc;
    const RtfTables &m_tables;
    QTextCursor m_cursor;

    QString m_run;
    CharProps m_runProps;
    std::vector<std::pair<CharProps, QTextCharFormat>> m_formatCache;

    bool m_breakPending = false;

    QTextTable *m_table = nullptr;
    int m_tableRow = 0;
    int m_tableColumn = 0;   // the cell that content goes to
    int m_cursorColumn = 0;  // the cell the cursor is in
    bool m_rowEnded = false;
    TableRowDef m_row;

    using ListKey = std::tuple<int, int, int, int, QString>;  // kind, style/ls, level, indent, suffix
    std::map<ListKey, QTextList *> m_lists;
};

}  // namespace richtext
