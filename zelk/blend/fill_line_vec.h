// Vector forms of the Normal and NormalDA one-colour fills of 32- and 64-bit lines,
// one entry per instruction level.
//
// Data contract: as the fills of fill_line.h, whose results they match bit for bit.
// A head blends the whole blocks of an already clipped run from its first pixel
// (blt8_vec_lanes.h) and returns how many pixels those are; the scalar loop does
// the rest.
#pragma once

#include "zelk/blend/fill_line.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/cpu_features.h"

namespace zelk {
namespace detail {

template <typename D>
using TFillHead = int (*)(const CBltInfo<D>& info, D* run, int count);

#define ZELK_FILL_HEAD(Name, D)                                                              \
    int Name##Sse41(const CBltInfo<D>& info, D* run, int count);                             \
    int Name##Avx2(const CBltInfo<D>& info, D* run, int count);

ZELK_FILL_HEAD(FillNormal32, TBpp32)
ZELK_FILL_HEAD(FillNormalDA32, TBpp32)
ZELK_FILL_HEAD(FillNormal64, TBpp64)
#undef ZELK_FILL_HEAD

// At AVX2 only; SSE4.1 runs the scalar loop.
int FillNormalDA64Avx2(const CBltInfo<TBpp64>& info, TBpp64* run, int count);

enum class TFill { Normal, NormalDA, Count };

// CFill32 / CFill64 Normal and NormalDA at every level; [TCpuLevel::Scalar] is the
// scalar loop alone. The CFill kernels run the level CpuLevel() gives.
const NCpuChoice<FillFunc<TBpp32>>& FillLevels32(TFill kernel);
const NCpuChoice<FillFunc<TBpp64>>& FillLevels64(TFill kernel);

} // namespace detail
} // namespace zelk
