#pragma once

#include "richtext/Codepages.h"
#include "richtext/RtfProps.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

// What an RTF header declares and the body refers to by number: fonts, colours, styles, lists.
namespace richtext {

struct FontDef {
    QString name;
    int charset = 1;  // \fcharset; 1 (DEFAULT_CHARSET): the document's code page

    // Text in the Symbol font is read as the Unicode characters it draws, so it needs the
    // font no more.
    bool isSymbolFont() const { return charset == 2 && name.startsWith(u"Symbol", Qt::CaseInsensitive); }
};

struct ListLevelDef {
    int numberFormat = 23;  // \levelnfc; 23 is a bullet
    QString text;           // \leveltext, its length byte included
};

struct ListDef {
    QList<ListLevelDef> levels;
};

struct StyleDef {
    CharProps chr;
    ParaProps para;
};

struct RtfTables {
    codepages::CodePage ansiCodePage = codepages::CodePage::Windows1251;
    int defaultFont = 0;
    QHash<int, FontDef> fonts;
    QList<QColor> colours;          // an empty entry ("automatic") is an invalid colour
    QHash<int, StyleDef> styles;
    QHash<int, ListDef> lists;      // by \listid
    QHash<int, int> listOverrides;  // \ls -> \listid

    codepages::CodePage codePageOf(int font) const;
    const FontDef *font(int index) const;
    QColor colour(int index) const;
    // A list table reference as a QTextListFormat::Style.
    int listStyle(int ls, int level) const;
};

}  // namespace richtext
