// Vector forms of the rotate-zoom blit's bilinear row walk, one entry per
// instruction level.
//
// Data contract: as the smooth lookup of rot_zoom.h, whose results they match bit for
// bit. A head fills the whole blocks (4 pixels at SSE4.1, 8 at AVX2, 16 at AVX-512) of a row of count
// destination pixels from out on, the first reading (u, v) and each next one (ux, vx)
// further, from a sw x sh source of the given row stride, and returns how many pixels
// those are; the scalar loop does the rest. It fills none when a position of the row
// leaves the 32-bit range or the source is too small or too large for 32-bit offsets.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

#include <cstddef>
#include <cstdint>

namespace zelk {
namespace detail {

using TRotZoomSmoothHead = int (*)(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw, int sh,
                                   int64_t u, int64_t v, int64_t ux, int64_t vx, int count);

int RotZoomSmoothSse41(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw, int sh, int64_t u,
                       int64_t v, int64_t ux, int64_t vx, int count);
int RotZoomSmoothAvx2(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw, int sh, int64_t u, int64_t v,
                      int64_t ux, int64_t vx, int count);
int RotZoomSmoothAvx512(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw, int sh, int64_t u,
                        int64_t v, int64_t ux, int64_t vx, int count);

// [TCpuLevel::Scalar] is null: the scalar loop alone.
const NCpuChoice<TRotZoomSmoothHead>& RotZoomSmoothLevels();

} // namespace detail
} // namespace zelk
