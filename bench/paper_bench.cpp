// Printing paper variants: a test of 40 questions of every kind, 30 variants with the key and
// the answer sheets as one PDF, beside the RTF paper export of the same test (one copy, and 30
// copies as variants), each the median of several runs, printed as "name: value" lines.
#include "BenchTiming.h"

#include "common/Cp1251.h"
#include "workshop/core/PaperPdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <ctime>

namespace {

// Builds one test in memory with questions of varied kinds, then times printing it three ways: a
// PDF of all variants with key and sheets, one RTF copy, and one RTF per variant. The test stays
// constant throughout, so the three results describe the same content. For the PDF the processor
// time is taken beside the elapsed time, and the last document is kept to report its size and
// pages. Fixed seeds keep the drawn variants the same from one start to the next.
constexpr int kQuestions = 40;
constexpr int kVariants = 30;
constexpr int kRuns = 5;

QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

QByteArray pictureRtf()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // RTF expects picture data as hex digits unless told otherwise; picw and pich repeat the size
    // of the image above and must change with it.
    return "{\\pict\\pngblip\\picw160\\pich120 " + png.toHex() + "}";
}

// A question text as the editor stores it: a formatted paragraph, every fifth with a picture.
QByteArray questionRtf(int n)
{
    // The text is encoded as cp1251 to agree with \ansicpg1251 in the header that is put round it
    // below.
    QByteArray body = cp(QStringLiteral("Вопрос %1. Какое из утверждений о {\\b механике} верно для "
                                        "{\\i равномерного} движения тела по окружности?").arg(n));
    // With n from 1 to 40 this gives eight pictures.
    if (n % 5 == 0)
        body += "\\par " + pictureRtf();
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\r\n\\f0\\fs20 " + body
           + "\\par\r\n}\r\n";
}

// One choice per line, each ended by CR LF, the last one included.
QByteArray choices(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += cp(QStringLiteral("Утверждение номер %1 о скорости и ускорении\r\n").arg(i));
    return lines;
}

TKVTest benchTest()
{
    TKVTest test;
    ResetTest(test);
    test.Header.Details.Name = cp(QStringLiteral("Физика: механика, итоговая работа"));
    test.Header.Details.ShuffleQuestions = true;
    test.Header.Details.ShuffleAnswers = true;
    test.Header.Details.Criteries.Marks = cp(QStringLiteral("Отлично (5)\r\nХорошо (4)\r\nУдовлетворительно (3)\r\nПлохо (2)\r\n"));
    // Three bounds divide the scale into four bands, one for each of the four marks above.
    test.Header.Details.Criteries.Thresholds = {90, 75, 50};
    TQuestions &q = test.Questions;
    for (int n = 1; n <= kQuestions; ++n) {
        TQuestionTableItem item;
        // The kinds take turns, so they are spread evenly through the test.
        item.Kind = quint8(n % kQuestionKindCount);
        switch (item.Kind) {
        case qkRadio:
            // Taken before the append, so it is the place the question is about to get in the list
            // of its kind: the first one gets 0, the next 1. The table keeps the order of the
            // whole test and finds a question by kind and index, so in each case these two lines
            // must keep their order.
            item.Index = quint16(q.Radio.size());
            q.Radio.append({questionRtf(n), 1, choices(4)});
            break;
        case qkCheck:
            item.Index = quint16(q.Check.size());
            // One flag for each of the five choices; the first and third are right.
            q.Check.append({questionRtf(n), choices(5), {true, false, true, false, false}});
            break;
        case qkSopost:
            item.Index = quint16(q.Sopost.size());
            q.Sopost.append({questionRtf(n), choices(4), choices(4)});
            break;
        case qkEnter:
            item.Index = quint16(q.Enter.size());
            q.Enter.append({questionRtf(n), cp(QStringLiteral("сорок два\r\n42\r\n"))});
            break;
        default:
            item.Index = quint16(q.Sort.size());
            q.Sort.append({questionRtf(n), choices(5)});
            break;
        }
        q.QuestionTable.append(item);
    }
    // Set after the loop, since the count has to agree with the finished table.
    test.Header.Details.QuestionCount = quint16(q.QuestionTable.size());
    return test;
}

// The processor time of the process, which other programs on a shared machine don't stretch.
double cpuMs()
{
    timespec now{};
    // Adds up the time of all threads of the process, so the result can exceed the elapsed time
    // when work runs in parallel.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    // Measured without a display, like the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks the platform plugin while this object is built, so the variable must be set before
    // it. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    const TKVTest test = benchTest();
    const PaperPrint everything{PaperQuestions | PaperSheets | PaperKey, QPageSize::A4};

    // Lives outside the runs so that the last document is still there for the size and page count.
    QByteArray pdf;
    std::vector<double> cpuTimes;
    const double pdfMs = bench::medianMs(kRuns, [&] {
        const double start = cpuMs();
        pdf.clear();
        QBuffer out(&pdf);
        out.open(QIODevice::WriteOnly);
        // Drawing the 30 variants is part of the measured time, not only writing them.
        writePaperPdf(test, drawPaperSet(test, 1, kVariants, 4821), everything, out);
        cpuTimes.push_back(cpuMs() - start);
    });
    bench::print("pdf_40_questions_30_variants_key_sheets_ms", pdfMs);
    bench::print("pdf_40_questions_30_variants_key_sheets_cpu_ms", bench::median(cpuTimes));
    bench::print("pdf_bytes", double(pdf.size()));
    // The line break in the pattern keeps the page tree's "/Type /Pages" from being counted; it
    // relies on the writer ending the line right after "/Page".
    bench::print("pdf_pages", double(pdf.count("/Type /Page\n")));

    const double rtfMs = bench::medianMs(kRuns, [&] {
        const RandomSource random = variantRandomSource(4821, 1);
        buildExportRtf(test, layoutPaperQuestions(test, exportAllOrder(test), random, false), true);
    });
    bench::print("rtf_40_questions_one_copy_ms", rtfMs);
    const double rtfVariantsMs = bench::medianMs(kRuns, [&] {
        for (int number = 1; number <= kVariants; ++number) {
            // Each variant is drawn from a fresh copy, so no draw can affect the next; the copying
            // is included in the time.
            TKVTest drawnFrom = test;
            buildExportRtf(test, drawPaperVariant(drawnFrom, variantRandomSource(4821, number)), true);
        }
    });
    bench::print("rtf_40_questions_30_copies_ms", rtfVariantsMs);
    return 0;
}
