// The blend-mode kernels Add ... Inv and AddDA ... InvDA of the 8-, 16-, 32- and
// 64-bit sources into 64- and 32-bit destinations: each one of the shared loops of
// blt_family.h over the mode's per-pixel formulas, with the source's NModeSource.
// (1-bit sources walk their bits and keep their own kernels in blt1.cpp.) The colour
// pairs with vector forms (32 -> 32, 32 -> 64, 64 -> 64) run the form of the
// processor's level, chosen once (blt_vec_kernels.h).
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/blend/pixel_blend.h"

namespace zelk {

#define ZELK_BLT8_MODE(Name)                                                                    \
    ZELK_BLT_DEFINE_MODE(CBlt8, TBpp64, TBpp8, Name)                                            \
    ZELK_BLT_DEFINE_MODE(CBlt8, TBpp32, TBpp8, Name)
ZELK_BLT_MODES(ZELK_BLT8_MODE)
#undef ZELK_BLT8_MODE

#define ZELK_BLT16_MODE64(Name) ZELK_BLT_DEFINE_MODE(CBlt16, TBpp64, TBpp16, Name)
#define ZELK_BLT16_MODE32(Name) ZELK_BLT_DEFINE_MODE(CBlt16, TBpp32, TBpp16, Name)
ZELK_BLT_MODES(ZELK_BLT16_MODE64)
ZELK_BLT_MODES(ZELK_BLT16_MODE32)
#undef ZELK_BLT16_MODE32
#undef ZELK_BLT16_MODE64

#define ZELK_BLT32_MODE(Name)                                                                   \
    ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp64, TBpp32, Name)                                        \
    ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp64, TBpp32, Name##DA)                                    \
    ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp32, TBpp32, Name)                                        \
    ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp32, TBpp32, Name##DA)
ZELK_BLT_MODES(ZELK_BLT32_MODE)
#undef ZELK_BLT32_MODE

#define ZELK_BLT64_MODE(Name)                                                                   \
    ZELK_BLT_DEFINE_CHOSEN(CBlt64, TBpp64, TBpp64, Name)                                        \
    ZELK_BLT_DEFINE_CHOSEN(CBlt64, TBpp64, TBpp64, Name##DA)                                    \
    ZELK_BLT_DEFINE_MODE(CBlt64, TBpp32, TBpp64, Name)
ZELK_BLT_MODES(ZELK_BLT64_MODE)
#undef ZELK_BLT64_MODE

} // namespace zelk
