/*
 * Turns the data of a picture into something a document can show, and an image resource back into
 * bytes for a writer. decodePicture tries the cheapest faithful form first: PNG and JPEG stay as
 * stored bytes once their header looks plausible, bitmaps and bitmaps inside metafiles become
 * images, a Windows metafile without one is drawn within the caller's pixel budget, and the rest
 * gets a framed box. Sizes come from the picture's properties before its pixels. Headers are
 * checked against the amount of data before pixels are decoded.
 */
#include "richtext/RtfPictures.h"

#include "richtext/RtfMetafile.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace richtext {
namespace {

constexpr double kMaxDisplayPixels = 20000;
constexpr int kMaxPlaceholderPixels = 128;  // a box is drawn this big at most and scaled up
constexpr int kPlaceholderStep = 8;
constexpr qint64 kMaxCompressedGrowth = 32;    // pixels per byte that RLE data may describe
constexpr double kMaxDrawnPixels = 1024;       // longest side of a drawn vector picture
// A stored PNG or JPEG is decoded when shown. A camera's photograph has some tens of millions
// of pixels; a header that claims more, or more than its bytes can describe (1-bit pixels at
// the best ratio deflate reaches), is refused rather than decoded.
constexpr qint64 kMaxStoredPixels = 64 * 1024 * 1024;
constexpr qint64 kMaxStoredPixelsPerByte = 8 * 1032;
constexpr double kHimetricPerPixel = 2540.0 / 96.0;

quint32 readU32(const QByteArray &data, qsizetype offset)
{
    // A read outside the data gives 0, which the callers turn into a refusal or a stop: no
    // accepted header size, bit depth or record size is 0.
    if (offset < 0 || offset + 4 > data.size())
        return 0;
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 readU16(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return 0;
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

QSize storedImageSize(const QByteArray &bytes)
{
    // Asks for the size without decoding the pixels, so that a huge claim can be refused cheaply.
    // Unreadable data gives an invalid size.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

bool storedSizeIsPlausible(const QSize &pixels, qsizetype dataSize)
{
    if (!pixels.isValid())
        return false;
    // For example, 1000 bytes may claim at most 8,256,000 pixels; from about 8 KB upwards the
    // fixed limit of 67,108,864 is the tighter one.
    const qint64 count = qint64(pixels.width()) * pixels.height();
    return count <= kMaxStoredPixels && count <= kMaxStoredPixelsPerByte * dataSize;
}

// Where the pixel bits start in a DIB: after the header, the bit masks and the colours.
qsizetype dibBitsOffset(const QByteArray &dib)
{
    const quint32 headerSize = readU32(dib, 0);
    if (headerSize == 12) {  // BITMAPCOREHEADER: 3-byte colours
        const int bits = readU16(dib, 10);
        return 12 + (bits <= 8 ? 3 * (1 << bits) : 0);
    }
    const int bits = readU16(dib, 14);
    const quint32 compression = readU32(dib, 16);
    quint32 colours = readU32(dib, 32);
    // A count of 0 means a full palette for depths up to 8 bits: with a 40-byte header and 8 bits
    // the pixels start at 40 + 4 * 256 = 1064.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256)
        colours = 256;
    // Masks follow only the 40-byte header; the longer headers contain them.
    const qsizetype masks = (headerSize == 40 && (compression == 3 || compression == 6)) ? 12 : 0;
    return headerSize + masks + 4 * qsizetype(colours);
}

// A header may claim any size; the image is made only if the data can hold its pixels.
bool dibDataCoversPixels(const QByteArray &dib, qsizetype dataSize)
{
    const bool core = readU32(dib, 0) == 12;
    const qint64 width = core ? readU16(dib, 4) : qint32(readU32(dib, 4));
    // A negative height marks rows stored from the top down, so only its magnitude counts. It is
    // widened before qAbs because the lowest 32-bit value has no positive counterpart in 32 bits.
    const qint64 height = qAbs(core ? qint64(readU16(dib, 6)) : qint64(qint32(readU32(dib, 8))));
    const int bits = readU16(dib, core ? 10 : 14);
    const quint32 compression = core ? 0 : readU32(dib, 16);
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        return false;
    // Run-length data has no fixed row size, so a growth limit replaces the exact test: 1000 bytes
    // may describe up to 32,000 pixels.
    if (compression == 1 || compression == 2)  // RLE8, RLE4
        return width * height <= kMaxCompressedGrowth * dataSize;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which makes 32 bytes rather
    // than 30.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    return stride * height <= dataSize;
}

QImage decodeBitmapLike(const PictureProps &props, const QByteArray &data)
{
    switch (props.kind) {
    case BlipKind::Dib:
        return imageFromDib(data);
    case BlipKind::Wmf:
    case BlipKind::Emf:
        return bitmapInMetafile(data, props.kind);
    default:
        return {};
    }
}

QSizeF naturalSize(const PictureProps &props, const QSize &pixels)
{
    const bool metafile = props.kind == BlipKind::Wmf || props.kind == BlipKind::Emf;
    // Each side is settled on its own: the goal in twips, then the stated width or height, then
    // the decoded pixels. A goal of 1440 gives 96 pixels, and so does a metafile width of 2540 in
    // units of 0.01 mm.
    QSizeF size(props.goalWidth / 15.0, props.goalHeight / 15.0);
    if (size.width() <= 0 && props.width > 0)
        size.setWidth(metafile ? props.width / kHimetricPerPixel : props.width);
    if (size.height() <= 0 && props.height > 0)
        size.setHeight(metafile ? props.height / kHimetricPerPixel : props.height);
    if (size.width() <= 0)
        size.setWidth(pixels.width());
    if (size.height() <= 0)
        size.setHeight(pixels.height());
    return size;
}

QSizeF displaySize(const PictureProps &props, const QSize &pixels)
{
    const QSizeF natural = naturalSize(props, pixels);
    // A scale of 0 or less counts as 100 percent. The lower bound of 1 pixel below also keeps the
    // divisions by the longest side in placeholderImage and drawMetafile from dividing by zero.
    const double sx = props.scaleX > 0 ? props.scaleX / 100.0 : 1.0;
    const double sy = props.scaleY > 0 ? props.scaleY / 100.0 : 1.0;
    return {qBound(1.0, natural.width() * sx, kMaxDisplayPixels),
            qBound(1.0, natural.height() * sy, kMaxDisplayPixels)};
}

// Boxes are shared per size, and there are few sizes, so that many undecodable pictures
// cost little memory.
QImage placeholderImage(const QSizeF &size)
{
    // Keeps the proportions roughly: 640 by 200 scales by 0.2 to a box of 128 by 40. Sides are
    // multiples of 8 from 8 to 128, so a thread caches at most 256 boxes.
    const double scale = qMin(1.0, kMaxPlaceholderPixels / qMax(size.width(), size.height()));
    const auto side = [scale](double length) {
        const int pixels = qRound(length * scale / kPlaceholderStep) * kPlaceholderStep;
        return qBound(kPlaceholderStep, pixels, kMaxPlaceholderPixels);
    };
    const QSize pixels(side(size.width()), side(size.height()));
    thread_local QHash<QPair<int, int>, QImage> boxes;
    // The lookup inserts a null image for a new size, and that null is the sign that the box still
    // has to be drawn.
    QImage &cached = boxes[{pixels.width(), pixels.height()}];
    if (!cached.isNull())
        return cached;
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, pixels.width() - 1, pixels.height() - 1);
    painter.end();
    cached = image;
    return image;
}

QImage wmfBitmap(const QByteArray &data)
{
    qsizetype pos = readU32(data, 0) == 0x9AC6CDD7u ? 22 : 0;  // placeable header
    pos += 2 * qsizetype(readU16(data, pos + 2));              // METAHEADER, size in words
    while (pos + 6 <= data.size()) {
        // A record starts with its size in 16-bit words and its function number, 6 bytes together.
        // Refusing anything smaller guarantees that the loop moves forward; function 0 ends the
        // file.
        const qsizetype recordSize = 2 * qsizetype(readU32(data, pos));
        const quint16 function = readU16(data, pos + 4);
        if (recordSize < 6 || function == 0)
            break;
        // Offsets count from the start of the record, so the 28 of META_STRETCHDIB is its 6-byte
        // head plus 22 bytes of parameters.
        qsizetype dibAt = 0;
        if (function == 0x0F43)        // META_STRETCHDIB
            dibAt = 28;
        else if (function == 0x0B41)   // META_DIBSTRETCHBLT
            dibAt = 26;
        else if (function == 0x0940)   // META_DIBBITBLT
            dibAt = 22;
        else if (function == 0x0D33)   // META_SETDIBTODEV
            dibAt = 24;
        if (dibAt > 0 && recordSize > dibAt) {
            const QImage image = imageFromDib(data.mid(pos + dibAt, recordSize - dibAt));
            // A record whose bitmap can't be decoded is passed over, and the search goes on with
            // the next one.
            if (!image.isNull())
                return image;
        }
        pos += recordSize;
    }
    return {};
}

QImage emfBitmap(const QByteArray &data)
{
    qsizetype pos = 0;
    while (pos + 8 <= data.size()) {
        const quint32 type = readU32(data, pos);
        const qsizetype size = readU32(data, pos + 4);
        if (size < 8 || type == 14)  // EMR_EOF
            break;
        // Where the record keeps four 32-bit values in a row: offset and size of the bitmap
        // header, then offset and size of the bits.
        qsizetype fields = 0;
        if (type == 80 || type == 81)        // EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS
            fields = 48;
        else if (type == 76 || type == 77)   // EMR_BITBLT, EMR_STRETCHBLT
            fields = 84;
        if (fields > 0 && size >= fields + 16) {
            const qsizetype bmiAt = readU32(data, pos + fields);
            const qsizetype bmiSize = readU32(data, pos + fields + 4);
            const qsizetype bitsAt = readU32(data, pos + fields + 8);
            const qsizetype bitsSize = readU32(data, pos + fields + 12);
            // Both offsets count from the start of the record and must stay inside it. The two
            // parts may lie apart, so they are joined into the contiguous form imageFromDib
            // expects.
            if (bmiSize > 0 && bitsSize > 0 && bmiAt + bmiSize <= size && bitsAt + bitsSize <= size) {
                const QImage image = imageFromDib(data.mid(pos + bmiAt, bmiSize) +
                                                  data.mid(pos + bitsAt, bitsSize));
                if (!image.isNull())
                    return image;
            }
        }
        pos += size;
    }
    return {};
}

}  // namespace

QImage imageFromDib(const QByteArray &dib)
{
    const quint32 headerSize = readU32(dib, 0);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        return {};
    const qsizetype bitsOffset = dibBitsOffset(dib);
    // The offset is tested first, so the size passed on for the pixels can't be negative.
    if (bitsOffset > dib.size() || !dibDataCoversPixels(dib, dib.size() - bitsOffset))
        return {};
    // Qt's BMP loader expects a 14-byte file header that a DIB lacks. resize() leaves the added
    // bytes unset, and the three writes below fill all of them: total size at 2, zero at 6, and
    // the start of the pixels at 10, which is 54 for a plain 24-bit bitmap.
    QByteArray file("BM");
    file.resize(14);
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(0, file.data() + 6);
    qToLittleEndian<quint32>(quint32(14 + bitsOffset), file.data() + 10);
    file += dib;
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

QImage bitmapInMetafile(const QByteArray &data, BlipKind kind)
{
    return kind == BlipKind::Emf ? emfBitmap(data) : wmfBitmap(data);
}

namespace {

// A vector metafile drawn into an image, if the budget allows.
bool drawMetafile(const PictureProps &props, const QByteArray &data, PictureBudget &budget,
                  DecodedPicture &picture)
{
    if (props.kind != BlipKind::Wmf)
        return false;
    const QSizeF frame = windowsMetafileFrame(data).size();
    // The frame matters only for a side the properties leave open. Its extents can be negative,
    // hence qAbs.
    const QSizeF display = displaySize(props, QSize(qRound(qAbs(frame.width())), qRound(qAbs(frame.height()))));
    // Twice the display size, unless the longest side would pass 1024: 300 by 100 is drawn at 600
    // by 200, but 1000 by 100 at 1024 by 102.
    const double scale = qMin(2.0, kMaxDrawnPixels / qMax(display.width(), display.height()));
    const QSize pixels(qMax(1, qRound(display.width() * scale)), qMax(1, qRound(display.height() * scale)));
    const qint64 cost = qint64(pixels.width()) * pixels.height();
    // Tested before drawing, so that an image over the budget is never allocated. The budget is
    // charged only after a successful drawing.
    if (cost > budget.pixels)
        return false;
    const QImage image = renderWindowsMetafile(data, pixels);
    if (image.isNull())
        return false;
    budget.pixels -= cost;
    picture.resource = image;
    picture.displaySize = display;
    picture.keepOriginal = true;
    return true;
}

}  // namespace

DecodedPicture decodePicture(const PictureProps &props, const QByteArray &data, PictureBudget &budget)
{
    DecodedPicture picture;
    if (props.kind == BlipKind::Png || props.kind == BlipKind::Jpeg) {
        const QSize pixels = storedImageSize(data);
        if (storedSizeIsPlausible(pixels, data.size())) {
            picture.resource = data;
            picture.displaySize = displaySize(props, pixels);
            return picture;
        }
    }
    // Bitmaps come before drawing, so a Windows metafile holding a decodable bitmap is shown as
    // that bitmap alone. A refused PNG or JPEG gets a null image here and ends as a placeholder.
    const QImage image = decodeBitmapLike(props, data);
    if (!image.isNull()) {
        picture.resource = image;
        picture.displaySize = displaySize(props, image.size());
        return picture;
    }
    if (drawMetafile(props, data, budget, picture))
        return picture;
    // 32 by 32 applies only where the properties give no size.
    picture.displaySize = displaySize(props, QSize(32, 32));
    picture.resource = placeholderImage(picture.displaySize);
    picture.placeholder = true;
    picture.keepOriginal = true;
    return picture;
}

void keepOriginalPicture(QTextFormat &format, const PictureProps &props, const QByteArray &data)
{
    QByteArray kind = props.kindWord;
    // A parameter of 0 is still written; only a negative one means there was none.
    if (props.kindParam >= 0)
        kind += QByteArray::number(props.kindParam);
    format.setProperty(OriginalPictureKind, kind);
    format.setProperty(OriginalPictureData, data);
}

EncodedPicture encodePicture(const QVariant &resource)
{
    EncodedPicture encoded;
    QImage image;
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        const QSize pixels = storedImageSize(bytes);
        // Stored bytes pass through unchanged only if both the signature and a readable header
        // agree; other formats are decoded and saved again as PNG.
        if (bytes.startsWith("\x89PNG") && pixels.isValid())
            return {"pngblip", bytes, pixels};
        if (bytes.startsWith("\xFF\xD8") && pixels.isValid())
            return {"jpegblip", bytes, pixels};
        image.loadFromData(bytes);
    } else {
        image = resource.value<QImage>();
    }
    // A resource that is no image also ends here, with blipWord left empty to tell the caller.
    if (image.isNull())
        return encoded;
    QBuffer buffer(&encoded.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    encoded.blipWord = "pngblip";
    encoded.pixelSize = image.size();
    return encoded;
}

}  // namespace richtext
