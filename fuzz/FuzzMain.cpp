// One libFuzzer binary per target: VORLO_FUZZ_TARGET names the function of fuzz/targets/FuzzTargets.h.
#include <cstddef>
#include <cstdint>

#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::VORLO_FUZZ_TARGET(data, size); }
