/*
 * Feeds RTF tokens through a stack of group states and passes the resulting text, paragraphs and
 * pictures to a document builder. Words change the state on top of the stack, and text goes where
 * that state's destination points: the body, a definition being read, or picture and object data.
 * Fonts, colours, styles and lists are stored as their entries end, so a style or a font's code
 * page affects only what is read after it. The skip count, the pending star and the just-opened
 * flag carry over between tokens and are set anew when a group opens or closes.
 */
#include "richtext/RtfReaderMachine.h"
#include "richtext/RtfObjects.h"
#include "richtext/RtfTokenizer.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextListFormat>
#include <QUrl>

namespace richtext {

RtfReaderMachine::RtfReaderMachine(const QByteArray &rtf, QTextDocument &doc)
    : m_tokens(rtf), m_doc(doc), m_builder(doc, m_tables)
{
    m_states.reserve(64);
    // The base state lies below the document group, so state() is valid even before the first '{'.
    // Inside the document group the stack therefore holds two entries, the size that run tests
    // for.
    m_states.emplace_back();
}

void RtfReaderMachine::run()
{
    bool started = false;
    for (;;) {
        const RtfToken token = m_tokens.next();
        switch (token.type) {
        case RtfToken::Type::End:
            // Input that stops early leaves groups open, and closing them stores a half-read font
            // or picture. The overflow count is zeroed first so that every closeGroup call pops a
            // state. The document group stays, since finish needs its paragraph state.
            m_overflow = 0;
            while (m_states.size() > 2)
                closeGroup();
            m_builder.finish(state().para);
            return;
        case RtfToken::Type::GroupStart:
            openGroup();
            started = true;
            continue;
        case RtfToken::Type::GroupEnd:
            if (started && m_states.size() == 2 && m_overflow == 0) {  // the document group ends
                m_builder.finish(state().para);
                return;
            }
            closeGroup();
            continue;
        case RtfToken::Type::ControlWord:
            handleWord(token);
            break;
        case RtfToken::Type::ControlSymbol:
            handleSymbol(token);
            break;
        case RtfToken::Type::Text:
            handleText(token.data);
            break;
        case RtfToken::Type::HexBytes:
            if (state().dest == Destination::Picture || state().dest == Destination::ObjectData)
                m_groupJustOpened = false;  // escaped bytes are no picture data
            else
                handleText(token.data);
            break;
        case RtfToken::Type::Binary:
            handleBinary(token.data);
            break;
        }
    }
}

void RtfReaderMachine::openGroup()
{
    m_skipCount = 0;
    m_starPending = false;
    m_groupJustOpened = true;
    // The base state counts too, so 9999 nested groups get a state of their own and the next one
    // only raises m_overflow.
    if (m_states.size() >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    m_states.push_back(m_states.back());
}

void RtfReaderMachine::closeGroup()
{
    m_skipCount = 0;
    m_starPending = false;
    m_groupJustOpened = false;
    // Groups beyond the limit are the innermost ones, so their closing braces come first and must
    // not pop a state.
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_states.size() <= 1)
        return;  // a '}' without its '{'
    // The state is popped before leaveGroup runs, so in there state() is already the parent and
    // the stack is one shorter than inside the group.
    GroupState closed = std::move(m_states.back());
    m_states.pop_back();
    leaveGroup(closed, m_states.back());
    // This follows leaveGroup, which may still need the object for a picture. With \object read at
    // depth 3, closing an inner group leaves at least 3 and keeps it; closing the object's own
    // group leaves 2 and clears it.
    if (m_states.size() < m_object.depth)
        m_object = {};
}

void RtfReaderMachine::skipGroup()
{
    // The tokenizer has to consume the closing brace as well, because the state is popped here and
    // not by a later GroupEnd in run.
    m_tokens.skipGroup();
    closeGroup();
}

void RtfReaderMachine::leaveGroup(const GroupState &closed, GroupState &parent)
{
    // A nested group inherits its parent's destination, so only a difference marks the end of the
    // group that chose it.
    const bool leavingDest = closed.dest != parent.dest;
    switch (closed.dest) {
    case Destination::Picture:
        if (leavingDest)
            finishPicture();
        break;
    case Destination::FontTable:
        // In {\fonttbl{\f0 Arial;}} inside the document group, \f0 records depth 4. When the entry
        // closes the size is 3, and 3 + 1 matches; a group nested in the entry gives 5 and leaves
        // the font open. Fonts listed without inner braces end at the next \f or with the table.
        if (leavingDest || m_states.size() + 1 == m_fontGroupDepth)
            finishFont();
        break;
    case Destination::StyleSheet:
        if (m_styleNumber >= 0)
            m_tables.styles.insert(m_styleNumber, {closed.chr, closed.para});
        m_styleNumber = -1;
        break;
    case Destination::ListDefinition:
        if (leavingDest)
            m_tables.lists.insert(m_listId, m_list);
        break;
    case Destination::ListOverride:
        if (leavingDest)
            m_tables.listOverrides.insert(m_overrideNumber, m_overrideListId);
        break;
    case Destination::LegacyTextBefore:
        if (parent.para.list.style == QTextListFormat::ListDisc && !m_legacyText.isEmpty()) {
            const QChar marker = m_legacyText.front();
            if (marker == u'o')
                parent.para.list.style = QTextListFormat::ListCircle;
            else if (marker == u'\u00A7' || marker == u'\uF0A7')
                parent.para.list.style = QTextListFormat::ListSquare;
        }
        break;
    case Destination::LegacyTextAfter:
        parent.para.list.suffix = m_legacyText;
        break;
    case Destination::LegacyList:
        // Paragraph state normally dies with its group, but this list belongs to the paragraph
        // around it and is handed up. A reference to the list table takes precedence.
        if (leavingDest && parent.para.list.kind != ListRef::Kind::Table)
            parent.para.list = closed.para.list;
        break;
    default:
        break;
    }
}

void RtfReaderMachine::handleSymbol(const RtfToken &token)
{
    const bool atGroupStart = m_groupJustOpened;
    m_groupJustOpened = false;
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    switch (token.symbol) {
    case '*':
        // The star counts only straight after '{'. Keeping the flag set lets the next word still
        // count as first in the group.
        m_starPending = atGroupStart;
        m_groupJustOpened = atGroupStart;
        return;
    case '\\':
    case '{':
    case '}':
        appendCharacter(static_cast<unsigned char>(token.symbol));
        return;
    case '~':
        appendCharacter(u'\u00A0');
        return;
    case '_':
        appendCharacter(u'\u2011');
        return;
    case '\r':
    case '\n':
        handleBodyWord(Kw::Par);
        return;
    default:
        return;  // \- (optional hyphen), \:, \| and the like show nothing
    }
}

void RtfReaderMachine::handleWord(const RtfToken &token)
{
    const bool atGroupStart = m_groupJustOpened;
    m_groupJustOpened = false;
    const Kw kw = keyword(token.name);
    if (m_starPending) {
        m_starPending = false;
        // True also covers a group that handleDestination has already skipped; skipping once more
        // would drop the rest of the parent group.
        if (!handleDestination(kw, atGroupStart))
            skipGroup();  // an optional destination this reader does not know
        return;
    }
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    if (handleDestination(kw, atGroupStart) || handleDocumentWord(kw, token) ||
        handleTableDefinitionWord(kw, token) || handleObjectWord(kw, token))
        return;
    switch (state().dest) {
    case Destination::Body:
        if (!handleCharWord(kw, token) && !handleParaWord(kw, token))
            handleBodyWord(kw);
        return;
    case Destination::Picture:
        handlePictureWord(kw, token);
        return;
    case Destination::LegacyList:
        handleLegacyListWord(kw);
        handleCharWord(kw, token);
        return;
    case Destination::StyleSheet:
        // Definition words go first so that a paragraph style number names the entry being defined
        // instead of applying a style.
        if (!handleDefinitionWord(kw, token) && !handleCharWord(kw, token))
            handleParaWord(kw, token);
        return;
    default:
        handleDefinitionWord(kw, token);
        return;
    }
}
void RtfReaderMachine::handleText(QByteArrayView bytes)
{
    m_groupJustOpened = false;
    if (m_skipCount > 0) {
        // One byte counts as one fallback character. With a count of 3, the text "ab" uses up 2
        // and leaves 1 for the next token.
        const qsizetype skipped = qMin<qsizetype>(m_skipCount, bytes.size());
        m_skipCount -= int(skipped);
        bytes = bytes.sliced(skipped);
    }
    if (bytes.isEmpty())
        return;
    GroupState &s = state();
    switch (s.dest) {
    case Destination::Body:
        if (!s.chr.hidden)
            codepages::appendDecoded(m_builder.textBuffer(s.chr, s.para),
                                     codePageOf(s.chr.font), bytes.data(), bytes.size());
        return;
    case Destination::FontTable:
        fontTableText(bytes);
        return;
    case Destination::ColourTable:
        colourTableText(bytes);
        return;
    case Destination::StyleSheet:
        styleSheetText(bytes);
        return;
    case Destination::Picture:
        hexText(bytes, m_pictureData);
        return;
    case Destination::ObjectData:
        hexText(bytes, m_object.data);
        return;
    case Destination::ObjectClass:
        m_object.objectClass.append(bytes.data(), bytes.size());
        return;
    default: {
        QString text;
        codepages::appendDecoded(text, codePageOf(s.chr.font), bytes.data(), bytes.size());
        appendToDestination(text);
        return;
    }
    }
}

void RtfReaderMachine::handleBinary(QByteArrayView bytes)
{
    m_groupJustOpened = false;
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    if (state().dest == Destination::Picture)
        m_pictureData.append(bytes);
    else if (state().dest == Destination::ObjectData)
        m_object.data.append(bytes);
}

void RtfReaderMachine::appendByte(unsigned char b)
{
    const GroupState &s = state();
    if (s.dest == Destination::FontTable) {
        const bool latin = m_font.charset == 0;
        appendCharacter(codepages::toUnicode(latin ? codepages::CodePage::Windows1252
                                                   : codepages::CodePage::Windows1251, b));
        return;
    }
    appendCharacter(codepages::toUnicode(codePageOf(s.chr.font), b));
}

void RtfReaderMachine::appendCharacter(char16_t c)
{
    if (c < 0x20 && c != u'\t')
        return;  // control characters show nothing, wherever they come from
    GroupState &s = state();
    if (s.dest == Destination::Body) {
        if (!s.chr.hidden)
            m_builder.textBuffer(s.chr, s.para).append(QChar(c));
        return;
    }
    if (s.dest == Destination::FontTable) {
        if (c == u';')
            m_fontNamed = true;
        else if (!m_fontNamed)
            m_font.name.append(QChar(c));
        return;
    }
    appendToDestination(QStringView(&c, 1));
}

void RtfReaderMachine::appendToDestination(QStringView text)
{
    switch (state().dest) {
    case Destination::FieldInstruction:
        m_fieldInstruction.append(text);
        break;
    case Destination::ListLevelText:
        if (!m_list.levels.isEmpty())
            m_list.levels.back().text.append(text);
        break;
    case Destination::LegacyTextBefore:
    case Destination::LegacyTextAfter:
        m_legacyText.append(text);
        break;
    default:
        break;
    }
}

codepages::CodePage RtfReaderMachine::codePageOf(int font)
{
    // Code that changes the fonts, the default font or the document code page must reset
    // m_codePageFont to kNoFont, or text would still be decoded with the remembered page.
    if (font != m_codePageFont) {
        m_codePageFont = font;
        m_codePage = m_tables.codePageOf(font);
    }
    return m_codePage;
}

void RtfReaderMachine::fontTableText(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c == ';')
            m_fontNamed = true;
        else if (!m_fontNamed)
            appendByte(static_cast<unsigned char>(c));
    }
}

void RtfReaderMachine::finishFont()
{
    if (m_fontNumber >= 0) {
        m_font.name = m_font.name.trimmed();
        m_tables.fonts.insert(m_fontNumber, m_font);
        m_codePageFont = kNoFont;
    }
    m_fontNumber = -1;
    m_font = {};
    m_fontNamed = false;
}

void RtfReaderMachine::colourTableText(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        // An entry without components is stored too, as an invalid QColor, to keep the indices
        // right: in \colortbl;\red255; the first ';' fills index 0 and the second puts red at
        // index 1.
        m_tables.colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
        m_red = m_green = m_blue = 0;
        m_colourSet = false;
    }
}

void RtfReaderMachine::styleSheetText(QByteArrayView bytes)
{
    if (!bytes.contains(';') || m_styleNumber < 0)
        return;
    const GroupState &s = state();
    m_tables.styles.insert(m_styleNumber, {s.chr, s.para});
    m_styleNumber = -1;
}

void RtfReaderMachine::hexText(QByteArrayView bytes, QByteArray &out)
{
    for (char c : bytes) {
        const int value = hexDigitValue(c);
        if (value < 0)
            continue;
        // The first digit of a pair waits in m_hexHigh, even across tokens, so a byte split
        // between two of them is joined: '4' then 'D' gives 4 * 16 + 13 = 77.
        if (m_hexHigh < 0) {
            m_hexHigh = value;
        } else {
            out.append(char(m_hexHigh * 16 + value));
            m_hexHigh = -1;
        }
    }
}

void RtfReaderMachine::finishPicture()
{
    // The picture's own state is already popped, so this tests its surroundings: a picture outside
    // body text is dropped.
    if (state().dest != Destination::Body)
        return;
    const DecodedPicture picture = decodePicture(m_picture, m_pictureData, m_pictureBudget);
    const QString name = QStringLiteral("rtfimage://%1").arg(++m_pictureCount);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), picture.resource);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(picture.displaySize.width());
    format.setHeight(picture.displaySize.height());
    if (picture.keepOriginal && !m_picture.kindWord.isEmpty())
        keepOriginalPicture(format, m_picture, m_pictureData);
    // The object goes to the first picture inserted inside it, and only if its data was read
    // before that picture ended.
    if (m_object.depth > 0 && !m_object.shown && !m_object.data.isEmpty()) {
        setEmbeddedObject(format, m_object.objectClass.trimmed(), m_object.data, m_object.kind);
        m_object.shown = true;
    }
    m_builder.insertImage(format, state().para);
    m_pictureData.clear();
}

}  // namespace richtext
