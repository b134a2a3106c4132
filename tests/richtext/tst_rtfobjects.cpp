/*
 * Checks files packed as OLE 1 "Package" objects and the way such objects travel through RTF.
 * packageObjectData() and packagedFile() are tested against each other and against fixed bytes.
 * The reader has to attach the object's class, kind and data to the image format of its result
 * picture, and the writer has to turn that format back into an object group.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/RtfObjects.h"
#include "richtext/RtfWriter.h"

#include <QTextDocument>

using fixtures::images;
using fixtures::read;
using fixtures::richEdit;

namespace {

QByteArray samplePng()
{
    return fixtures::encoded(fixtures::sampleImage(8, 6), "PNG");
}

// No space follows \result, so result has to begin with a brace or a backslash; a letter would
// become part of the control word.
QByteArray objectGroup(const QByteArray &kind, const QByteArray &data, const QByteArray &result)
{
    return "{\\object\\" + kind + "{\\*\\objclass Package}\\objw600\\objh450{\\*\\objdata " +
           fixtures::hex(data) + "}{\\result" + result + "}}";
}

// The goal size is in twips: 120 / 1440 inch is 8 pixels at 96 dpi, and 90 is 6, the same as the
// picture's own size.
QByteArray pngPicture()
{
    return "{\\pict\\pngblip\\picw8\\pich6\\picwgoal120\\pichgoal90 " + fixtures::hex(samplePng()) + "}";
}

richtext::PackagedFile sampleFile()
{
    // The data holds a zero, a line end, braces and a backslash, which would be damaged if it were
    // handled as a C string or as RTF text. The explicit length 9 keeps the constructor from
    // stopping at the leading zero.
    return {QStringLiteral("отчёт.bin"), QStringLiteral("C:\\Документы\\отчёт.bin"),
            QByteArray("\x00\x01\x02\xff\r\n{}\\", 9)};
}

}  // namespace

class TestRtfObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packageKeepsTheFile()
    {
        const richtext::PackagedFile file = sampleFile();
        const auto back = richtext::packagedFile(richtext::packageObjectData(file));
        QVERIFY(back.has_value());
        QCOMPARE(back->label, file.label);
        QCOMPARE(back->path, file.path);
        QCOMPARE(back->data, file.data);
    }

    void packageHasTheOle1Layout()
    {
        const QByteArray data =
            richtext::packageObjectData({QStringLiteral("a.txt"), QStringLiteral("C:\\a.txt"), "xyz"});
        // version 1.5, embedded, class name "Package" with its length, no topic, no item
        const QByteArray header("\x01\x05\x00\x00\x02\x00\x00\x00\x08\x00\x00\x00Package\x00"
                                "\x00\x00\x00\x00\x00\x00\x00\x00",
                                28);
        QVERIFY(data.startsWith(header));
        // The literal is split after \x00 because a hex escape takes in the hex digits that
        // follow, and both "a" and "C" are such digits. The length is 2 + 6 + 9 + 4 + 4 + 9 + 4 +
        // 3 = 41, the 0x29 expected in front of it.
        QByteArray native("\x02\x00"
                          "a.txt\x00"
                          "C:\\a.txt\x00"
                          "\x00\x00\x03\x00"
                          "\x09\x00\x00\x00"
                          "C:\\a.txt\x00"
                          "\x03\x00\x00\x00"
                          "xyz",
                          41);
        QCOMPARE(data.mid(28, 4), QByteArray("\x29\x00\x00\x00", 4));
        QCOMPARE(data.mid(32, native.size()), native);
        QCOMPARE(data.mid(32 + native.size()), QByteArray("\x01\x05\x00\x00\x00\x00\x00\x00", 8));
    }

    void damagedPackages_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = richtext::packageObjectData(sampleFile());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the header") << good.left(20);
        // Eight bytes follow the file in the package, so cutting 12 also removes the last 4 bytes
        // of the file itself; cutting 8 or fewer would leave it whole.
        QTest::newRow("cut in the file") << good.left(good.size() - 12);
        QByteArray otherClass = good;
        // The replacement is as long as "Package", so the lengths and offsets still fit and only
        // the class name can cause the refusal.
        otherClass.replace("Package", "Paintbr");
        QTest::newRow("another class") << otherClass;
        QByteArray hugeSize = good;
        // Offset 28 is the size of the native data, right after the 28-byte header. 0x7fffffff is
        // the largest signed 32-bit value, so adding an offset to it in 32 bits would overflow.
        hugeSize.replace(28, 4, QByteArray("\xff\xff\xff\x7f", 4));
        QTest::newRow("size beyond the data") << hugeSize;
    }

    void damagedPackages()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!richtext::packagedFile(data).has_value());
    }

    void readerKeepsTheObjectWithItsPicture()
    {
        const QByteArray data = richtext::packageObjectData(sampleFile());
        const auto doc = read(richEdit("a" + objectGroup("objemb", data, pngPicture()) + "b"));
        QCOMPARE(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab"));
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), 1);
        QVERIFY(richtext::isEmbeddedObject(found[0]));
        QCOMPARE(found[0].property(richtext::ObjectClass).toByteArray(), QByteArray("Package"));
        QCOMPARE(found[0].property(richtext::ObjectKind).toByteArray(), QByteArray("objemb"));
        QCOMPARE(found[0].property(richtext::ObjectData).toByteArray(), data);
        // The width is that of the picture; \objw600 would be 40 pixels at 96 dpi.
        QCOMPARE(found[0].width(), 8.0);
    }

    // The RTF holds three pictures: two forms of the result and a plain one after the object. The
    // second form is dropped, and the plain one must not inherit the object's properties.
    void onlyTheFirstPictureOfTheResultShowsTheObject()
    {
        const QByteArray result = "{\\*\\shppict" + pngPicture() + "}{\\nonshppict" + pngPicture() + "}";
        const auto doc = read(richEdit(objectGroup("objemb", "data", result) + pngPicture() + "\\par\r\n"));
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), 2);
        QVERIFY(richtext::isEmbeddedObject(found[0]));
        QVERIFY(!richtext::isEmbeddedObject(found[1]));
    }

    // Without an enclosing \object group the data is skipped, the text around it stays, and the
    // picture that follows remains an ordinary image.
    void objectWordsOutsideAnObjectMeanNothing()
    {
        const auto doc = read(richEdit("x{\\*\\objdata 0102}\\objemb y" + pngPicture()));
        QCOMPARE(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("xy"));
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), 1);
        QVERIFY(!richtext::isEmbeddedObject(found[0]));
    }

    void objectsSurviveWritingAndReading_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("embedded") << QByteArray("objemb");
        QTest::newRow("linked") << QByteArray("objlink");
    }

    void objectsSurviveWritingAndReading()
    {
        QFETCH(QByteArray, kind);
        const QByteArray data = richtext::packageObjectData(sampleFile());
        const auto doc = read(richEdit("a" + objectGroup(kind, data, pngPicture()) + "b\\par\r\n"));
        const QByteArray written = richtext::writeRtf(*doc);
        QVERIFY(written.contains("{\\object\\" + kind + "{\\*\\objclass Package}"));
        QVERIFY(written.contains("{\\result{\\pict\\pngblip"));

        const auto again = read(written);
        const QList<QTextImageFormat> found = images(*again);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].property(richtext::ObjectData).toByteArray(), data);
        QCOMPARE(found[0].property(richtext::ObjectKind).toByteArray(), kind);
        // Writing the reread document must give identical bytes, so repeated saving does not
        // change the text.
        QCOMPARE(richtext::writeRtf(*again), written);
    }

    void objectMadeInTheDocumentIsWrittenAsAnObject()
    {
        QTextDocument doc;
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("icon")),
                        fixtures::sampleImage(8, 6));
        QTextImageFormat format;
        format.setName(QStringLiteral("icon"));
        const QByteArray data = richtext::packageObjectData(sampleFile());
        // The object has to be set before insertImage(), which stores the format as it is at that
        // moment. The format's name must match the resource added above, or the writer has no
        // picture to find.
        richtext::setEmbeddedObject(format, richtext::kPackageClass, data);
        QTextCursor(&doc).insertImage(format);

        const auto back = read(richtext::writeRtf(doc));
        const QList<QTextImageFormat> found = images(*back);
        QCOMPARE(found.size(), 1);
        const auto file = richtext::packagedFile(found[0].property(richtext::ObjectData).toByteArray());
        QVERIFY(file.has_value());
        QCOMPARE(file->data, sampleFile().data);
    }
};

KELVRA_REGISTER_TEST(TestRtfObjects)
#include "tst_rtfobjects.moc"
