// The libFuzzer entry point of one target; KELVRA_FUZZ_TARGET names its function.
#include "fuzz/FuzzTargets.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::KELVRA_FUZZ_TARGET(data, size);
    return 0;
}
