// The vector instruction level the running processor offers, found once. Kernels
// compiled for several levels are chosen by it; results never depend on the level.
#pragma once

namespace zelk {

enum class TCpuLevel : int {
    Scalar = 0, // the baseline every x86-64 processor has
    Sse41 = 1,
    Avx2 = 2,
};

constexpr int CPU_LEVEL_COUNT = 3;

// What the processor and the operating system support.
TCpuLevel DetectedCpuLevel();

// The level kernels are chosen for: the detected one, lowered by the environment
// variable MH_SIMD ("scalar", "sse4.1" or "avx2") so that every path can be run and
// timed on one machine. It never rises above what was detected.
TCpuLevel CpuLevel();

const char* CpuLevelName(TCpuLevel level);

// One kernel compiled for each level; Pick gives the one the processor runs, [] a
// given one (tests compare every level with the scalar form).
template <class F>
struct NCpuChoice {
    F byLevel[CPU_LEVEL_COUNT];

    F operator[](TCpuLevel level) const { return byLevel[int(level)]; }
    F Pick() const { return byLevel[int(CpuLevel())]; }
};

} // namespace zelk
