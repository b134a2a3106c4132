#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTargets.h"

#include "interchange/Interchange.h"
#include "testdoc/TestFile.h"

// The importers of other systems' files: each input goes the whole way into a test and out
// again through every writer. A refusal (ImportError) is the expected answer to bad input.
namespace fuzz {

namespace {

void importAndExport(const uint8_t *data, size_t size, interchange::Format format)
{
    interchange::ImportOptions options;
    options.format = format;
    TKVTest test;
    ResetTest(test);
    try {
        const interchange::ImportResult result = interchange::readQuestions(bytesOf(data, size), options);
        const interchange::Report report = interchange::appendQuestions(test, result);
        if (report.total() != test.Questions.QuestionTable.size())
            fail("the report counts other questions than the test holds");
    } catch (const interchange::ImportError &) {
        return;
    }
    EncodeTest(test);
    const QVector<interchange::Question> questions = interchange::exportQuestions(test);
    interchange::Report out;
    interchange::writeMoodleXml(questions, out);
    interchange::writeQtiPackage(questions, QStringLiteral("fuzz"), out);
    interchange::writeGift(questions, out);
}

}  // namespace

void fuzzGift(const uint8_t *data, size_t size)
{
    importAndExport(data, size, interchange::Format::Gift);
}

void fuzzAiken(const uint8_t *data, size_t size)
{
    importAndExport(data, size, interchange::Format::Aiken);
}

void fuzzMoodleXml(const uint8_t *data, size_t size)
{
    importAndExport(data, size, interchange::Format::MoodleXml);
}

void fuzzQti(const uint8_t *data, size_t size)
{
    importAndExport(data, size, interchange::Format::Qti);
}

}  // namespace fuzz
