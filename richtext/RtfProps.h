#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The formatting state that RTF groups carry, in RTF's own units (twips, half-points, table
// indexes). The reader turns it into Qt formats only when text is inserted.
namespace richtext {

struct CharProps {
    int font = -1;          // font table index; -1: the document's default font
    int halfPoints = 24;    // \fs
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;    // \v: text that is not shown
    int8_t vertical = 0;    // 1 superscript, -1 subscript
    int foreground = 0;     // colour table index; 0: automatic
    int background = 0;
    QString href;           // target of the hyperlink field the text is in

    bool operator==(const CharProps &) const = default;
};

enum class Align : uint8_t { Left, Centre, Right, Justify };

// A list marker as the paragraph declares it: legacy \pn or a list table entry (\ls, \ilvl).
struct ListRef {
    enum class Kind : uint8_t { None, Legacy, Table };
    Kind kind = Kind::None;
    int style = 0;      // QTextListFormat::Style for Legacy (resolved later for Table)
    int ls = 0;         // list override number for Table
    int level = 0;      // \ilvl for Table
    QString suffix;     // Legacy \pntxta

    bool operator==(const ListRef &) const = default;
};

struct TabStop {
    int position = 0;   // twips
    uint8_t kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal

    bool operator==(const TabStop &) const = default;
};

struct ParaProps {
    Align align = Align::Left;
    int leftIndent = 0;     // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;    // \sl; 0: single
    bool lineMultiple = false;
    bool inTable = false;
    ListRef list;
    QList<TabStop> tabs;
    uint8_t pendingTabKind = 0;

    bool operator==(const ParaProps &) const = default;
};

// Twips per pixel at 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;

}  // namespace richtext
