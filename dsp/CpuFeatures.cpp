#include "dsp/CpuFeatures.h"

namespace {

CpuFeatures query() noexcept {
    CpuFeatures f;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init(); // needed before main: the query may run in a static constructor
    f.sse2 = __builtin_cpu_supports("sse2");
    f.avx2 = __builtin_cpu_supports("avx2");
    f.fma = __builtin_cpu_supports("fma");
    f.avx512f = __builtin_cpu_supports("avx512f");
#endif
    return f;
}

} // namespace

const CpuFeatures& cpuFeatures() noexcept {
    static const CpuFeatures features = query();
    return features;
}
