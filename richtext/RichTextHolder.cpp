/*
 * Holds one text in two forms: the stored bytes, and the document that document() parses from them
 * on first use. Once that document exists, plainText() reads it even if nobody changed it, while
 * rtf() turns to it only after a modification. Edits do not update m_original.
 */
#include "richtext/RichTextHolder.h"

#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextDocument>

namespace richtext {

RichTextHolder::RichTextHolder(QByteArray rtf) : m_original(std::move(rtf)) {}

// Defined here because unique_ptr needs the complete QTextDocument, which the header only
// declares.
RichTextHolder::~RichTextHolder() = default;
RichTextHolder::RichTextHolder(RichTextHolder &&) noexcept = default;
RichTextHolder &RichTextHolder::operator=(RichTextHolder &&) noexcept = default;

void RichTextHolder::setRtf(QByteArray rtf)
{
    m_original = std::move(rtf);
    m_doc.reset();
}

QByteArray RichTextHolder::rtf() const
{
    return isModified() ? writeRtf(*m_doc) : m_original;
}

QTextDocument *RichTextHolder::document()
{
    if (!m_doc) {
        m_doc = std::make_unique<QTextDocument>();
        readRtf(m_original, *m_doc);
    }
    return m_doc.get();
}

bool RichTextHolder::isModified() const
{
    return m_doc && m_doc->isModified();
}

QString RichTextHolder::plainText() const
{
    return m_doc ? richtext::plainText(*m_doc) : rtfPlainText(m_original);
}

}  // namespace richtext
