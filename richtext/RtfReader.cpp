#include "richtext/RtfReader.h"

#include "richtext/RtfReaderMachine.h"

#include <QTextDocument>

namespace richtext {

void readRtf(const QByteArray &rtf, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);  // loading is not an edit to undo
    doc.clear();
    RtfReaderMachine machine(rtf, doc);
    machine.run();
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

}  // namespace richtext
