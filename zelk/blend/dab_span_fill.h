// The span filler of round dabs: one scan line of a circle dab into a tiled
// destination, with the per-dab values it reads (CFillLineInfo).
//
// Data contract: colours straight ARGB; strengths 8-bit (0 .. 255) for 1-, 8- and
// 32-bit destinations and 16-bit (0 .. 65535) for 16- and 64-bit ones. Every
// "x k / 255" of a strength is D8 of the product, for 16-bit strengths too.
// Coverage is decided in eighths of a pixel (circle_dab.h), with an inner circle of
// radius r - 2 whose pixels are full without testing their corners.
//
// Per pixel, in order: mask gate (an absent mask tile of flat 0, or a position
// outside the mask, leaves the pixel alone), the strength (the airbrush table at
// the pixel centre's squared distance, else the opacity and the corner test), the
// mask value, sampled coverage where the corners did not settle it, dithering
// against the shared threshold table, the paper texture (8-, 16- and 64-bit), and
// the write:
//   32 bit  destAlpha ? PixelSet_Inline : PixelSet (the normal blend keeping alpha)
//   64 bit  the same pair of 64-bit formulas; the mix member PixelSetMix_Inline
//   16 bit  maxBlend: the larger of pixel and strength; union a + b - ab; else a
//           linear move towards the value
//   8 bit   the same, maxBlend starting from maxLevel = value x opacity / 255
//   1 bit   the colour bit where covered by half or more (mask and dither gates)
//
// A destination tile is created only when a pixel of it is written (8- and 16-bit
// pixels at strength 0 are not: nothing would change). A tile that cannot be had
// ends the span; pixels written before stay. Calls for different rows may run at
// once when every tile they touch exists and each thread has its own CFillLineInfo
// with allocateTiles off.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/mask_texture.h"
#include "zelk/blend/small_dab_coverage.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

// The rim results of the colour types' writes, kept while the write stays the same
// (colour, destination alpha, mixing); other types keep none.
template <typename T>
struct NSpanMemo {
    static constexpr bool USED = false;
};
template <typename T>
struct NColourSpanMemo {
    static constexpr bool USED = true;
    detail::NStrengthMemo<T> memo;
    T color{};
    int mode = -1;
    // The memo for this write, emptied when the write is not the one it holds.
    detail::NStrengthMemo<T>& For(const T& c, int writeMode)
    {
        if (mode != writeMode || color.argb != c.argb) {
            memo.Clear();
            color = c;
            mode = writeMode;
        }
        return memo;
    }
};
template <>
struct NSpanMemo<TBpp32> : NColourSpanMemo<TBpp32> {
};
template <>
struct NSpanMemo<TBpp64> : NColourSpanMemo<TBpp64> {
};

// The per-dab prepared values of the span path, one per worker. The per-row fields
// (spanDX8, rowDY8, maskX, maskY) are set by the driver before each row. A record
// may serve one dab after another: Init sets every value a fill reads.
template <typename T>
struct CFillLineInfo {
    CFillLineInfo() = default;
    CFillLineInfo(const CFillLineInfo&) = delete;
    CFillLineInfo& operator=(const CFillLineInfo&) = delete;

    double centerX = 0.0, centerY = 0.0, radius = 0.0;
    // trunc(8 x centre): the centre in eighths.
    int centerX8 = 0, centerY8 = 0;
    // 8 x clip x - centerX8 and 8 x y - centerY8: the span's first pixel corner.
    int64_t spanDX8 = 0;
    int64_t rowDY8 = 0;
    // The mask position of the span's first pixel.
    int maskX = 0, maskY = 0;
    // trunc(8 r)^2 and trunc(8 (r - 2))^2 (0 for r <= 2).
    int64_t outerR2 = 0;
    int64_t innerR2 = 0;
    int sampleScale = 1, sampleStepX = 1, sampleStepY = 1;
    int scaledRadius = 0;
    int64_t scaledRadius2 = 0;
    int scaledCenterX = 0, scaledCenterY = 0;
    bool maxBlend = false;
    // 8 bit: value x opacity / 255, a true division.
    int maxLevel = 0;
    // r <= 3: every pixel is sampled.
    bool small = false;
    T color{};
    // Built for airbrush dabs; weights 0 .. opacity.
    CAirBrushTable falloff;
    // The sampled coverage (it keeps the lines of the row last read).
    mutable detail::NDabCoverage coverage;
    // trunc(4 r): the falloff table's rim index.
    int falloffScale = 0;
    const CCircleInfo<T>* circle = nullptr;
    const TClipFillInfo* clip = nullptr;
    // Rim results of earlier rows and dabs of this record.
    mutable NSpanMemo<T> rimMemo;
    // False while workers share the destination: every tile must exist already.
    bool allocateTiles = true;

    // The geometry and table values above; builds the falloff table when the dab is an
    // airbrush dab. The per-row fields stay for the driver.
    void Init(const CCircleInfo<T>* info, const TClipFillInfo* rect, double x, double y, double r);
    // The per-row fields for row y of the clip rectangle.
    void SetRow(int y, const CMaskTexture<>* mt);
    // The sampled coverage (0 .. 255) of pixel (x, y).
    uint32_t Coverage(int64_t x, int64_t y) const { return coverage.At(x, y); }
};

// Row y of the dab described by info (its clip rectangle's x and width give the
// span). mask and texture may be null.
void FillLineTile(CImageTile<CImage64>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp64>& info, int y);
void FillLineTile(CImageTile<CImage32>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp32>& info, int y);
void FillLineTile(CImageTile<CImage16>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp16>& info, int y);
void FillLineTile(CImageTile<CImage8>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp8>& info, int y);
void FillLineTile(CImageTile<CImage1>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp1>& info, int y);
// The 64-bit member with the colour-mixing blend (no dither, destAlpha or maxBlend).
void FillLineTileMix(CImageTile<CImage64>* dst, const CImageTile<CImage8>* mask,
                     const CImage8* texture, const CFillLineInfo<TBpp64>& info, int y);

// Normal blend of a 32-bit colour that honours both alphas, strength a in 0 .. 255:
// an empty pixel takes the colour (its alpha scaled by a below full); a full strength
// of an opaque colour replaces the pixel; an opaque pixel lerps its colour by w =
// D8(alpha x a); otherwise source-over with the union alpha.
inline void PixelSet_Inline(TBpp32* dst, const TBpp32& src, uint32_t a)
{
    if (dst->a == 0) {
        *dst = src;
        if (a != 255) dst->a = uint8_t(D8(uint32_t(src.a) * a));
        return;
    }
    if (a == 255 && src.a == 255) {
        *dst = src;
        return;
    }
    if (dst->a == 255) PixelSet(dst, &src, uint8_t(a));
    else PixelSetDA(dst, &src, uint8_t(a));
}

// blend::BlendNormalDA of 32-bit pixels with its three divisions by g taken through
// one reciprocal: g <= 255 x 255 and every numerator n < 255 g, so a quotient n / g
// that is not whole lies at least 1 / g > 2^-16 below the next integer, while the
// product's rounding error stays below 2^-44; the bias 2^-20 lifts whole quotients
// clear of their integer without reaching the next. The truncation is the floor.
inline void PixelSetDA_OneDivision(TBpp32* dst, const TBpp32& src, uint32_t op)
{
    const uint32_t p = op * src.a;
    const uint32_t a = D8(p);
    const uint32_t da = dst->a;
    const uint32_t g = 255 * da + p - a * da;
    if (g == 0) return;
    const uint32_t h = (255 - a) * da;
    const double inverse = 1.0 / double(g);
    const auto channel = [&](uint32_t s, uint32_t d) {
        return uint8_t(uint32_t(double(p * s + h * d) * inverse + 0x1p-20));
    };
    dst->b = channel(src.b, dst->b);
    dst->g = channel(src.g, dst->g);
    dst->r = channel(src.r, dst->r);
    dst->a = uint8_t(D8(g));
}

// PixelSet_Inline with the partly transparent case through PixelSetDA_OneDivision.
inline void PixelSet_InlineOneDivision(TBpp32* dst, const TBpp32& src, uint32_t a)
{
    if (dst->a == 0 || dst->a == 255 || (a == 255 && src.a == 255))
        PixelSet_Inline(dst, src, a);
    else
        PixelSetDA_OneDivision(dst, src, a);
}

} // namespace zelk
