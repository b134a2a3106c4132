// Importing a 2 000-question Moodle XML file: the whole import (reading, HTML to rich text, the
// test's records) beside the time Qt's XML reader alone takes to read the same file; then the
// export of that test back to Moodle XML. Medians of several runs, "name: value" lines.
#include "BenchTiming.h"

#include "interchange/Interchange.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QXmlStreamReader>

namespace {

// Builds one Moodle XML file in memory and times four jobs in turn: walking it with Qt's bare
// reader, reading its questions, importing them into a test, and writing that test back as XML.
// The file is made once, outside the timing, so the first three work on identical bytes. The
// export uses the test left by the last import run and must therefore come after it.
constexpr int kQuestions = 2000;
constexpr int kRuns = 5;

QString png()
{
    QImage image(48, 32, QImage::Format_RGB32);
    // A new QImage has undefined pixels; filling it makes the picture, and so the file size, the
    // same each time.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString answer(int fraction, const QString &text)
{
    // One arg call replaces both places of %2, so the text appears as the answer and again in its
    // feedback.
    return QStringLiteral("<answer fraction=\"%1\" format=\"html\"><text>%2</text><feedback format=\"html\"><text>"
                          "<![CDATA[<p>Почему: %2</p>]]></text></feedback></answer>\n")
        .arg(fraction)
        .arg(text);
}

// Questions of the four common kinds as Moodle writes them; every tenth has a picture.
QByteArray moodleFile()
{
    const QString picture = png();
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n");
    for (int n = 0; n < kQuestions; ++n) {
        // The kinds take turns by n % 4, which gives 500 questions of each.
        const QString type = QStringList{"multichoice", "truefalse", "matching", "shortanswer"}.at(n % 4);
        QString text = QStringLiteral("<p>Вопрос %1: <b>какой</b> ответ <i>верен</i> в этом случае?</p>").arg(n);
        QString file;
        // Gives 200 pictures. As n is even here, n % 4 is 0 or 2, so they fall only on multichoice
        // and matching questions (0, 20, 40 and 10, 30, 50).
        if (n % 10 == 0) {
            // The name after @@PLUGINFILE@@/ must match the name of the file element below, which
            // carries the picture's bytes.
            text += QStringLiteral("<p><img src=\"@@PLUGINFILE@@/p%1.png\" alt=\"\"></p>").arg(n);
            file = QStringLiteral("<file name=\"p%1.png\" path=\"/\" encoding=\"base64\">%2</file>").arg(n).arg(picture);
        }
        // The HTML sits in CDATA so that its tags reach the importer as text, not as XML elements.
        // The last arg call fills %3 and %4 in one pass, so nothing inside the question text can
        // be taken for a placeholder.
        xml += QStringLiteral("<question type=\"%1\"><name><text>Вопрос %2</text></name>\n"
                              "<questiontext format=\"html\"><text><![CDATA[%3]]></text>%4</questiontext>\n"
                              "<generalfeedback format=\"html\"><text>Смотрите главу %2</text></generalfeedback>\n"
                              "<defaultgrade>1.0000000</defaultgrade><penalty>0.3333333</penalty><hidden>0</hidden>\n")
                   .arg(type)
                   .arg(n)
                   .arg(text, file);
        if (type == QLatin1String("multichoice"))
            xml += QStringLiteral("<single>true</single>") + answer(100, "Москва") + answer(0, "Киев") + answer(0, "Минск") + answer(0, "Рига");
        else if (type == QLatin1String("truefalse"))
            xml += answer(100, "true") + answer(0, "false");
        else if (type == QLatin1String("matching"))
            for (int i = 0; i < 4; ++i)
                xml += QStringLiteral("<subquestion format=\"html\"><text>Слева %1</text><answer><text>Справа %1</text></answer></subquestion>\n").arg(i);
        else
            xml += answer(100, "сорок два") + answer(100, "42");
        xml += QStringLiteral("</question>\n");
    }
    return (xml + QStringLiteral("</quiz>\n")).toUtf8();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // as kelvra runs it
    const QByteArray file = moodleFile();
    bench::print("moodle_xml_2000_file_mb", double(file.size()) / 1e6);

    const double qtReader = bench::medianMs(kRuns, [&] {
        // A reader goes through its data once, so each run needs a new one. The loop keeps
        // nothing, which makes it the floor for the other times.
        QXmlStreamReader reader(file);
        while (!reader.atEnd())
            reader.readNext();
    });
    bench::print("qt_xml_reader_2000_ms", qtReader);

    const double read = bench::medianMs(kRuns, [&] { interchange::readQuestions(file, {}); });
    bench::print("moodle_xml_2000_read_ms", read);

    TKVTest test;
    // The test is reset before each run; otherwise the questions would add up to 10 000 over five
    // runs. After the last run it holds one import, which the export below writes out.
    const double import = bench::medianMs(
        kRuns, [&] { interchange::appendQuestions(test, interchange::readQuestions(file, {})); }, [&] { ResetTest(test); });
    bench::print("moodle_xml_2000_import_ms", import);
    // How many times longer the import takes than bare XML reading: 300 ms against 30 ms would
    // print 10.
    bench::print("moodle_xml_2000_import_vs_qt_reader", import / qtReader);

    interchange::Report report;
    const double exported = bench::medianMs(kRuns, [&] { interchange::writeMoodleXml(interchange::exportQuestions(test), report); });
    bench::print("moodle_xml_2000_export_ms", exported);
    return 0;
}
