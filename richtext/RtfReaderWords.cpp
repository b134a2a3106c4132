/*
 * Gives each control word its effect on the group state, the definitions being read or the
 * document. The handlers with a bool result return true once a word is dealt with; on false,
 * handleWord can try another, which lets one word mean different things in different destinations.
 * Character and paragraph words only change the state on top of the stack, so their effect ends
 * with the group. Fonts, styles and lists are gathered in members instead, because they must
 * outlive the group that defines them. Sizes and positions are clamped on the way in, as damaged
 * input can hold extreme numbers.
 */
#include "richtext/RtfReaderMachine.h"

#include <QTextListFormat>

// The control words: what each does to the group state, the tables or the document.
namespace richtext {
namespace {

constexpr int kMaxTwips = 1000000;
constexpr int kMaxCells = 63;
constexpr int kMaxTabs = 64;
constexpr int kMaxUnicodeSkip = 16;

int param(const RtfToken &token, int fallback = 0)
{
    return token.hasParam ? token.param : fallback;
}

bool flag(const RtfToken &token)
{
    // A toggle without a number switches on: \b and \b1 give true, \b0 gives false.
    return !token.hasParam || token.param != 0;
}

int twips(const RtfToken &token)
{
    // At 1440 twips to the inch the limit is about 694 inches, which leaves room in an int for
    // adding such values up.
    return qBound(-kMaxTwips, param(token), kMaxTwips);
}

BlipKind blipKind(Kw kw)
{
    switch (kw) {
    case Kw::PngBlip:
        return BlipKind::Png;
    case Kw::JpegBlip:
        return BlipKind::Jpeg;
    case Kw::DibBitmap:
        return BlipKind::Dib;
    case Kw::WindowsMetafile:
        return BlipKind::Wmf;
    case Kw::EmfBlip:
        return BlipKind::Emf;
    default:
        return BlipKind::Other;
    }
}

// The link of a HYPERLINK field instruction: HYPERLINK "url" [\l "bookmark"] [other switches].
QString hyperlinkOf(const QString &instruction)
{
    // For HYPERLINK "a.htm" \l "part" the loop collects the arguments a.htm, \l and part, and the
    // result is a.htm#part. With only \l "part" it is #part. A field of another type gives an
    // empty string, which the caller takes as no link.
    const QString text = instruction.trimmed();
    if (!text.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    QStringList arguments;
    QString current;
    bool quoted = false;
    // The scan starts behind the 9 letters of HYPERLINK. Spaces separate arguments only outside
    // quotes, so a quoted file name may contain them.
    for (QChar c : QStringView(text).mid(9)) {
        if (c == u'"') {
            if (quoted)
                arguments.append(current);
            quoted = !quoted;
            current.clear();
        } else if (quoted || !c.isSpace()) {
            current.append(c);
        } else if (!current.isEmpty()) {
            arguments.append(current);
            current.clear();
        }
    }
    // Takes the last unquoted argument, or one whose closing quote is missing.
    if (!current.isEmpty())
        arguments.append(current);
    QString url;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The bookmark is consumed together with its switch, so it can't be taken for the address.
        // Once url is set, further plain arguments, such as the text after another switch, change
        // nothing.
        if (arguments[i] == u"\\l" && i + 1 < arguments.size())
            url += u'#' + arguments[++i];
        else if (!arguments[i].startsWith(u'\\') && url.isEmpty())
            url = arguments[i];
    }
    return url;
}
}  // namespace

bool RtfReaderMachine::handleDestination(Kw kw, bool atGroupStart)
{
    GroupState &s = state();
    switch (kw) {
    case Kw::Info:
    case Kw::SkippedDestination:
    case Kw::NonShapePicture:
    case Kw::LegacyText:
    case Kw::ListText:
        // The group is skipped only if the word opens it. In the middle of a group the word is
        // swallowed without effect, since skipping there would lose the rest of the enclosing
        // text.
        if (atGroupStart)
            skipGroup();
        return true;
    case Kw::FontTable:
        s.dest = Destination::FontTable;
        return true;
    case Kw::ColourTable:
        s.dest = Destination::ColourTable;
        return true;
    case Kw::StyleSheet:
        s.dest = Destination::StyleSheet;
        return true;
    case Kw::Picture:
        // The destination is set on the current group's state, so the closing brace restores the
        // old one by itself. Picture data left from an earlier group and a half-read hex digit are
        // cleared, or they would run into the new picture.
        s.dest = Destination::Picture;
        m_picture = {};
        m_pictureData.clear();
        m_hexHigh = -1;
        return true;
    case Kw::ShapePicture:
    case Kw::Shape:
    case Kw::ShapeResult:
        return true;  // their pictures and text belong to the body
    case Kw::Field:
        // Without this, a field that has no instruction would take over the link of the field
        // before it.
        m_fieldInstruction.clear();
        return true;
    case Kw::FieldInstruction:
        s.dest = Destination::FieldInstruction;
        return true;
    case Kw::FieldResult:
        s.dest = Destination::Body;
        // The instruction has to be read before the result. The link is kept in the character
        // state, so nested groups inherit it and it ends with the result group.
        if (const QString link = hyperlinkOf(m_fieldInstruction); !link.isEmpty())
            s.chr.href = link;
        return true;
    case Kw::Object:
        // Text directly inside the object is dropped; \result switches back to the body for the
        // part that is shown. The recorded depth lets closeGroup notice the end of the object, and
        // it is at least 1, so 0 can stand for no object.
        s.dest = Destination::Ignored;
        m_object = {};
        m_object.depth = m_states.size();
        m_object.kind = "objemb";
        return true;
    case Kw::ObjectClass:
    case Kw::ObjectData:
        if (m_object.depth == 0) {  // outside an object they mean nothing
            if (atGroupStart)
                skipGroup();
            return true;
        }
        s.dest = kw == Kw::ObjectClass ? Destination::ObjectClass : Destination::ObjectData;
        m_hexHigh = -1;
        return true;
    case Kw::Result:
        s.dest = Destination::Body;
        return true;
    case Kw::ListTable:
        s.dest = Destination::ListTable;
        return true;
    case Kw::List:
        s.dest = Destination::ListDefinition;
        m_list = {};
        m_listId = 0;
        return true;
    case Kw::ListLevel:
        s.dest = Destination::ListLevel;
        // Levels are numbered by their order in the input. Level text and number format go to the
        // last one appended.
        m_list.levels.append(ListLevelDef{});
        return true;
    case Kw::LevelText:
        s.dest = Destination::ListLevelText;
        return true;
    case Kw::ListOverrideTable:
        s.dest = Destination::ListOverrideTable;
        return true;
    case Kw::ListOverride:
        s.dest = Destination::ListOverride;
        m_overrideListId = 0;
        m_overrideNumber = 0;
        return true;
    case Kw::LegacyList:
        s.dest = Destination::LegacyList;
        // Starts from a decimal list, which the words inside the group may change. leaveGroup then
        // copies the outcome to the surrounding paragraph.
        s.para.list = ListRef{};
        s.para.list.kind = ListRef::Kind::Legacy;
        s.para.list.style = QTextListFormat::ListDecimal;
        return true;
    case Kw::LegacyTextBefore:
    case Kw::LegacyTextAfter:
        s.dest = kw == Kw::LegacyTextBefore ? Destination::LegacyTextBefore : Destination::LegacyTextAfter;
        m_legacyText.clear();
        return true;
    default:
        return false;
    }
}

bool RtfReaderMachine::handleDocumentWord(Kw kw, const RtfToken &token)
{
    switch (kw) {
    case Kw::AnsiCodePage:
        if (token.param == 1252)
            m_tables.ansiCodePage = codepages::CodePage::Windows1252;
        else if (token.param == 1251)
            m_tables.ansiCodePage = codepages::CodePage::Windows1251;
        // The page remembered by codePageOf may rest on the old setting, so it is dropped. Code
        // pages other than 1251 and 1252 leave the setting as it was.
        m_codePageFont = kNoFont;
        return true;
    case Kw::DefaultFont:
        m_tables.defaultFont = param(token);
        m_codePageFont = kNoFont;
        return true;
    case Kw::UnicodeSkip:
        state().unicodeSkip = qBound(0, param(token, 1), kMaxUnicodeSkip);
        return true;
    case Kw::Unicode: {
        const int value = param(token);
        if (value >= -32768 && value <= 65535)
            appendCharacter(char16_t(value < 0 ? value + 65536 : value));
        m_skipCount = state().unicodeSkip;
        return true;
    }
    default:
        return false;
    }
}

bool RtfReaderMachine::handleTableDefinitionWord(Kw kw, const RtfToken &token)
{
    TableRowDef &row = m_builder.rowDefinition();
    switch (kw) {
    case Kw::RowDefaults:
        row = {};
        return true;
    case Kw::CellRight:
        // Each right edge completes one cell, and the merge words before it belong to that cell.
        // MergeFirst, CellRight 1000, MergeNext, CellRight 2000 gives the edges 1000 and 2000 with
        // the flags MergeFirst and MergeNext. Both lists grow together, so one index serves both.
        if (row.cellRights.size() < kMaxCells) {
            row.cellRights.append(twips(token));
            row.merges.append(row.pendingMerge);
        }
        // Cleared even when the cell is over the limit, so that its flags don't pass to a later
        // cell.
        row.pendingMerge = 0;
        return true;
    case Kw::MergeFirst:
        row.pendingMerge |= TableRowDef::MergeFirst;
        return true;
    case Kw::MergeNext:
        row.pendingMerge |= TableRowDef::MergeNext;
        return true;
    case Kw::MergeDownFirst:
        row.pendingMerge |= TableRowDef::MergeDownFirst;
        return true;
    case Kw::MergeDownNext:
        row.pendingMerge |= TableRowDef::MergeDownNext;
        return true;
    case Kw::RowLeft:
        row.left = twips(token);
        return true;
    case Kw::Border:
        // One border word turns borders on for the whole row definition, until RowDefaults resets
        // it.
        row.borders = true;
        return true;
    default:
        return false;
    }
}

// Words that define fonts, colours, styles and lists inside their tables.
bool RtfReaderMachine::handleDefinitionWord(Kw kw, const RtfToken &token)
{
    const Destination dest = state().dest;
    switch (kw) {
    case Kw::Font:
        // Refusing the word outside the font table lets the style sheet hand it on to
        // handleCharWord, where it selects a font.
        if (dest != Destination::FontTable)
            return false;
        // Stores the font before this one, for tables that list fonts without inner braces. It
        // also empties m_font, so the charset and name have to follow \f.
        finishFont();
        m_fontNumber = param(token);
        m_fontGroupDepth = m_states.size();
        return true;
    case Kw::FontCharset:
        m_font.charset = param(token);
        return true;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = qBound(0, param(token), 255);
        // Tells black, with all components 0, from an entry that names no colour. Components left
        // out stay 0.
        m_colourSet = true;
        return true;
    case Kw::ParaStyle:
    case Kw::CharStyle:
        if (dest != Destination::StyleSheet)
            return false;
        m_styleNumber = param(token);
        return true;
    // In an override the id says which list is meant; in a list definition it is the key under
    // which that list is stored.
    case Kw::ListId:
        (dest == Destination::ListOverride ? m_overrideListId : m_listId) = param(token);
        return true;
    case Kw::ListNumber:
        if (dest != Destination::ListOverride)
            return false;
        m_overrideNumber = param(token);
        return true;
    case Kw::LevelNumberFormat:
        if (dest == Destination::ListLevel && !m_list.levels.isEmpty())
            m_list.levels.back().numberFormat = param(token);
        return true;
    default:
        return false;
    }
}

bool RtfReaderMachine::handleCharWord(Kw kw, const RtfToken &token)
{
    CharProps &chr = state().chr;
    switch (kw) {
    case Kw::Plain: {
        const QString href = chr.href;  // \plain inside a link's result keeps the link
        chr = {};
        chr.href = href;
        return true;
    }
    case Kw::Font:
        chr.font = param(token);
        return true;
    case Kw::FontSize:
        // Sizes are in half points: 24, used when the number is missing, is 12 points, and the
        // upper limit 3276 is 1638 points.
        chr.halfPoints = token.hasParam ? qBound(1, token.param, 3276) : 24;
        return true;
    case Kw::Bold:
        chr.bold = flag(token);
        return true;
    case Kw::Italic:
        chr.italic = flag(token);
        return true;
    case Kw::Underline:
        chr.underline = flag(token);
        return true;
    case Kw::UnderlineNone:
        chr.underline = false;
        return true;
    case Kw::Strike:
        chr.strike = flag(token);
        return true;
    case Kw::Hidden:
        chr.hidden = flag(token);
        return true;
    case Kw::Sub:
        // Subscript and superscript share one field, so the later word wins, and switching either
        // off returns to the baseline.
        chr.vertical = flag(token) ? -1 : 0;
        return true;
    case Kw::Super:
        chr.vertical = flag(token) ? 1 : 0;
        return true;
    case Kw::NoSuperSub:
        chr.vertical = 0;
        return true;
    case Kw::Foreground:
        chr.foreground = qMax(0, param(token));
        return true;
    case Kw::Background:
        chr.background = qMax(0, param(token));
        return true;
    case Kw::CharStyle:
        applyStyle(param(token), false);
        return true;
    default:
        return false;
    }
}

bool RtfReaderMachine::handleParaWord(Kw kw, const RtfToken &token)
{
    ParaProps &para = state().para;
    switch (kw) {
    case Kw::Pard:
        // Resets the list, the tabs and the table flag too, so a table paragraph has to repeat
        // InTable after \pard.
        para = {};
        return true;
    case Kw::AlignLeft:
    case Kw::AlignCentre:
    case Kw::AlignRight:
    case Kw::AlignJustify:
        para.align = kw == Kw::AlignLeft     ? Align::Left
                     : kw == Kw::AlignCentre ? Align::Centre
                     : kw == Kw::AlignRight  ? Align::Right
                                             : Align::Justify;
        return true;
    case Kw::LeftIndent:
        para.leftIndent = twips(token);
        return true;
    case Kw::RightIndent:
        para.rightIndent = twips(token);
        return true;
    case Kw::FirstIndent:
        para.firstIndent = twips(token);
        return true;
    case Kw::SpaceBefore:
        para.spaceBefore = twips(token);
        return true;
    case Kw::SpaceAfter:
        para.spaceAfter = twips(token);
        return true;
    case Kw::LineSpacing:
        para.lineSpacing = twips(token);
        return true;
    case Kw::LineMultiple:
        para.lineMultiple = flag(token);
        return true;
    case Kw::InTable:
        para.inTable = true;
        return true;
    case Kw::ParaStyle:
        applyStyle(param(token), true);
        return true;
    case Kw::TabCentre:
    case Kw::TabRight:
    case Kw::TabDecimal:
        para.pendingTabKind = kw == Kw::TabCentre ? 1 : kw == Kw::TabRight ? 2 : 3;
        return true;
    case Kw::TabPosition:
    case Kw::TabBar:
        // The kind comes before its position: TabRight and then TabPosition 2000 append {2000, 2}.
        // The kind falls back to 0 afterwards, even if the tab is over the limit, so the next stop
        // is plain again.
        if (para.tabs.size() < kMaxTabs)
            para.tabs.append({twips(token), para.pendingTabKind});
        para.pendingTabKind = 0;
        return true;
    case Kw::ListNumber:
        // The same word gives an override its key in the list override table, so ls refers to that
        // number and not to a list id. Setting the kind also keeps leaveGroup from replacing the
        // reference with a legacy list.
        para.list.kind = ListRef::Kind::Table;
        para.list.ls = param(token);
        return true;
    case Kw::ListLevelNumber:
        para.list.level = qBound(0, param(token), 8);
        return true;
    default:
        return false;
    }
}

// Words that put something into the text: breaks, special characters, table cells.
bool RtfReaderMachine::handleBodyWord(Kw kw)
{
    // handleSymbol calls this for an escaped line break in whatever destination is current, so the
    // test can't be left to handleWord.
    if (state().dest != Destination::Body)
        return false;
    const ParaProps &para = state().para;
    switch (kw) {
    case Kw::Par:
    case Kw::Section:
    case Kw::Page:
    // Nested tables are flattened: a nested row ends a paragraph, and a nested cell becomes a tab.
    case Kw::NestedRow:
        m_builder.endParagraph(para);
        return true;
    case Kw::Cell:  // outside a table it separates like a tab
        // Either sign is enough: the paragraph may be marked as in a table before the builder has
        // begun one, or the mark may be gone while the builder is still inside.
        if (para.inTable || m_builder.inTable())
            m_builder.endCell(para);
        else
            appendCharacter(u'\t');
        return true;
    case Kw::Row:
        if (m_builder.inTable())
            m_builder.endRow();
        else
            m_builder.endParagraph(para);
        return true;
    case Kw::Line:
        // U+2028 is the Unicode line separator, which QTextDocument shows as a line break within
        // the same paragraph.
        appendCharacter(u'\u2028');
        return true;
    case Kw::Tab:
    case Kw::NestedCell:
        appendCharacter(u'\t');
        return true;
    case Kw::EmDash:
        appendCharacter(u'\u2014');
        return true;
    case Kw::EnDash:
        appendCharacter(u'\u2013');
        return true;
    case Kw::Bullet:
        appendCharacter(u'\u2022');
        return true;
    case Kw::LeftQuote:
        appendCharacter(u'\u2018');
        return true;
    case Kw::RightQuote:
        appendCharacter(u'\u2019');
        return true;
    case Kw::LeftDoubleQuote:
        appendCharacter(u'\u201C');
        return true;
    case Kw::RightDoubleQuote:
        appendCharacter(u'\u201D');
        return true;
    case Kw::EmSpace:
        appendCharacter(u'\u2003');
        return true;
    case Kw::EnSpace:
        appendCharacter(u'\u2002');
        return true;
    default:
        return false;
    }
}

bool RtfReaderMachine::handlePictureWord(Kw kw, const RtfToken &token)
{
    switch (kw) {
    case Kw::PngBlip:
    case Kw::JpegBlip:
    case Kw::DibBitmap:
    case Kw::WindowsMetafile:
    case Kw::EmfBlip:
    case Kw::OtherPictureKind:
        m_picture.kind = blipKind(kw);
        m_picture.kindWord = token.name.toByteArray();
        // The word and its number are kept for keepOriginalPicture; -1 records that the word had
        // no number, which differs from 0.
        m_picture.kindParam = token.hasParam ? token.param : -1;
        return true;
    case Kw::PicWidth:
        m_picture.width = qMax(0, param(token));
        return true;
    case Kw::PicHeight:
        m_picture.height = qMax(0, param(token));
        return true;
    case Kw::PicGoalWidth:
        m_picture.goalWidth = qMax(0, param(token));
        return true;
    case Kw::PicGoalHeight:
        m_picture.goalHeight = qMax(0, param(token));
        return true;
    case Kw::PicScaleX:
        // A scale word without a number means 100 percent, the natural size.
        m_picture.scaleX = qMax(0, param(token, 100));
        return true;
    case Kw::PicScaleY:
        m_picture.scaleY = qMax(0, param(token, 100));
        return true;
    default:
        return false;
    }
}

bool RtfReaderMachine::handleObjectWord(Kw kw, const RtfToken &token)
{
    if (kw != Kw::ObjectKind)
        return false;
    // Outside an object the word is consumed without effect. Inside one it replaces the default
    // "objemb".
    if (m_object.depth > 0)
        m_object.kind = QByteArray(token.name.data(), token.name.size());
    return true;
}

void RtfReaderMachine::handleLegacyListWord(Kw kw)
{
    ListRef &list = state().para.list;
    switch (kw) {
    case Kw::PnBullet:
        // leaveGroup looks at the marker text only if this style is set, so the word has to come
        // before the group with that text.
        list.style = QTextListFormat::ListDisc;
        break;
    case Kw::PnContinue:
        // The paragraph gets no marker: once the group closes, kind None is copied to it as well.
        list.kind = ListRef::Kind::None;
        break;
    case Kw::PnBody:
    case Kw::PnDecimal:
        list.style = QTextListFormat::ListDecimal;
        break;
    case Kw::PnUpperLetter:
        list.style = QTextListFormat::ListUpperAlpha;
        break;
    case Kw::PnLowerLetter:
        list.style = QTextListFormat::ListLowerAlpha;
        break;
    case Kw::PnUpperRoman:
        list.style = QTextListFormat::ListUpperRoman;
        break;
    case Kw::PnLowerRoman:
        list.style = QTextListFormat::ListLowerRoman;
        break;
    default:
        break;
    }
}

void RtfReaderMachine::applyStyle(int number, bool paragraph)
{
    // An unknown number leaves the formatting as it is.
    const auto it = m_tables.styles.constFind(number);
    if (it == m_tables.styles.constEnd())
        return;
    GroupState &s = state();
    const QString href = s.chr.href;
    // A style replaces all character formatting, so words that come before the style number are
    // lost and those after it add to the style. The link comes from the surrounding field, not
    // from the style, and is carried over.
    s.chr = it->chr;
    s.chr.href = href;
    if (paragraph) {
        // Whether the paragraph is in a table depends on its place in the text, so the style must
        // not change it.
        const bool inTable = s.para.inTable;
        s.para = it->para;
        s.para.inTable = inTable;
    }
}

}  // namespace richtext
