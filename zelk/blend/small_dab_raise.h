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

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zelk {
namespace detail {

// The rows a raise job covers, and what it does to a pixel of a given coverage: the
// strength is opacity x coverage / 255, the raise value x strength / 255 (both at most
// 255); a pixel at cap or above keeps its value (cap 256: none).
struct NRaiseJob {
    // The first pixel of the first row, the step to the next row, and pixels per row.
    uint8_t* pixels = nullptr;
    ptrdiff_t pixelStep = 0;
    int rows = 0;
    int width = 0;
    uint32_t opacity = 0;
    uint32_t value = 0;
    uint32_t cap = 256;
};

// Rows of 0 .. 8 pixels.
struct NSmallRaise8 : NRaiseJob {
    // Pixel i of row j reads cover[j coverStep + i columnStep]; columnStep is 1, or
    // -1 where the table is read mirrored.
    const uint8_t* cover = nullptr;
    ptrdiff_t coverStep = 0;
    int columnStep = 1;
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

// The max raise of the rim of a plain anti-aliased dab on an 8-bit tile: the pixels
// the dab's inside leaves, each raised from its sampled coverage. A pen's dab of any
// radius has a rim of a few pixels each side of every row, and a third of them
// already at the dab's level; several at once in registers, without a branch per
// pixel, they cost less than one at a time.
//
// Data contract: every level gives exactly the scalar rule on every pixel. The
// coverage of pixel (x, y) counts, over the sampled lines, the samples k = 0 .. last
// of the pixel's side with |o + k| <= w (w the line's half-width, o the pixel's
// offset along the line), and is that count x 255 / samples, floored, as
// NSampledCoverage counts it where every position along a line is sampled. The
// vector levels read and store 8 pixels from min(x, width - 8) for a rim part
// starting at x (pixels outside the rim as they were), so rows need width >= 8, and
// read 8 half-widths from there in the columns' lines.
struct NRimRaise8 : NRaiseJob {
    // Row j's rim: [runs[4 j], runs[4 j + 1]) and [runs[4 j + 2], runs[4 j + 3]).
    const int32_t* runs = nullptr;
    // columns: the lines run along the columns, line e of column x has half-width
    // halfWidths[e lineStep + x - firstColumn] and the pixels of row j offset
    // o0 + j oStep. Else along the rows: row j's line e has halfWidths[j lines + e],
    // the pixel of column x offset o0 + x oStep.
    bool columns = false;
    int lines = 0;
    const int32_t* halfWidths = nullptr;
    ptrdiff_t lineStep = 0;
    int firstColumn = 0;
    int32_t o0 = 0;
    int32_t oStep = 0;
    int32_t last = 0;
    int32_t samples = 1;
};

using TRimRaise8 = void (*)(const NRimRaise8& job);

// The samples of one pixel inside the dab: the overlap of 0 .. last with -w - o .. w - o
// on each line.
inline int32_t RimCount(const NRimRaise8& job, int32_t o, const int32_t* w, ptrdiff_t step)
{
    int32_t inside = 0;
    for (int e = 0; e < job.lines; ++e) {
        const int32_t lo = std::max<int32_t>(0, -w[e * step] - o), hi = std::min(job.last, w[e * step] - o);
        inside += std::max<int32_t>(0, hi - lo + 1);
    }
    return inside;
}

// The rule pixel by pixel.
inline void RimRaise8Scalar(const NRimRaise8& job)
{
    for (int j = 0; j < job.rows; ++j) {
        uint8_t* row = job.pixels + j * job.pixelStep;
        for (int part = 0; part < 2; ++part)
            for (int x = job.runs[4 * j + 2 * part]; x < job.runs[4 * j + 2 * part + 1]; ++x) {
                const uint32_t old = row[x];
                if (old >= job.cap) continue;
                const int32_t inside =
                    job.columns ? RimCount(job, job.o0 + j * job.oStep, job.halfWidths + x - job.firstColumn,
                                           job.lineStep)
                                : RimCount(job, job.o0 + x * job.oStep, job.halfWidths + j * job.lines, 1);
                const uint32_t s = D8(job.opacity * (uint32_t(inside) * 255 / uint32_t(job.samples)));
                const uint32_t n = D8(job.value * s);
                if (n > old) row[x] = uint8_t(n);
            }
    }
}

// The rule at every level; [TCpuLevel::Scalar] is RimRaise8Scalar.
const NCpuChoice<TRimRaise8>& RimRaise8Levels();

} // namespace detail
} // namespace zelk
