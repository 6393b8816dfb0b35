// The kernels of a table of per-level kernels that the running processor gets, taken
// once: a kernel entry looks its choice up here instead of testing the processor.
#pragma once

#include "zelk/core/cpu_features.h"

#include <cstddef>

namespace zelk {
namespace detail {

template <typename F, size_t N>
struct NPickedKernels {
    F kernel[N];

    explicit NPickedKernels(const NCpuChoice<F> (&levels)[N])
    {
        for (size_t i = 0; i < N; ++i) kernel[i] = levels[i].Pick();
    }
    F operator[](size_t i) const { return kernel[i]; }
};

} // namespace detail
} // namespace zelk
