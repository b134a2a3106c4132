#include "richtext/PlainText.h"

#include "richtext/RtfReader.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace richtext {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

void appendBlock(QString &out, const QTextBlock &block)
{
    const QString text = block.text();
    out.reserve(out.size() + text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x2028:  // \line
            out += kLineBreak;
            break;
        case QChar::ObjectReplacementCharacter:  // a picture
            break;
        default:
            out += c;
        }
    }
}

void appendItems(QString &out, QTextFrame::iterator it);

void appendTable(QString &out, const QTextTable *table)
{
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;  // covered by a merged cell
            if (column > 0)
                out += u'\t';
            appendItems(out, cell.begin());
        }
        out += kLineBreak;
    }
}

bool isEmptyBlock(const QTextFrame::iterator &it)
{
    return !it.currentFrame() && it.currentBlock().length() <= 1;
}

bool isTable(const QTextFrame::iterator &it)
{
    return qobject_cast<const QTextTable *>(it.currentFrame()) != nullptr;
}

// Paragraphs and tables one after another, separated by line breaks. A table ends with its
// own line break, so the paragraph after it adds none; the empty paragraph that a document
// must hold before a table at its very start stands for nothing.
void appendItems(QString &out, QTextFrame::iterator it)
{
    if (!it.atEnd() && isEmptyBlock(it)) {
        QTextFrame::iterator next = it;
        ++next;
        if (!next.atEnd() && isTable(next))
            it = next;
    }
    bool first = true;
    bool afterTable = false;
    for (; !it.atEnd(); ++it) {
        if (!first && !afterTable)
            out += kLineBreak;
        first = false;
        afterTable = false;
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child)) {
                appendTable(out, table);
                afterTable = true;
            } else {
                appendItems(out, child->begin());
            }
        } else {
            appendBlock(out, it.currentBlock());
        }
    }
}

}  // namespace

QString plainText(const QTextDocument &doc)
{
    QString out;
    appendItems(out, doc.rootFrame()->begin());
    return out;
}

QString rtfPlainText(const QByteArray &rtf)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    readRtf(rtf, doc);
    return plainText(doc);
}

}  // namespace richtext
