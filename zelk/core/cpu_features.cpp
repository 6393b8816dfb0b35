/*
 * Probes the processor once, from the widest instruction set down, and caches both the detected
 * level and the one kernels should use, which the environment can only lower.
 */
#include "zelk/core/cpu_features.h"

#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

TCpuLevel Detect()
{
#if defined(__x86_64__) || defined(__i386__)
    // Fills the data the feature tests read, in case this runs from a static initializer before
    // the runtime has done so.
    __builtin_cpu_init();
    // The runtime's feature bits already require the operating system to save the
    // wide registers, so a set bit means the instructions may run.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
        return TCpuLevel::Avx512;
    if (__builtin_cpu_supports("avx2")) return TCpuLevel::Avx2;
    if (__builtin_cpu_supports("sse4.1")) return TCpuLevel::Sse41;
#endif
    return TCpuLevel::Scalar;
}

TCpuLevel Capped(TCpuLevel detected)
{
    const char* cap = std::getenv("MH_SIMD");
    if (!cap) return detected;
    TCpuLevel wanted = detected;
    if (std::strcmp(cap, "scalar") == 0) wanted = TCpuLevel::Scalar;
    else if (std::strcmp(cap, "sse4.1") == 0) wanted = TCpuLevel::Sse41;
    else if (std::strcmp(cap, "avx2") == 0) wanted = TCpuLevel::Avx2;
    else if (std::strcmp(cap, "avx512") == 0)
        wanted = TCpuLevel::Avx512;
    // "avx512" on an AVX2 machine still yields Avx2. A string matching none of the names exactly
    // leaves the detected level.
    return int(wanted) < int(detected) ? wanted : detected;
}

} // namespace

TCpuLevel DetectedCpuLevel()
{
    static const TCpuLevel level = Detect();
    return level;
}

TCpuLevel CpuLevel()
{
    // Initialized on the first call, so later changes to the variable have no effect.
    static const TCpuLevel level = Capped(DetectedCpuLevel());
    return level;
}

const char* CpuLevelName(TCpuLevel level)
{
    switch (level) {
    case TCpuLevel::Avx512: return "avx512";
    case TCpuLevel::Avx2: return "avx2";
    case TCpuLevel::Sse41: return "sse4.1";
    case TCpuLevel::Scalar: break;
    }
    return "scalar";
}

} // namespace zelk
