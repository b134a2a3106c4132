// The libFuzzer entry point of one target; KELVRA_FUZZ_TARGET names its function.
#include "fuzz/FuzzTargets.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: destroying it at exit orphans Qt's font caches, which the leak check at
    // exit would report against whatever input ran last.
    new QApplication(*argc, *argv);
    // Qt fills process-wide caches (fonts, shaping) on first use; filled here, they are not
    // taken for leaks of the first input.
    fuzz::KELVRA_FUZZ_TARGET(nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::KELVRA_FUZZ_TARGET(data, size);
    return 0;
}
