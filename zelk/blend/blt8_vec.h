// Vector forms of the 8-bit coverage kernels a brush stroke runs into colour lines
// (the stroke buffer onto a 32- or 64-bit layer), one entry per instruction level.
//
// Data contract: as the scalar kernels of blt8.h, for records without texture,
// airbrush or gamma, whose results they match bit for bit. A head does the whole
// blocks of a line from its first pixel (blt8_vec_lanes.h) and returns how many
// pixels those are; the scalar loop does the rest. Blocks without coverage are not
// touched, and full coverage at full opacity stores the colour where the scalar
// kernel does.
#pragma once

#include "zelk/blend/blt_func.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/cpu_features.h"

namespace zelk {
namespace detail {

template <typename D>
using TCoverHead = int (*)(const CBltInfo<D>& info, D* dst, const TBpp8* src, int n);

#define ZELK_COVER8_HEAD(Name, D)                                                            \
    int Name##Sse41(const CBltInfo<D>& info, D* dst, const TBpp8* src, int n);                \
    int Name##Avx2(const CBltInfo<D>& info, D* dst, const TBpp8* src, int n);

ZELK_COVER8_HEAD(Cover8Normal32, TBpp32)
ZELK_COVER8_HEAD(Cover8NormalDA32, TBpp32)
ZELK_COVER8_HEAD(Cover8Copy32, TBpp32)
ZELK_COVER8_HEAD(Cover8SubAlpha32, TBpp32)
ZELK_COVER8_HEAD(Cover8SubAlpha2_32, TBpp32)
ZELK_COVER8_HEAD(Cover8Normal64, TBpp64)

#undef ZELK_COVER8_HEAD

// The kernels with vector heads, in their plain form (no texture, airbrush or
// gamma).
enum class TCover32 { Normal, NormalDA, Copy, SubAlpha, SubAlpha2, Count };
enum class TCover64 { Normal, Count };

// Each of them at every level; [TCpuLevel::Scalar] is the scalar loop alone. The
// CBlt8 kernels run the level CpuLevel() gives for plain records.
const NCpuChoice<BltFunc<TBpp32, TBpp8>>& Cover8Levels(TCover32 kernel);
const NCpuChoice<BltFunc<TBpp64, TBpp8>>& Cover8Levels(TCover64 kernel);

} // namespace detail
} // namespace zelk
