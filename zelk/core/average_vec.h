// Vector forms of the 32-bit 2 x 2 average (pixel_average.h) along a row of blocks,
// one entry per instruction level: what a pyramid level makes of the two rows of the
// level below.
//
// Data contract: a head writes the whole groups (4 blocks at SSE4.1, 8 at AVX2 and
// at AVX-512, which takes groups of 16 first) of count output pixels from out on,
// output k averaging the block whose top-left pixel is top[2 k], with the row below
// it stride pixels further; it returns how many outputs those are, and the scalar
// loop does the rest. Each output equals PixelGetAverage2x2 of its block bit for bit.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

#include <cstddef>

namespace zelk {
namespace detail {

using TAverage2x2Head = int (*)(const TBpp32* top, ptrdiff_t stride, TBpp32* out, int count);

int Average2x2RowSse41(const TBpp32* top, ptrdiff_t stride, TBpp32* out, int count);
int Average2x2RowAvx2(const TBpp32* top, ptrdiff_t stride, TBpp32* out, int count);
int Average2x2RowAvx512(const TBpp32* top, ptrdiff_t stride, TBpp32* out, int count);

// [TCpuLevel::Scalar] is null: the scalar loop alone.
const NCpuChoice<TAverage2x2Head>& Average2x2RowLevels();

} // namespace detail
} // namespace zelk
