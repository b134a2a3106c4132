#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTextFormat>
#include <QVariant>

// Picture data of \pict groups: which kinds can be shown, how big they are on the page,
// and what a writer emits for a document's image resource.
namespace richtext {

enum class BlipKind { Unknown, Png, Jpeg, Dib, Wmf, Emf, Other };

struct PictureProps {
    BlipKind kind = BlipKind::Unknown;
    QByteArray kindWord;   // the control word that named the kind, e.g. "wmetafile"
    int kindParam = -1;    // its parameter (\wmetafile8), -1 if none
    int width = 0;         // \picw, \pich: pixels (bitmaps) or 0.01 mm (metafiles)
    int height = 0;
    int goalWidth = 0;     // \picwgoal, \pichgoal: twips
    int goalHeight = 0;
    int scaleX = 100;      // \picscalex, \picscaley: percent
    int scaleY = 100;
};

struct DecodedPicture {
    QVariant resource;     // QByteArray (PNG or JPEG as stored) or QImage
    QSizeF displaySize;    // pixels at 96 dpi
    bool placeholder = false;   // the picture could not be decoded; resource is a framed box
    bool keepOriginal = false;  // the resource stands in for data a writer should give back
};

// What drawing vector pictures may still cost one document, in pixels, so that many or huge
// drawings cannot exhaust memory; past it they become placeholders.
struct PictureBudget {
    qint64 pixels = 32 * 1024 * 1024;
};

// Never fails: a picture that cannot be decoded, or that claims far more pixels than a
// picture has, becomes a placeholder of its size. Windows
// metafiles that draw lines and text (formulas) are drawn at twice their display size.
DecodedPicture decodePicture(const PictureProps &props, const QByteArray &data, PictureBudget &budget);

// A device-independent bitmap (BITMAPINFOHEADER, colours, bits) as an image.
QImage imageFromDib(const QByteArray &dib);

// The first bitmap drawn by a Windows metafile or enhanced metafile; null if it draws none.
QImage bitmapInMetafile(const QByteArray &data, BlipKind kind);

// Image format properties that keep a picture the reader could not decode, so that writing
// the document gives the picture back as it came: its kind word and its data.
enum PictureProperty {
    OriginalPictureKind = QTextFormat::UserProperty + 0x5254,  // QByteArray, e.g. "wmetafile8"
    OriginalPictureData,                                      // QByteArray
};
void keepOriginalPicture(QTextFormat &format, const PictureProps &props, const QByteArray &data);

// A picture resource as \pict wants it: PNG or JPEG bytes as they are, anything else as PNG.
struct EncodedPicture {
    QByteArray blipWord;   // "pngblip" or "jpegblip"; empty if the resource holds no picture
    QByteArray bytes;
    QSize pixelSize;
};
EncodedPicture encodePicture(const QVariant &resource);

}  // namespace richtext
