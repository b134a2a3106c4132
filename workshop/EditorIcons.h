#pragma once

#include <QColor>
#include <QIcon>

// The small pictures of the rich-text editors' commands, drawn here since the desktop style
// has none for most of them.
namespace editoricons {

enum class Glyph {
    None,  // no picture
    Open, Save, Cut, Copy, Paste, Undo, Redo,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    Bullets, Numbering, Subscript, Superscript,
    Bold, Italic, Underline, TextColour, Background,
    Picture, File, Object,
};

QIcon icon(Glyph glyph);

// A rectangle filled with the colour in a frame of the menu-text colour: the swatch of an
// entry of a colour menu.
QIcon swatch(const QColor &colour);

}  // namespace editoricons
