#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

// Vector drawings in Windows metafiles, such as the formulas that equation editors leave in
// documents: lines, polygons, rectangles, ellipses and text, drawn with QPainter.
namespace richtext {

// The area the metafile draws in, in its own units, from its placeable header or its window
// records; empty if it names none.
QRectF windowsMetafileFrame(const QByteArray &wmf);

// The metafile drawn into a transparent image of the given size; null if it holds no drawing
// this player knows or is damaged before its first one.
QImage renderWindowsMetafile(const QByteArray &wmf, QSize pixels);

}  // namespace richtext
