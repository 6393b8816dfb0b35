// The vector instruction level the running processor offers, found once. Kernels
// compiled for several levels are chosen by it; results never depend on the level.
#pragma once

namespace zelk {

enum class TCpuLevel : int {
    Scalar = 0, // the baseline every x86-64 processor has
    Sse41 = 1,
    Avx2 = 2,
    // AVX-512 F, BW, DQ and VL: 64-byte registers with byte and word lanes. Only the
    // kernels that gain from the width have an entry of their own; the others run
    // their AVX2 form there.
    Avx512 = 3,
};

constexpr int CPU_LEVEL_COUNT = 4;

// What the processor and the operating system support.
TCpuLevel DetectedCpuLevel();

// The level kernels are chosen for: the detected one, lowered by the environment
// variable MH_SIMD ("scalar", "sse4.1", "avx2" or "avx512") so that every path can be run and
// timed on one machine. It never rises above what was detected.
TCpuLevel CpuLevel();

const char* CpuLevelName(TCpuLevel level);

// One kernel compiled for each level; Pick gives the one the processor runs, [] a
// given one (tests compare every level with the scalar form). A choice without an
// AVX-512 entry runs its AVX2 one there.
template <class F>
struct NCpuChoice {
    F byLevel[CPU_LEVEL_COUNT];

    F operator[](TCpuLevel level) const { return byLevel[int(level)]; }
    // The kernel that runs at the given level.
    F For(TCpuLevel level) const
    {
        int k = int(level);
        while (k > int(TCpuLevel::Avx2) && !byLevel[k]) --k;
        return byLevel[k];
    }
    F Pick() const { return For(CpuLevel()); }
};

} // namespace zelk
