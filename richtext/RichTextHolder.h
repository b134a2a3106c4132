#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDocument;

namespace richtext {

// One stored rich text (a question's wording, a test's description): the RTF bytes as they
// came from the file and, once a view asks for it, the document read from them.
//
// rtf() gives the original bytes back unchanged as long as the document was never created
// or has not been modified since (QTextDocument::isModified(); a QTextEdit sets it on every
// edit). So a text nobody edited is saved byte for byte, and only an edited one goes
// through writeRtf().
class RichTextHolder
{
public:
    explicit RichTextHolder(QByteArray rtf = {});
    ~RichTextHolder();
    RichTextHolder(RichTextHolder &&) noexcept;
    RichTextHolder &operator=(RichTextHolder &&) noexcept;

    // Replaces the text; a document read before is dropped.
    void setRtf(QByteArray rtf);
    // The bytes to store: the original, or writeRtf() of the modified document.
    QByteArray rtf() const;
    const QByteArray &originalRtf() const { return m_original; }

    // The document, read on first use and owned by the holder; unmodified right after reading.
    QTextDocument *document();
    bool hasDocument() const { return m_doc != nullptr; }
    bool isModified() const;

    // Plain text (see richtext::plainText) of the document if there is one, else of the bytes.
    QString plainText() const;

private:
    QByteArray m_original;
    std::unique_ptr<QTextDocument> m_doc;
};

}  // namespace richtext
