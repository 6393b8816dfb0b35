// The max raise of a small plain dab on an 8-bit tile, straight from its coverage
// table: the pen draws nearly every dab of a thin stroke this way, a few rows of a
// few pixels each, and row by row in registers they take a fraction of the time
// pixel by pixel does, where each pixel's rise is a branch nothing foresees.
//
// Data contract: every level gives exactly the scalar rule on every pixel. The
// vector levels read 8 coverages from the lowest one each row reads, and read and
// store the aligned blocks of 8 bytes that hold each row's pixels (the pixels outside
// the row as they were): those bytes must be readable (the blocks writable), and no
// other thread may write the blocks meanwhile.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/full_scale.h"

#include <cstddef>
#include <cstdint>

namespace zelk {
namespace detail {

struct NSmallRaise8 {
    // The first pixel of the first row, and the step to the next row.
    uint8_t* pixels = nullptr;
    ptrdiff_t pixelStep = 0;
    int rows = 0;
    // Pixels per row, 0 .. 8.
    int width = 0;
    // Pixel i of row j reads cover[j coverStep + i columnStep]; columnStep is 1, or
    // -1 where the table is read mirrored.
    const uint8_t* cover = nullptr;
    ptrdiff_t coverStep = 0;
    int columnStep = 1;
    // The strength is opacity x coverage / 255, the raise value x strength / 255
    // (both at most 255); a pixel at cap or above keeps its value (cap 256: none).
    uint32_t opacity = 0;
    uint32_t value = 0;
    uint32_t cap = 256;
};

using TSmallRaise8 = void (*)(const NSmallRaise8& job);

// The rule pixel by pixel, as the other dab kernels raise.
inline void SmallRaise8Scalar(const NSmallRaise8& job)
{
    for (int j = 0; j < job.rows; ++j) {
        uint8_t* row = job.pixels + j * job.pixelStep;
        const uint8_t* cover = job.cover + j * job.coverStep;
        for (int i = 0; i < job.width; ++i) {
            const uint32_t s = D8(job.opacity * cover[i * job.columnStep]);
            const uint32_t n = D8(job.value * s), old = row[i];
            row[i] = uint8_t(old >= job.cap || n <= old ? old : n);
        }
    }
}

// The rule at every level; [TCpuLevel::Scalar] is SmallRaise8Scalar.
const NCpuChoice<TSmallRaise8>& SmallRaise8Levels();

} // namespace detail
} // namespace zelk
