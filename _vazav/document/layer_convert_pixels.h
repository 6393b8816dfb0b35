// The pixel walk every conversion of a layer's image shares, and the rule of each
// pair of depths.
//
// Data contract: colour pixels are straight ARGB (TBpp32 0xAARRGGBB, TBpp64 four
// 16-bit channels); ink pixels are densities shown in the layer colour: 8 bits
// (0 none, 255 full), 16 bits (0 .. 65535) or one bit. Y is ARGB2Y, the Rec. 601
// luma on the pixel's own scale. A 16-bit ink layer follows the 8-bit rules at 16
// bits (v there stands for v / 257 here).
//
// A rule is a functor `Dst operator()(Src s, int x, int y) const` with a constant
// POSITIONAL, true when the result depends on (x, y) (the screen-tone rules); a
// rule that does not look at (x, y) is asked once for a whole uniform tile row.
#pragma once

#include "zelk/filter/halftone_data.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"

#include <algorithm>
#include <cstdint>

namespace zelk::convert {

// ====================================================================== the walk

// Rows of the plain tile classes as the walk reads and writes them: the pixel array,
// or for 1 bit the packed bytes (bit x & 7 of byte x >> 3).
template <class Img>
struct NRow {
    using Pixel = typename Img::PixelType;
    using Ptr = Pixel*;
    using ConstPtr = const Pixel*;
    static Ptr Get(Img* tile, int y) { return tile->PixelAddress(0, y); }
    static ConstPtr Get(const Img* tile, int y) { return tile->PixelAddress(0, y); }
    static Pixel Read(ConstPtr row, int x) { return row[x]; }
    static void Write(Ptr row, int x, Pixel p) { row[x] = p; }
};
template <>
struct NRow<CImage1> {
    using Pixel = TBpp1;
    using Ptr = uint8_t*;
    using ConstPtr = const uint8_t*;
    static Ptr Get(CImage1* tile, int y) { return tile->PixelAddressY(y); }
    static ConstPtr Get(const CImage1* tile, int y) { return tile->PixelAddressY(y); }
    static Pixel Read(ConstPtr row, int x) { return TBpp1{uint8_t((row[x >> 3] >> (x & 7)) & 1)}; }
    static void Write(Ptr row, int x, Pixel p)
    {
        const uint8_t bit = uint8_t(1u << (x & 7));
        row[x >> 3] = uint8_t((p.v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
    }
};

// Every pixel of src through rule into dst, row by row from the top, progress
// reported after each row (the answer is ignored: conversions cannot be cancelled).
// dst has src's size. A tile of dst is allocated only when a pixel of it gets a
// value other than its cell's flat one, so empty areas stay without tiles. dst may
// be src itself: each pixel is read before it is written. False when a tile could
// not be allocated (dst is then partly written).
template <class DstImg, class SrcImg, class Rule>
bool ConvertPixels(CImageTile<DstImg>& dst, const CImageTile<SrcImg>& src, const Rule& rule,
                   TProgressCallback progress)
{
    using Dst = NRow<DstImg>;
    using Src = NRow<SrcImg>;
    using Tiles = CImageTile<SrcImg>;
    if (dst.Width() != src.Width() || dst.Height() != src.Height()) return false;
    const int w = src.Width(), h = src.Height();
    for (int y = 0; y < h; ++y) {
        const int row = y >> Tiles::TILE_SHIFT, ly = y & Tiles::TILE_MASK;
        for (int col = 0; col < src.TileCols(); ++col) {
            const int x0 = col << Tiles::TILE_SHIFT;
            const int n = std::min(Tiles::TILE, w - x0);
            const SrcImg* sTile = src.Tile(col, row);
            const typename Src::Pixel flat = src.TileColor(col, row);
            typename Src::ConstPtr sRow = sTile ? Src::Get(sTile, ly) : nullptr;
            DstImg* dTile = dst.Tile(col, row);
            const typename Dst::Pixel dFlat = dst.TileColor(col, row);
            typename Dst::Ptr dRow = dTile ? Dst::Get(dTile, ly) : nullptr;
            if (!sTile && !Rule::POSITIONAL) {
                const typename Dst::Pixel out = rule(flat, x0, y);
                if (!dTile && out == dFlat) continue;
                if (!dTile && !(dTile = dst.TileAlloc(col, row))) return false;
                dRow = Dst::Get(dTile, ly);
                for (int x = 0; x < n; ++x) Dst::Write(dRow, x, out);
                continue;
            }
            for (int x = 0; x < n; ++x) {
                const typename Dst::Pixel out = rule(sRow ? Src::Read(sRow, x) : flat, x0 + x, y);
                if (!dTile) {
                    if (out == dFlat) continue;
                    if (!(dTile = dst.TileAlloc(col, row))) return false;
                    dRow = Dst::Get(dTile, ly);
                }
                Dst::Write(dRow, x, out);
            }
        }
        CallbackPercent(progress, y + 1, h);
    }
    return true;
}

// Every tile of the image that holds one value throughout becomes a flat cell.
template <class Img>
void OptimizeTiles(CImageTile<Img>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, false);
}

// ====================================================================== the rules

struct NPlainRule {
    static constexpr bool POSITIONAL = false;
};

// The rounding of a colour's alpha scaled by a density: p / 255 and p / 65535.
constexpr uint32_t ScaleAlpha8(uint32_t p) { return (p + ((p + 1) >> 8) + 1) >> 8; }
constexpr uint64_t ScaleAlpha16(uint64_t p) { return (p + ((p + 1) >> 16) + 1) >> 16; }

// ---- to colour ----

// A set bit becomes the layer colour, alpha included.
struct NBitToColour32 : NPlainRule {
    TBpp32 colour;
    TBpp32 operator()(TBpp1 s, int, int) const { return s.v ? colour : MakeBpp32(0); }
};
struct NBitToColour64 : NPlainRule {
    TBpp64 colour;
    TBpp64 operator()(TBpp1 s, int, int) const { return s.v ? colour : MakeBpp64(0); }
};

// The full density of an ink pixel type.
template <class Ink>
constexpr unsigned InkFull()
{
    return sizeof(Ink) == 2 ? 65535u : 255u;
}

// Density v: the layer colour with its alpha A scaled by v, (p + ((p + 1) >> 8) + 1)
// >> 8 for p = A v at 8 bits and its twin at 16 bits; full density keeps A.
template <class Ink>
struct NInkToColour32 : NPlainRule {
    TBpp32 colour;
    TBpp32 operator()(Ink s, int, int) const
    {
        if (s.v == 0) return MakeBpp32(0);
        TBpp32 p = colour;
        const uint64_t alpha = uint64_t(colour.a) * s.v;
        if (s.v != InkFull<Ink>()) p.a = uint8_t(sizeof(Ink) == 2 ? ScaleAlpha16(alpha) : ScaleAlpha8(uint32_t(alpha)));
        return p;
    }
};

// The 64-bit layer colour laid onto an empty pixel by the destination-alpha blend
// at a 16-bit coverage: v x 256 for 8-bit density (255 gives 65280), v itself for
// 16-bit density.
template <class Ink>
struct NInkToColour64 : NPlainRule {
    TBpp64 colour;
    TBpp64 operator()(Ink s, int, int) const
    {
        TBpp64 p = MakeBpp64(0);
        if (s.v) PixelSetDA(&p, &colour, uint16_t(sizeof(Ink) == 2 ? s.v : s.v * 256u));
        return p;
    }
};

// Widening drops the colour of transparent pixels; narrowing keeps the high bytes
// of every non-zero pixel.
struct NColour32To64 : NPlainRule {
    TBpp64 operator()(TBpp32 s, int, int) const { return s.a ? Bpp64(s) : MakeBpp64(0); }
};
struct NColour64To32 : NPlainRule {
    TBpp32 operator()(TBpp64 s, int, int) const { return s.argb ? Bpp32(s) : MakeBpp32(0); }
};

// ---- to ink ----

// A set bit becomes the ink value (full, or the tone of the layer colour).
template <class Ink>
struct NBitToInk : NPlainRule {
    unsigned ink;
    Ink operator()(TBpp1 s, int, int) const { return Ink{decltype(Ink::v)(s.v ? ink : 0)}; }
};
struct NInk8To16 : NPlainRule {
    TBpp16 operator()(TBpp8 s, int, int) const { return Bpp16(s); }
};
struct NInk16To8 : NPlainRule {
    TBpp8 operator()(TBpp16 s, int, int) const { return Bpp8(s); }
};

// The darkness full - Y of a colour pixel laid over no ink with its alpha as
// coverage: 8-bit ink from 32-bit colour v A / 255 (v when A is full), from 64-bit
// colour the high bytes of darkness and alpha alike; 16-bit ink d A / 65535 with
// the 16-bit darkness and alpha. A transparent pixel gives no ink.
inline uint8_t InkOver0(uint32_t v, uint32_t a) { return uint8_t(a == 255 ? v : v * a / 255); }
struct NColour32ToInk8 : NPlainRule {
    TBpp8 operator()(TBpp32 s, int, int) const
    {
        return TBpp8{s.a ? InkOver0(255 - ARGB2Y(s), s.a) : uint8_t(0)};
    }
};
struct NColour64ToInk8 : NPlainRule {
    TBpp8 operator()(TBpp64 s, int, int) const
    {
        return TBpp8{s.a ? InkOver0((65535 - ARGB2Y(s)) >> 8, uint32_t(s.a) >> 8) : uint8_t(0)};
    }
};
inline uint16_t Ink16Over0(uint64_t d, uint64_t a) { return uint16_t(d * a / 65535); }
struct NColour32ToInk16 : NPlainRule {
    TBpp16 operator()(TBpp32 s, int, int) const
    {
        return TBpp16{s.a ? Ink16Over0(65535 - ARGB2Y(Bpp64(s)), s.a * 257u) : uint16_t(0)};
    }
};
struct NColour64ToInk16 : NPlainRule {
    TBpp16 operator()(TBpp64 s, int, int) const
    {
        return TBpp16{s.a ? Ink16Over0(65535 - ARGB2Y(s), s.a) : uint16_t(0)};
    }
};

// ---- to one bit ----

// Without a screen tone half density or more inks: 128 of 255, 32768 of 65535.
struct NInk8ToBit : NPlainRule {
    TBpp1 operator()(TBpp8 s, int, int) const { return TBpp1{uint8_t(s.v >= 128)}; }
};
struct NInk16ToBit : NPlainRule {
    TBpp1 operator()(TBpp16 s, int, int) const { return TBpp1{uint8_t(s.v >= 32768)}; }
};

// The screen tone decides at image position (x, y) plus a shift.
struct NInk8ThroughScreen {
    static constexpr bool POSITIONAL = true;
    const CHalftoneData* screen;
    int dx = 0;
    int dy = 0;
    bool Inks(TBpp8 s, int x, int y) const { return s.v && (screen->DitherPixel(x + dx, y + dy, s.v) & 1); }
};
struct NInk8ScreenToBit : NInk8ThroughScreen {
    TBpp1 operator()(TBpp8 s, int x, int y) const { return TBpp1{uint8_t(Inks(s, x, y))}; }
};
// The dots of the screen as full ink, everything else none.
struct NInk8ScreenBake : NInk8ThroughScreen {
    TBpp8 operator()(TBpp8 s, int x, int y) const { return TBpp8{uint8_t(Inks(s, x, y) ? 255 : 0)}; }
};

// A colour pixel laid over opaque white at full opacity inks when its luma is
// below half: at most 127 of 255, at most 32766 of 65535.
template <class P>
struct NColourToBit : NPlainRule {
    TBpp1 operator()(P s, int, int) const
    {
        constexpr bool wide = sizeof(P) == 8;
        if (s.a == 0) return TBpp1{0};
        P d;
        d.argb = wide ? ~uint64_t(0) : 0xFFFFFFFFu;
        PixelSetDA(&d, &s, typename TBltOpacity<P>::Type(TBltOpacity<P>::FULL));
        return TBpp1{uint8_t(ARGB2Y(d) <= (wide ? 32766u : 127u))};
    }
};

} // namespace zelk::convert
