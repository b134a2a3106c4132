/*
 * Feeds small RTF bodies with generated pictures to the reader and checks what lands in the
 * QTextDocument: an image format with a display size and a name, and under that name a resource
 * holding either encoded bytes or a QImage. Helpers at the top read that resource back in both
 * forms and forge headers that claim false sizes. Other tests call the bitmap decoder and the
 * encoder for writing directly, without a document. RTF goal sizes are in twips and the document's
 * sizes in pixels, at 15 twips to the pixel.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/RtfPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>
#include <zlib.h>

using fixtures::images;
using fixtures::read;
using fixtures::richEdit;

namespace {

// Some pictures are stored as encoded bytes and others as a decoded QImage, so both kinds are
// handled. A variant that holds neither gives a null image.
QImage resourceImage(const QTextDocument &doc, const QTextImageFormat &format)
{
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return resource.value<QImage>();
}

// A PNG of the image whose header says width x height.
QByteArray pngClaiming(const QImage &image, quint32 width, quint32 height)
{
    QByteArray png = fixtures::encoded(image, "PNG");
    // The 8-byte signature, the 4-byte chunk length and the 4-byte type come first, which puts the
    // width at 8 + 4 + 4 = 16 and the height at 20.
    qToBigEndian(width, png.data() + 16);  // IHDR: length, type, width, height, ...
    qToBigEndian(height, png.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17 from offset 12, and is
    // stored right after them at 29. With the old value a decoder could reject the file for its
    // checksum, and the claimed size would not be tested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17);
    qToBigEndian(quint32(crc), png.data() + 29);
    return png;
}

// A JPEG of the image whose frame header says width x height.
QByteArray jpegClaiming(const QImage &image, quint16 width, quint16 height)
{
    QByteArray jpeg = fixtures::encoded(image, "JPEG");
    // This relies on the encoder writing a baseline frame header. JPEG headers carry no checksum,
    // so nothing else has to be updated.
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    qToBigEndian(height, jpeg.data() + frame + 5);  // marker, length, precision, height, width
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

// Three corners are enough to catch a picture that is flipped, mirrored or has red and blue
// swapped. The colours must match exactly, so this suits lossless pictures only.
bool looksLikeSample(const QImage &image)
{
    return image.size() == QSize(8, 6) && QColor(image.pixel(0, 0)) == QColor(Qt::red) &&
           QColor(image.pixel(7, 5)) == QColor(Qt::blue) && QColor(image.pixel(7, 0)) == QColor(Qt::white);
}

}  // namespace

// Qt Test pairs slots by name: the one ending in _data fills the rows and its partner runs once
// for each row, whatever stands between the two in the class.
class TestRtfPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodablePictures_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("data");
        const QImage sample = fixtures::sampleImage(8, 6);
        const QByteArray dib = fixtures::dib(sample);
        QTest::newRow("png") << QByteArray("\\pngblip") << fixtures::encoded(sample, "PNG");
        QTest::newRow("device-independent bitmap") << QByteArray("\\dibitmap0") << dib;
        QTest::newRow("metafile wrapping a bitmap") << QByteArray("\\wmetafile8") << fixtures::wmfWithBitmap(dib);
        // The same metafile as in the row above, behind 4 marker bytes and 18 more, so the reader
        // has to get past 22 bytes before the metafile proper.
        QTest::newRow("placeable metafile wrapping a bitmap")
            << QByteArray("\\wmetafile8")
            << QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(18, '\0') + fixtures::wmfWithBitmap(dib);
        QTest::newRow("enhanced metafile wrapping a bitmap") << QByteArray("\\emfblip")
                                                             << fixtures::emfWithBitmap(dib);
    }

    void decodablePictures()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, data);
        // The goal of 180 x 90 twips is 12 x 6 pixels, while \picw and \pich say 8 x 6, so the
        // width shows that the goal wins.
        const auto doc = read(richEdit("a{\\pict" + kind + "\\picw8\\pich6\\picwgoal180\\pichgoal90 " +
                                       fixtures::hex(data) + "}b"));
        QCOMPARE(doc->toPlainText(), QString::fromUtf16(u"a\uFFFCb"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].width(), 12.0);
        QCOMPARE(pictures[0].height(), 6.0);
        QVERIFY(pictures[0].name().startsWith("rtfimage://"));
        // The stored pixels keep the 8 x 6 of the source; only the display size follows the goal.
        QVERIFY(looksLikeSample(resourceImage(*doc, pictures[0]).convertToFormat(QImage::Format_RGB32)));
    }

    void vectorMetafileIsDrawn()
    {
        const auto doc = read(richEdit("{\\pict\\wmetafile8\\picwgoal1500\\pichgoal750 " +
                                       fixtures::hex(fixtures::wmfDrawing()) + "}"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(100, 50));
        const QImage drawing = resourceImage(*doc, pictures[0]);
        QCOMPARE(drawing.size(), QSize(200, 100));  // twice the display size
        // Points are given in the 200 x 100 image, at twice their place on the page: (154, 24) is
        // shown at (77, 12). fromRgba keeps the alpha, which the plain QColor constructor would
        // drop and the check for an undrawn point needs.
        const auto colourAt = [&drawing](int x, int y) { return QColor::fromRgba(drawing.pixel(x, y)); };
        QVERIFY(colourAt(100, 50).red() > 200 && colourAt(100, 50).blue() < 60);   // on the line
        QCOMPARE(colourAt(154, 24), QColor(Qt::blue));                              // in the rectangle
        QCOMPARE(colourAt(40, 90).alpha(), 0);                                      // nothing drawn
        // Glyph shapes depend on the installed fonts, so the test counts clearly blue, mostly
        // opaque pixels in an area of 30 x 40 and asks for more than 20 of the 1200.
        int textPixels = 0;
        for (int y = 30; y < 70; ++y)
            for (int x = 10; x < 40; ++x)
                textPixels += colourAt(x, y).blue() > 128 && colourAt(x, y).alpha() > 128;
        QVERIFY(textPixels > 20);
        // the drawing keeps the metafile for writing
        QCOMPARE(pictures[0].property(richtext::OriginalPictureData).toByteArray(), fixtures::wmfDrawing());
    }

    // The resources are of a kind that the text layout draws: the picture shows on the page.
    void documentDrawsItsPictures_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("data");
        const QImage sample = fixtures::sampleImage(40, 30);
        QTest::newRow("png") << QByteArray("\\pngblip") << fixtures::encoded(sample, "PNG");
        QTest::newRow("bitmap") << QByteArray("\\dibitmap0") << fixtures::dib(sample);
    }

    void documentDrawsItsPictures()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, data);
        // 600 x 450 twips are 40 x 30 pixels, the picture's own size. It is drawn without scaling,
        // so no blended colours blur the edge of the red area and an exact count is possible.
        const auto doc = read(richEdit("{\\pict" + kind + "\\picwgoal600\\pichgoal450 " + fixtures::hex(data) + "}"));
        QImage page(200, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        doc->drawContents(&painter);
        painter.end();
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                red += page.pixelColor(x, y) == QColor(Qt::red);
        QCOMPARE(red, 20 * 15);  // the red quarter of the 40 x 30 picture, drawn at its size
    }

    void jpegKeepsItsBytes()
    {
        const QByteArray jpeg = fixtures::encoded(fixtures::sampleImage(16, 16), "JPEG");
        const auto doc = read(richEdit("{\\pict\\jpegblip\\picwgoal240\\pichgoal240 " + fixtures::hex(jpeg) + "}"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        // Encoding a JPEG again would lose quality, so the resource must be the very bytes of the
        // file. A decoded image stored here would fail the comparison.
        QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).toByteArray(), jpeg);
    }

    void binaryPictureData()
    {
        const QByteArray png = fixtures::encoded(fixtures::sampleImage(8, 6), "PNG");
        // After \bin, its number and one space, that many raw bytes follow. They may contain
        // braces and backslashes, so the reader has to count them instead of parsing them.
        const auto doc = read(richEdit("{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        QVERIFY(looksLikeSample(resourceImage(*doc, pictures[0]).convertToFormat(QImage::Format_RGB32)));
    }

    void displaySize_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("goal in twips") << QByteArray("\\picwgoal1500\\pichgoal750") << QSizeF(100, 50);
        // The scales are percentages of the goal: 100 x 50% = 50 and 50 x 200% = 100.
        QTest::newRow("goal scaled") << QByteArray("\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200")
                                     << QSizeF(50, 100);
        QTest::newRow("bitmap pixels without goal") << QByteArray("\\picw30\\pich20") << QSizeF(30, 20);
        QTest::newRow("image size when nothing is given") << QByteArray() << QSizeF(8, 6);
    }

    void displaySize()
    {
        QFETCH(QByteArray, words);
        QFETCH(QSizeF, expected);
        const QByteArray png = fixtures::encoded(fixtures::sampleImage(8, 6), "PNG");
        const auto doc = read(richEdit("{\\pict\\pngblip" + words + " " + fixtures::hex(png) + "}"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), expected);
    }

    void undecodablePictureKeepsItsPlaceAndSize_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("hexData");
        // Six bytes end inside the metafile header, so there is nothing to draw.
        QTest::newRow("metafile that only draws lines") << QByteArray("\\wmetafile8") << QByteArray("010009000003");
        QTest::newRow("device-dependent bitmap") << QByteArray("\\wbitmap0") << QByteArray("00ff00ff");
        // The first eight bytes are a complete PNG signature, so the data looks like a PNG until
        // its chunks are read.
        QTest::newRow("damaged png") << QByteArray("\\pngblip") << QByteArray("89504e470d0a1a0a0000");
        // Headers that the image reader takes at their word; decoding them would ask for
        // gigabytes.
        QTest::newRow("png claiming 100000 x 100000 pixels")
            << QByteArray("\\pngblip") << fixtures::hex(pngClaiming(fixtures::sampleImage(8, 6), 100000, 100000));
        // 4000 x 4000 is 16 million pixels, 64 MB at four bytes each, claimed by a file made from
        // 16 x 16.
        QTest::newRow("jpeg claiming more pixels than its bytes can describe")
            << QByteArray("\\jpegblip") << fixtures::hex(jpegClaiming(fixtures::sampleImage(16, 16), 4000, 4000));
    }

    // The image reader reports the sizes that the headers claim, so the rows below them show
    // the pictures refused for their size alone.
    void claimedSizesAreWhatTheReaderSees()
    {
        // The data is set first because QBuffer ignores setData once it is open, and QImageReader
        // opens the buffer itself. size() asks for the header's size without decoding the pixels.
        const auto sizeOf = [](const QByteArray &bytes) {
            QBuffer buffer;
            buffer.setData(bytes);
            return QImageReader(&buffer).size();
        };
        QCOMPARE(sizeOf(pngClaiming(fixtures::sampleImage(8, 6), 100000, 100000)), QSize(100000, 100000));
        QCOMPARE(sizeOf(jpegClaiming(fixtures::sampleImage(16, 16), 4000, 4000)), QSize(4000, 4000));
    }

    void undecodablePictureKeepsItsPlaceAndSize()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, hexData);
        const auto doc = read(richEdit("a{\\pict" + kind + "\\picwgoal1500\\pichgoal750 " + hexData + "}b"));
        QCOMPARE(doc->toPlainText(), QString::fromUtf16(u"a\uFFFCb"));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(100, 50));
        const QImage box = resourceImage(*doc, pictures[0]);
        // The placeholder is at most 128 pixels a side whatever the display size, yet keeps the
        // shape: 1500 by 750 twips is a ratio of 2.
        QVERIFY(box.width() <= 128 && box.height() <= 128);
        QCOMPARE(qRound(double(box.width()) / box.height()), 2);
        const QPoint centre(box.width() / 2, box.height() / 2);
        QVERIFY(QColor(box.pixel(0, 0)) != QColor(box.pixel(centre)));  // a frame around a blank box
        QCOMPARE(pictures[0].property(richtext::OriginalPictureData).toByteArray(), QByteArray::fromHex(hexData));
    }

    void placeholdersOfOneSizeShareTheirPixels()
    {
        QByteArray body;
        // 30000 twips are 2000 pixels, so a full-size box would take 16 MB at four bytes a pixel,
        // for every picture.
        for (int i = 0; i < 3; ++i)
            body += "{\\pict\\wbitmap0\\picwgoal30000\\pichgoal30000 00}";
        const auto doc = read(richEdit(body));
        const QList<QTextImageFormat> pictures = images(*doc);
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(pictures[2].width(), 2000.0);
        const QImage first = resourceImage(*doc, pictures[0]);
        QCOMPARE(first.size(), QSize(128, 128));
        // Copies of a QImage share one buffer until one is changed, and constBits() does not
        // detach. Equal addresses therefore mean one shared image, not two equal ones.
        QCOMPARE(resourceImage(*doc, pictures[2]).constBits(), first.constBits());
    }

    void bitmapHeaderClaimingMorePixelsThanItsData_data()
    {
        QTest::addColumn<QByteArray>("dib");
        // Only the 40-byte info header is kept. Its little-endian fields used below are the width
        // at 4, the height at 8, the bit count at 14 and the compression at 16.
        QByteArray header = fixtures::dib(fixtures::sampleImage(8, 6)).left(40);
        QByteArray huge = header;
        qToLittleEndian<qint32>(4000, huge.data() + 4);  // under the image reader's own limit
        qToLittleEndian<qint32>(4000, huge.data() + 8);
        QTest::newRow("uncompressed") << huge + QByteArray(64, '\0');
        QByteArray rle = huge;
        qToLittleEndian<quint16>(8, rle.data() + 14);
        qToLittleEndian<quint32>(1, rle.data() + 16);
        // 1024 bytes make room for a palette of 256 four-byte entries. The other 64 could hold 32
        // runs of at most 255 pixels, 8160 in all, far below the 16 million claimed.
        QTest::newRow("run-length encoded") << rle + QByteArray(1024 + 64, '\0');
        // The lambda changes its own copy of the header, hence mutable. The negative value goes
        // into the width because a negative height is valid in a bitmap and means rows stored from
        // the top down.
        QTest::newRow("negative size") << [header]() mutable {
            qToLittleEndian<qint32>(-5, header.data() + 4);
            return header + QByteArray(64, '\0');
        }();
    }

    void bitmapHeaderClaimingMorePixelsThanItsData()
    {
        QFETCH(QByteArray, dib);
        QVERIFY(richtext::imageFromDib(dib).isNull());
    }

    void dibWithPalette()
    {
        QImage indexed(4, 2, QImage::Format_Indexed8);
        // The colour table has to be set before the pixels, since setPixel takes an index that
        // must exist in it.
        indexed.setColorTable({qRgb(0, 255, 0), qRgb(255, 0, 255)});
        indexed.fill(0);
        indexed.setPixel(3, 1, 1);
        // A BMP file is a 14-byte file header followed by the device-independent bitmap, so
        // dropping 14 bytes leaves what RTF carries.
        const QImage image = richtext::imageFromDib(fixtures::encoded(indexed, "BMP").mid(14));
        QCOMPARE(image.size(), QSize(4, 2));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(0, 255, 0));
        // The marked pixel is in the lower row. Bitmap rows are usually stored bottom up, so a
        // missed flip would move it to row 0.
        QCOMPARE(QColor(image.pixel(3, 1)), QColor(255, 0, 255));
    }

    void encodePictureForWriting_data()
    {
        QTest::addColumn<QVariant>("resource");
        QTest::addColumn<QByteArray>("blip");
        QTest::addColumn<bool>("sameBytes");
        const QImage sample = fixtures::sampleImage(8, 6);
        QTest::newRow("png bytes as they are") << QVariant(fixtures::encoded(sample, "PNG")) << QByteArray("pngblip")
                                               << true;
        QTest::newRow("jpeg bytes as they are") << QVariant(fixtures::encoded(sample, "JPEG"))
                                                << QByteArray("jpegblip") << true;
        // RTF has picture words for PNG and JPEG, whose bytes can pass through; a BMP or a decoded
        // image is encoded as PNG, which loses nothing.
        QTest::newRow("bmp bytes become png") << QVariant(fixtures::encoded(sample, "BMP")) << QByteArray("pngblip")
                                              << false;
        QTest::newRow("image becomes png") << QVariant(sample) << QByteArray("pngblip") << false;
        QTest::newRow("no picture") << QVariant(QByteArray("text")) << QByteArray() << false;
    }

    void encodePictureForWriting()
    {
        QFETCH(QVariant, resource);
        QFETCH(QByteArray, blip);
        QFETCH(bool, sameBytes);
        const richtext::EncodedPicture encoded = richtext::encodePicture(resource);
        QCOMPARE(encoded.blipWord, blip);
        // An empty word is how the encoder reports that there is no picture, so size and bytes are
        // not checked for that row.
        if (blip.isEmpty())
            return;
        QCOMPARE(encoded.pixelSize, QSize(8, 6));
        QCOMPARE(encoded.bytes == resource.toByteArray(), sameBytes);
        QCOMPARE(QImage::fromData(encoded.bytes).size(), QSize(8, 6));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the generated moc code has to be included
// after it.
KELVRA_REGISTER_TEST(TestRtfPictures)
#include "tst_rtfpictures.moc"
