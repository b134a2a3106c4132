#include "richtext/RtfReader.h"

#include "richtext/RtfReaderMachine.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richtext {

void readRtf(const QByteArray &rtf, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);  // loading is not an edit to undo
    doc.clear();
    // One edit block: cursors do no layout work and the document signals one change.
    QTextCursor batch(&doc);
    batch.beginEditBlock();
    RtfReaderMachine machine(rtf, doc);
    machine.run();
    batch.endEditBlock();
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

}  // namespace richtext
