// Line kernels for 8-bit sources: runs of coverage (brush dabs, stroke buffers,
// masks, selections) applied with the record's colour to 64-, 32-, 16-, 8- and
// 1-bit destinations.
//
// Data contract: source value i (m, 0..255) applies to destination pixel i; the
// colour, opacity and blit type come from the destination's CBltInfo. Colours are
// straight ARGB. Coverage widens to 16 bits by m x 257 unless a kernel says m x 256.
// D8 / D16 are the exact /255 and /65535 of blend_math.h; the kernels match their
// formulas bit for bit. Texture and airbrush modulation read the record's cur
// position (pixel i at cur.x + i, cur.y). A count of 0 or less does nothing.
//
// Each kernel is named after its blit type and overloaded by destination type. The
// kernels are chosen once per line by GetFunc64 ... GetFunc1 (or GetBltFunc below).
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt_family.h"
#include "zelk/blend/blt_func.h"
#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

namespace detail {

// The weight the erases read from a source pixel: its coverage m.
struct NCoverageWeight {
    uint32_t operator()(const TBpp8& s) const { return s.v; }
};

// Coverage m (0..255) as a 16-bit weight at a 16-bit opacity: D16(m x 257 x o), which
// is m x 257 at full opacity.
inline uint64_t CoverageWeight16(uint32_t m, uint64_t o) { return D16(uint64_t(m) * 257 * o); }

// The blend-mode source of coverage m (see NModeSource in blt_family.h); zero
// coverage is skipped.
struct NCoverage8Skip {
    bool Skip(const TBpp8& s) const { return s.v == 0; }
    bool SkipDA(const TBpp8& s) const { return s.v == 0; }
};

// 32-bit: the colour with its alpha scaled by the opacity; the coverage is the
// formula's opacity.
template <>
struct NModeSource<TBpp32, TBpp8> : NCoverage8Skip {
    TBpp32 pixel;

    explicit NModeSource(const CBltInfo<TBpp32>& info) : pixel(info.color)
    {
        pixel.a = uint8_t(D8(uint32_t(info.opacity) * info.color.a));
    }
    TBpp32 Pixel(const TBpp8&) const { return pixel; }
    uint8_t Opacity(const TBpp8& s) const { return s.v; }
    TBpp32 Empty(const TBpp8& s) const
    {
        TBpp32 p = pixel;
        if (s.v != 255) p.a = uint8_t(D8(s.v * pixel.a));
        return p;
    }
};

// 64-bit: the colour with the widened coverage as its alpha (the colour's alpha is
// not used); the record's opacity is the formula's opacity.
template <>
struct NModeSource<TBpp64, TBpp8> : NCoverage8Skip {
    TBpp64 pixel;
    uint16_t opacity;

    explicit NModeSource(const CBltInfo<TBpp64>& info) : pixel(info.color), opacity(info.opacity) {}
    TBpp64 Pixel(const TBpp8& s) const
    {
        TBpp64 p = pixel;
        p.a = uint16_t(s.v * 257);
        return p;
    }
    uint16_t Opacity(const TBpp8&) const { return opacity; }
    TBpp64 Empty(const TBpp8& s) const
    {
        TBpp64 p = pixel;
        p.a = uint16_t(CoverageWeight16(s.v, opacity));
        return p;
    }
};

} // namespace detail

class CBlt8 : public detail::NBltInfos {
public:
    // --- The kernel for the record's type, by the dispatch table of the blit types ---
    static BltFunc<TBpp64, TBpp8> GetFunc64(const Info64* info); // default NormalDA
    static BltFunc<TBpp32, TBpp8> GetFunc32(const Info32* info); // default Normal
    static BltFunc<TBpp16, TBpp8> GetFunc16(const Info16* info); // default Copy
    static BltFunc<TBpp8, TBpp8> GetFunc8(const Info8* info);    // default Copy
    static BltFunc<TBpp1, TBpp8> GetFunc1(const Info1* info);    // default Or

    // --- Generic loops of the blend-mode families (32- and 64-bit destinations) ---
    // Blend: formula F for every non-zero coverage. BlendDA: F onto opaque pixels, FDA
    // onto partly transparent ones, and the mode's source pixel into empty ones.
    ZELK_BLT_MODE_LOOPS(TBpp8)

    // --- 64-bit destinations ---
    static void Normal(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void NormalDA(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void SubAlpha(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void SubAlpha_I(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void MaxAlpha(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void Mix(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void MixPA(const Info64* info, TBpp64* dst, const TBpp8* src, int n);
    static void Above(const Info64* info, TBpp64* dst, const TBpp8* src, int n);

    // --- 32-bit destinations ---
    static void Copy(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void Normal(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void NormalDA(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void SubAlpha(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void SubAlpha_I(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void SubAlpha2(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void Normal_I(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void ArgbMove(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void Dot(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void DotDA(const Info32* info, TBpp32* dst, const TBpp8* src, int n);
    static void DotErase(const Info32* info, TBpp32* dst, const TBpp8* src, int n);

    // --- Blend-mode families, 64- and 32-bit: Add ... Inv and AddDA ... InvDA ---
    ZELK_BLT_DECLARE_COLOUR_MODES(TBpp8)

    // --- 16-bit destinations ---
    static void Copy(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Normal(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Mix(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Above(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Sub(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Sub2(const Info16* info, TBpp16* dst, const TBpp8* src, int n);
    static void Sub_I(const Info16* info, TBpp16* dst, const TBpp8* src, int n);

    // --- 8-bit destinations ---
    static void Copy(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void And(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Or(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Normal(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Add(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Sub(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Mul(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Above(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Sub_I(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Sub2(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Key(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void Dot(const Info8* info, TBpp8* dst, const TBpp8* src, int n);
    static void DotErase(const Info8* info, TBpp8* dst, const TBpp8* src, int n);

    // --- 1-bit destinations: coverage thresholded at 128; bit x of the line is bit
    // x & 7 of byte x >> 3 ---
    static void Or(const Info1* info, TBpp1* line, int bit, const TBpp8* src, int n);
    static void Sub(const Info1* info, TBpp1* line, int bit, const TBpp8* src, int n);
    static void Sub_I(const Info1* info, TBpp1* line, int bit, const TBpp8* src, int n);
    static void Dot(const Info1* info, TBpp1* line, int bit, const TBpp8* src, int n);
    static void DotErase(const Info1* info, TBpp1* line, int bit, const TBpp8* src, int n);
};

// The dispatch overloads of the source type; see blt_dispatch.h.
ZELK_BLT_DISPATCH(CBlt8, TBpp8, 64)
ZELK_BLT_DISPATCH(CBlt8, TBpp8, 32)
ZELK_BLT_DISPATCH(CBlt8, TBpp8, 16)
ZELK_BLT_DISPATCH(CBlt8, TBpp8, 8)
ZELK_BLT_DISPATCH(CBlt8, TBpp8, 1)

} // namespace zelk
