// Vector forms of composing 32-bit pixels over an opaque backdrop (the checkerboard
// or the colour that a transparent canvas shows), one entry per instruction level.
//
// Data contract: a head composes the whole groups (4 pixels at SSE4.1, 8 at AVX2) of
// count pixels p[i] over backdrop[i] in place and returns how many pixels those are;
// the scalar loop does the rest. Each result equals the scalar one bit for bit: an
// opaque pixel stays as it is, a clear one becomes its backdrop pixel, and any other
// gets each channel rounded from c a + k (255 - a) over 255 and alpha 255.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

namespace zelk {
namespace detail {

using TMergeOverHead = int (*)(TBpp32* p, const TBpp32* backdrop, int count);

int MergeOverRowSse41(TBpp32* p, const TBpp32* backdrop, int count);
int MergeOverRowAvx2(TBpp32* p, const TBpp32* backdrop, int count);

// [TCpuLevel::Scalar] is null: the scalar loop alone.
const NCpuChoice<TMergeOverHead>& MergeOverRowLevels();

} // namespace detail
} // namespace zelk
