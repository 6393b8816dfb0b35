// Line kernels for 32-bit sources: a run of TBpp32 (straight 8-bit ARGB,
// 0xAARRGGBB) into 64-, 32-, 8- and 1-bit destinations. There are none into 16-bit
// destinations.
//
// Data contract. Source pixel i goes to destination pixel i (bit index + i for
// 1-bit lines). Into 32- and 8-bit lines the opacity is the record's 8-bit opacity;
// into 64-bit lines its 16-bit opacity. x / 255 and x / 65535 below are D8 and D16
// (floor on products of two 8-bit, resp. 16-bit, values). Two widenings occur:
// x257 (Bpp64: the blend-mode kernels, Normal and the alpha erases into 64-bit) and
// << 8 (Copy, NormalDA and Above into 64-bit: 255 becomes 65280, and NormalDA's alpha
// (m * o) >> 8 gives 65279). Stored pixels carry these values.
//
// Normal keeps every alpha and skips empty source or destination pixels:
//   d' = (d * (F - w) + s * w) / F with w = sa * o / F, F the full scale, or
//   d' = G[(L[d] * (F - w) + L[s] * w) / F] in linear light when the gamma flag is set.
// NormalDA is source-over with straight alpha: an empty destination takes the
// source word (alpha sa * o / 255 below full opacity); partial alpha gives
//   T = 255 da + e - da * (e / 255), e = sa * o;  c' = (da (255 - w) d + e s) / T;
//   a' = T / 255.
// Into 64-bit, NormalDA carries the brush dab's texture and airbrush coverage.
// The blend-mode kernels run the per-pixel formulas of pixel_blend.h through the
// shared Blend and BlendDA loops of blt_family.h.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt_family.h"
#include "zelk/blend/blt_func.h"

namespace zelk {

// Source over a destination pixel of partial alpha, mixed in linear light through
// the 8-bit tables L8 (to linear) and G8 (back). opacity is 0..255. With
// e = sa * opacity, w = e / 255 and T = 255 da + e - da * w, each colour channel
// that differs from the source's becomes G8[(da (255 - w) L8[d] + e L8[s]) / T];
// the alpha becomes T / 255 even when no channel changed. T = 0 changes nothing.
inline void PixelSetDA_Inline_Gamma(TBpp32* dst, const TBpp32& src, int opacity,
                                    const unsigned char* L8, const unsigned char* G8)
{
    const uint32_t e = uint32_t(src.a) * uint32_t(opacity);
    const uint32_t w = D8(e);
    const uint32_t da = dst->a;
    const uint32_t t = da * 255 + e - da * w;
    if (t == 0) return;
    const uint32_t h = da * (255 - w);
    if (dst->b != src.b) dst->b = G8[(h * L8[dst->b] + e * L8[src.b]) / t];
    if (dst->g != src.g) dst->g = G8[(h * L8[dst->g] + e * L8[src.g]) / t];
    if (dst->r != src.r) dst->r = G8[(h * L8[dst->r] + e * L8[src.r]) / t];
    dst->a = uint8_t(D8(t));
}

class CBlt32 {
public:
    template <typename D>
    using Formula = TPixelFormula<D>;

    // ---- into 64-bit ----
    // All four channels << 8; opacity ignored. Also every type without a kernel.
    static void Copy(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    static void Normal(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    // Coverage sa, scaled by the texture and the airbrush weight, then 64-bit PixelSetDA
    // of the << 8 source; an empty destination takes the colour with alpha (m * o) >> 8.
    static void NormalDA(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    // The textured coverage a = D8(m * o) (65534 at full) wins where it is higher.
    static void Above(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    // The alpha erases of the 32-bit destination on the 16-bit scale: the source alpha
    // x 257 and the 16-bit opacity, so a full alpha at full opacity clears.
    static void SubAlpha(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    static void SubAlpha_I(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    static void SubAlpha2(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src, int count);
    static void SubAlpha2_I(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src,
                            int count);

    // ---- into 32-bit ----
    static void Copy(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    // Whole words, alpha included.
    static void And(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    static void Or(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    static void Normal(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    static void NormalDA(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    // Lower the destination alpha by the source alpha (SubAlpha), by the inverse source
    // alpha (SubAlpha_I) or by its share of the destination alpha (SubAlpha2).
    static void SubAlpha(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    static void SubAlpha_I(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    static void SubAlpha2(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    // PixelSet of every source word but keyColor.
    static void Key(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);
    // The source alpha paints color by PixelSetDA; opacity is not read.
    static void A_Color(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count);

    // ---- blend modes into 64- and 32-bit: Blend / BlendDA over pixel_blend.h ----
    ZELK_BLT_DECLARE_COLOUR_MODES(TBpp32)

    // ---- into 8-bit masks: ink density 255 - Y of the source ----
    // sa * (255 - Y) / 255.
    static void Copy(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count);
    static void CopyA(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count);
    // 8-bit PixelSet / PixelSetSub of 255 - Y with weight sa (times o / 255 below full).
    static void Normal(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count);
    static void Sub(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count);
    // Region mask of a bucket fill: 0 where the source matches refColor within
    // tolerance, 255 elsewhere.
    static void Bucket(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count);

    // ---- into 1-bit masks: pixels with sa >= 128, dark when r + g + b <= 383 ----
    static void Normal(const CBltInfo<TBpp1>* info, TBpp1* dstLine, int dstBit, const TBpp32* src,
                       int count);
    static void Sub(const CBltInfo<TBpp1>* info, TBpp1* dstLine, int dstBit, const TBpp32* src,
                    int count);

    // ---- kernel choice, once per line ----
    static BltFunc<TBpp64, TBpp32> GetFunc64(const CBltInfo<TBpp64>* info);
    static BltFunc<TBpp32, TBpp32> GetFunc32(const CBltInfo<TBpp32>* info);
    static BltFunc<TBpp8, TBpp32> GetFunc8(const CBltInfo<TBpp8>* info);
    static BltFunc<TBpp1, TBpp32> GetFunc1(const CBltInfo<TBpp1>* info);

    // The generic blend-mode loops (D = TBpp64 or TBpp32). Blend skips the all-zero
    // source word and runs F on the widened source. BlendDA skips sa = 0; a full
    // destination alpha runs F, a partial one FDA, an empty destination takes the
    // widened source with alpha sa * o / full below full opacity.
    ZELK_BLT_MODE_LOOPS(TBpp32)
};

// Stretched (nearest-neighbour) kernels from a 32-bit line into a 32-bit line.
// Destination pixel i reads source pixel (pos + i * step) >> 16, pos and step signed
// 16.16 in 32-bit arithmetic; positions are not checked against the source line, so
// callers clip first. Only the opacity byte is read; there is no gamma path.
class CBltStr32 {
public:
    static void Copy(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* srcLine, int count,
                     int pos, int step);
    // The 32-bit PixelSet of each non-empty source pixel; unlike CBlt32::Normal it also
    // recolours destination pixels of alpha 0.
    static void Normal(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* srcLine, int count,
                       int pos, int step);
    // Source over; an empty destination takes the source with alpha (sa * (o + 1)) >> 8.
    static void NormalDA(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* srcLine,
                         int count, int pos, int step);
};

// The dispatch overloads of the source type; see blt_dispatch.h.
ZELK_BLT_DISPATCH(CBlt32, TBpp32, 64)
ZELK_BLT_DISPATCH(CBlt32, TBpp32, 32)
ZELK_BLT_DISPATCH(CBlt32, TBpp32, 8)
ZELK_BLT_DISPATCH(CBlt32, TBpp32, 1)

} // namespace zelk
