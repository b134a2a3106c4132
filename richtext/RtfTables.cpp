/*
 * Resolves the numbers the body uses against what the header declared, and falls back to a default
 * where a number matches nothing. A font number leads to a FontDef and on to the code page for its
 * bytes; a list override leads through the list table to a Qt list style. The methods only read
 * the tables.
 */
#include "richtext/RtfTables.h"

#include <QTextListFormat>

namespace richtext {

const FontDef *RtfTables::font(int index) const
{
    auto it = fonts.constFind(index < 0 ? defaultFont : index);
    // Points into the hash, so it holds only until fonts is next changed.
    return it == fonts.constEnd() ? nullptr : &*it;
}

codepages::CodePage RtfTables::codePageOf(int index) const
{
    const FontDef *def = font(index);
    if (!def)
        return ansiCodePage;
    switch (def->charset) {
    case 204:
        return codepages::CodePage::Windows1251;
    case 0:
        return codepages::CodePage::Windows1252;
    case 2:
        return def->isSymbolFont() ? codepages::CodePage::SymbolFont : codepages::CodePage::PrivateFont;
    default:
        return ansiCodePage;
    }
}

QColor RtfTables::colour(int index) const
{
    return index >= 0 && index < colours.size() ? colours[index] : QColor();
}

int RtfTables::listStyle(int ls, int level) const
{
    const auto list = lists.constFind(listOverrides.value(ls, -1));
    if (list == lists.constEnd() || list->levels.isEmpty())
        return QTextListFormat::ListDisc;
    // A level out of range takes the nearest one: with 3 levels, 8 reads index 2.
    const ListLevelDef &def = list->levels[qBound(0, level, int(list->levels.size()) - 1)];
    switch (def.numberFormat) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        break;
    }
    // text[0] is the length byte, so the marker itself is at index 1.
    const QChar marker = def.text.size() > 1 ? def.text[1] : QChar();
    if (marker == u'o')
        return QTextListFormat::ListCircle;
    if (marker == u'\u00A7' || marker == u'\uF0A7')
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

}  // namespace richtext
