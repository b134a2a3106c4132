// Reading and writing speed of richtext: a 1 MB text-heavy RTF and a 2 MB RTF with pictures,
// each the median of several runs, printed as "name: value" lines (MB = 10^6 bytes).
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;

QByteArray header()
{
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
           "{\\f1\\froman\\fcharset204 Times New Roman;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
}

// A paragraph as rich-edit controls write Cyrillic: \'hh bytes, a few formatting changes.
QByteArray paragraph(int n)
{
    static const QByteArray cyrillic =
        "\\'c2\\'ee\\'ef\\'f0\\'ee\\'f1 \\'ee \\'f2\\'ee\\'ec, \\'ea\\'e0\\'ea \\'f0\\'e0\\'e1\\'ee\\'f2\\'e0\\'e5\\'f2 ";
    QByteArray p = "\\pard\\fi-360\\li720 ";
    p += "Question " + QByteArray::number(n) + ": " + cyrillic + "{\\b important} " + cyrillic;
    p += "\\cf1 red words\\cf0  and plain text that goes on for a while in the same run. ";
    p += "{\\i italic " + cyrillic + "}\\u1046?\\u945? end.\\par\r\n";
    return p;
}

// Whole paragraphs are added until the size is reached, so the result runs over it by less than
// one paragraph plus the closing brace.
QByteArray textDocument(qsizetype size)
{
    QByteArray rtf = header();
    for (int n = 0; rtf.size() < size; ++n)
        rtf += paragraph(n);
    return rtf + "}";
}

// Noise hardly compresses: 96 x 96 pixels of 3 bytes stay near 27 KB as PNG and 55 KB as hex, so a
// few dozen pictures fill the 2 MB.
QByteArray noisePng(QRandomGenerator &random)
{
    QImage image(96, 96, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pictureDocument(qsizetype size)
{
    // The fixed seed gives the same pictures in every run of the program, which keeps results
    // comparable.
    QRandomGenerator random(42);
    QByteArray rtf = header();
    for (int n = 0; rtf.size() < size; ++n) {
        rtf += paragraph(n);
        // Goal sizes are in twips, 1440 to the inch, so 96 pixels are shown at 96 per inch.
        rtf += "{\\pict\\pngblip\\picw96\\pich96\\picwgoal1440\\pichgoal1440\r\n" + noisePng(random).toHex() + "}\\par\r\n";
    }
    return rtf + "}";
}

double medianSeconds(const std::function<void()> &work)
{
    std::vector<double> seconds;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    // With an odd number of runs this is the true middle one: index 3 of 7.
    return seconds[seconds.size() / 2];
}

void measure(const char *name, const QByteArray &rtf)
{
    // Each run fills a new document, and its construction and destruction count in the time.
    const double readSeconds = medianSeconds([&] {
        QTextDocument doc;
        richtext::readRtf(rtf, doc);
    });
    // Writing needs a filled document, loaded once here outside the timing.
    QTextDocument doc;
    richtext::readRtf(rtf, doc);
    qsizetype written = 0;
    const double writeSeconds = medianSeconds([&] { written = richtext::writeRtf(doc).size(); });
    std::printf("read_%s_mb_s: %.1f\n", name, rtf.size() / 1e6 / readSeconds);
    // Writing speed counts the bytes produced, not those read: 1 200 000 bytes in 0.1 s print
    // 12.0.
    std::printf("write_%s_mb_s: %.1f\n", name, written / 1e6 / writeSeconds);
}

}  // namespace

int main(int argc, char **argv)
{
    // Measured without a display, like the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    measure("text", textDocument(1000000));
    measure("pictures", pictureDocument(2000000));
    return 0;
}
