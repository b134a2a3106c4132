#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The bodies of the fuzz targets: each feeds one input to a real parser of the suite. An
// input the parser refuses with its own error is fine; anything else (a crash, a sanitizer
// report, an exception of another kind, a broken round trip) is a finding. The libFuzzer
// entry points and the regression test both call these.
namespace fuzz {

using TargetFunction = void (*)(const uint8_t *data, size_t size);

struct Target {
    const char *name;  // also the folder name under fuzz/regressions
    TargetFunction function;
};

void fuzzTestLoad(const uint8_t *data, size_t size);
void fuzzTestHeader(const uint8_t *data, size_t size);
void fuzzTable(const uint8_t *data, size_t size);
void fuzzDetails(const uint8_t *data, size_t size);
void fuzzResultFile(const uint8_t *data, size_t size);
void fuzzRtfDocument(const uint8_t *data, size_t size);
void fuzzRtfPlainText(const uint8_t *data, size_t size);
void fuzzIni(const uint8_t *data, size_t size);
void fuzzLanguage(const uint8_t *data, size_t size);
void fuzzAliases(const uint8_t *data, size_t size);
void fuzzTestJson(const uint8_t *data, size_t size);
void fuzzRestoreArchive(const uint8_t *data, size_t size);
// The room's files on the shared folder: a tester's status and a teacher's command.
void fuzzLiveJson(const uint8_t *data, size_t size);
// Questions from other systems' files (InterchangeTargets.cpp).
void fuzzGift(const uint8_t *data, size_t size);
void fuzzAiken(const uint8_t *data, size_t size);
void fuzzMoodleXml(const uint8_t *data, size_t size);
void fuzzQti(const uint8_t *data, size_t size);

const std::vector<Target> &targets();
// The target of that name; nullptr when there is none.
const Target *findTarget(const QString &name);

// The password the scripted prompt answers; seed tests are protected with it.
inline const char *const kPassword = "fuzz";

}  // namespace fuzz
