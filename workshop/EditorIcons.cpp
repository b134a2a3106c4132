/*
 * Builds 16 by 16 pixel icons in code. A request enters through icon(), which answers a few glyphs
 * from the desktop style and hands the rest to drawn(); that one paints on a transparent pixmap
 * with the small draw helpers. The helpers share one painter and set the pen and brush they need,
 * so what is drawn later covers what was drawn before. Outline colours are read from the palette
 * at drawing time, so an icon already built keeps its colours when the palette changes.
 */
#include "workshop/EditorIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

namespace editoricons {
namespace {

constexpr int kSize = 16;

QPixmap blank()
{
    // A new pixmap holds undefined pixels, so it has to be filled before anything is drawn on it.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QColor ink()
{
    return QApplication::palette().color(QPalette::WindowText);
}

void drawLetters(QPainter &p, const QString &text, bool bold, bool italic, bool underline,
                 const QRect &box = QRect(0, 0, kSize, kSize), int pixelSize = 13)
{
    QFont font = QApplication::font();
    // The size is in pixels, not points, so the letter keeps its proportion to the 16-pixel square
    // whatever the application font's size.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(ink());
    p.drawText(box, Qt::AlignCenter, text);
}

// Four text lines placed as the alignment puts them.
void drawLines(QPainter &p, Qt::Alignment alignment)
{
    p.setPen(QPen(ink(), 1));
    const int lengths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        // Uneven lengths make the alignment visible; justified text has four full lines. A 9-pixel
        // line starts at x = 15 - 9 = 6 when right-aligned, at (16 - 9) / 2 = 3 when centred, and
        // at 1 otherwise.
        const int length = alignment == Qt::AlignJustify ? 14 : lengths[i];
        const int left = alignment == Qt::AlignRight    ? 15 - length
                         : alignment == Qt::AlignCenter ? (16 - length) / 2
                                                        : 1;
        const int y = 3 + i * 3;
        p.drawLine(left, y, left + length - 1, y);
    }
}

void drawList(QPainter &p, bool numbers)
{
    p.setPen(QPen(ink(), 1));
    QFont font = QApplication::font();
    font.setPixelSize(6);
    p.setFont(font);
    for (int i = 0; i < 3; ++i) {
        // The rows lie at y = 3, 8 and 13. A bullet covers y - 1 to y + 1 and so is centred on its
        // line, which starts at x = 6, clear of the 5-pixel column for the marks.
        const int y = 3 + i * 5;
        if (numbers)
            p.drawText(QRect(0, y - 3, 5, 7), Qt::AlignCenter, QString::number(i + 1));
        else
            p.fillRect(1, y - 1, 3, 3, ink());
        p.drawLine(6, y, 15, y);
    }
}

void drawIndex(QPainter &p, bool super)
{
    drawLetters(p, QStringLiteral("x"), false, false, false, QRect(0, 1, 10, 14), 12);
    // The small digit sits in the right-hand 7 pixels, in the upper half for a superscript and in
    // the lower half for a subscript.
    drawLetters(p, QStringLiteral("2"), false, false, false, QRect(9, super ? 0 : 8, 7, 8), 8);
}

void drawPage(QPainter &p, const QRect &r)
{
    // The page stays white under any palette. The pen set here remains in force for the caller,
    // and drawObject outlines its shapes with it.
    p.setPen(ink());
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void drawPicture(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(QColor(0xC0, 0xE0, 0xFF));
    p.drawRect(1, 2, 13, 11);
    p.setBrush(QColor(0x30, 0x90, 0x30));
    QPainterPath hill;
    hill.moveTo(2, 13);
    hill.lineTo(7, 6);
    hill.lineTo(10, 10);
    hill.lineTo(14, 13);
    // The path is left open: filling closes it along y = 13, where the frame's bottom edge already
    // runs, and only the slopes get an outline.
    p.drawPath(hill);
    p.setBrush(QColor(0xFF, 0xC0, 0x00));
    p.drawEllipse(10, 4, 3, 3);
}

void drawColourBar(QPainter &p, const QColor &colour)
{
    p.fillRect(1, 13, 14, 3, colour);
}

void drawArrow(QPainter &p, bool back)
{
    p.setPen(QPen(ink(), 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(back ? 13 : 3, 12);
    // The two directions mirror each other about x = 8: each pair of x values adds up to 16, such
    // as 13 and 3, 6 and 10, or 1 and 15 for the tip of the head.
    arc.cubicTo(back ? 13 : 3, 5, back ? 6 : 10, 4, back ? 3 : 13, 6);
    p.drawPath(arc);
    p.setBrush(ink());
    QPolygonF head;
    head << QPointF(back ? 1 : 15, 6) << QPointF(back ? 6 : 10, 2) << QPointF(back ? 6 : 10, 9);
    p.drawPolygon(head);
}

void drawScissors(QPainter &p)
{
    p.setPen(QPen(ink(), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(4, 1, 10, 10);
    p.drawLine(12, 1, 6, 10);
    p.drawEllipse(1, 10, 5, 5);
    p.drawEllipse(10, 10, 5, 5);
}

void drawObject(QPainter &p)
{
    drawPage(p, QRect(1, 1, 13, 13));
    p.setBrush(QColor(0x40, 0x70, 0xC0));
    p.drawRect(4, 4, 4, 4);
    p.setBrush(QColor(0xC0, 0x40, 0x40));
    p.drawEllipse(7, 7, 5, 5);
}

QIcon drawn(Glyph glyph)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Cut:
        drawScissors(p);
        break;
    case Glyph::Copy:
        drawPage(p, QRect(1, 1, 8, 10));
        // The second page is drawn last, so its white fill hides the corner of the first and the
        // two look stacked.
        drawPage(p, QRect(6, 5, 8, 10));
        break;
    case Glyph::Paste:
        p.setPen(ink());
        p.setBrush(QColor(0xC0, 0x90, 0x50));
        p.drawRect(1, 2, 10, 13);
        drawPage(p, QRect(6, 6, 9, 9));
        break;
    case Glyph::Undo:
        drawArrow(p, true);
        break;
    case Glyph::Redo:
        drawArrow(p, false);
        break;
    case Glyph::AlignLeft:
        drawLines(p, Qt::AlignLeft);
        break;
    case Glyph::AlignCenter:
        drawLines(p, Qt::AlignCenter);
        break;
    case Glyph::AlignRight:
        drawLines(p, Qt::AlignRight);
        break;
    case Glyph::AlignJustify:
        drawLines(p, Qt::AlignJustify);
        break;
    case Glyph::Bullets:
        drawList(p, false);
        break;
    case Glyph::Numbering:
        drawList(p, true);
        break;
    case Glyph::Subscript:
        drawIndex(p, false);
        break;
    case Glyph::Superscript:
        drawIndex(p, true);
        break;
    case Glyph::Bold:
        drawLetters(p, QStringLiteral("B"), true, false, false);
        break;
    case Glyph::Italic:
        drawLetters(p, QStringLiteral("I"), false, true, false);
        break;
    case Glyph::Underline:
        drawLetters(p, QStringLiteral("U"), false, false, true);
        break;
    case Glyph::TextColour:
        // The letter's box ends at y = 12 and the colour bar takes rows 13 to 15, so the two do
        // not overlap.
        drawLetters(p, QStringLiteral("A"), true, false, false, QRect(0, 0, kSize, 13), 12);
        drawColourBar(p, Qt::red);
        break;
    case Glyph::Background:
        drawLetters(p, QStringLiteral("ab"), false, false, false, QRect(0, 0, kSize, 13), 11);
        drawColourBar(p, Qt::yellow);
        break;
    case Glyph::Picture:
        drawPicture(p);
        break;
    case Glyph::Object:
        drawObject(p);
        break;
    // Glyphs without a drawing give a fully transparent icon; icon() answers None, Open, Save and
    // File before they get here.
    default:
        break;
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon icon(Glyph glyph)
{
    QStyle *style = QApplication::style();
    switch (glyph) {
    case Glyph::None:
        // A null icon, unlike the transparent one from drawn(), which still counts as a picture.
        return {};
    case Glyph::Open:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case Glyph::Save:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case Glyph::File:
        return style->standardIcon(QStyle::SP_FileIcon);
    default:
        return drawn(glyph);
    }
}

QIcon swatch(const QColor &colour)
{
    // 12 x 13 pixels as the menu items draw it, in a 16-pixel icon.
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setPen(QApplication::palette().color(QPalette::Text));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen and no antialiasing the frame runs along x = 2 and 14 and y = 1 and 14.
    // The fill covers x 3 to 13 and y 2 to 13, exactly the inside.
    p.drawRect(2, 1, 12, 13);
    p.fillRect(3, 2, 11, 12, colour);
    return QIcon(pixmap);
}

}  // namespace editoricons
