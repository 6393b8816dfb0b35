// The per-tile kernels of round dabs: the dab renderer walks the tiles a dab meets,
// fills wholly covered default tiles flat itself and hands every other tile, serially
// or on workers, to CFillCircleTiledUtil::Fill with the part of that one tile to fill.
// The kernels work on the tile's plain image in tile-local coordinates; they serve any
// plain image of the type, so a whole image may stand for one big tile.
//
// Strengths are 8-bit for 8- and 32-bit tiles, 16-bit for 16- and 64-bit tiles.
// "÷255" below is D8 of the product, "÷65535" D16.
//
// FillSmall (radius < 50), per pixel: the 8- and 16-bit max skip; the corner test in
// eighths from the floored centre (none inside: untouched; skipped for r <= 3);
// sampled coverage where the corners do not settle it and the dab is anti-aliased or
// small (opacity x coverage ÷255), else the opacity; the rim fade; the hard edge of a
// small dab without anti-aliasing; the mask; the airbrush falloff; the texture; the
// write. FillLarge (radius >= 50) is integer only: a pixel is inside when its squared
// distance from the floored integer centre is below trunc(r)^2, and the rim band fades
// linearly in squared distance.
//
// Writes: 8 and 16 bit move towards the value (maxBlend: keep the larger of pixel and
// value x strength); 32 bit PixelSet_Inline; 64 bit the colour blends (mix, max,
// keep-alpha), the smudge pick-up or the liquify displacement.
//
// Two choices keep a tile's result independent of where the tile lies: an absent
// mask tile of flat 0 leaves pixels alone as a mask value of 0 does (a write at
// strength 0 would recolour transparent pixels), and the rim fade's distance is taken
// from the pixel-centre offset computed in double, then rounded to single precision.
//
// The airbrush factor table is the caller's: 8-bit factors (0 .. 255) for 8- and
// 32-bit tiles, 16-bit (0 .. 65535) for 16- and 64-bit tiles, with more than
// 4 x radius entries (a CAirBrushTable has). No kernel allocates; the 1-bit members do
// nothing.
#pragma once

#include "zelk/blend/circle_dab.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

// One tile's job.
struct CFillCircleTiledParam {
    // Image position of the tile's top-left pixel.
    int tileX = 0;
    int tileY = 0;
    // The dab in image coordinates.
    double centerX = 0.0;
    double centerY = 0.0;
    double radius = 0.0;
    // The part to fill, in tile-local pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The dab covers the whole tile: fill it flat.
    int wholeTile = 0;
    const uint64_t* falloffTable = nullptr;
    // The mask's tile at the same grid position, or null with its flat value.
    const CImage8* maskTile = nullptr;
    uint8_t maskFlat = 255;
    const CImage8* texture = nullptr;
    int textureOffsetX = 0;
    int textureOffsetY = 0;
    // 0 blend, 1 subtract, 2 multiply.
    int textureMode = 0;
    int textureStrength = 255;
};

class CFillCircleTiledUtil {
public:
    // wholeTile: the tile's Fill with the dab colour and opacity (Normal, or Above with
    // maxBlend, for 8 and 16 bit; NormalDA for 32 and 64 bit); else FillLarge for
    // radius >= 50, FillSmall below.
    static void Fill(const CCircleInfo<TBpp64>* info, CImage64* tile, const CFillCircleTiledParam* p);
    static void Fill(const CCircleInfo<TBpp32>* info, CImage32* tile, const CFillCircleTiledParam* p);
    static void Fill(const CCircleInfo<TBpp16>* info, CImage16* tile, const CFillCircleTiledParam* p);
    static void Fill(const CCircleInfo<TBpp8>* info, CImage8* tile, const CFillCircleTiledParam* p);
    static void Fill(const CCircleInfo<TBpp1>* info, CImage1* tile, const CFillCircleTiledParam* p);

    static void FillSmall(const CCircleInfo<TBpp64>* info, CImage64* tile, const CFillCircleTiledParam* p);
    static void FillSmall(const CCircleInfo<TBpp32>* info, CImage32* tile, const CFillCircleTiledParam* p);
    static void FillSmall(const CCircleInfo<TBpp16>* info, CImage16* tile, const CFillCircleTiledParam* p);
    static void FillSmall(const CCircleInfo<TBpp8>* info, CImage8* tile, const CFillCircleTiledParam* p);
    static void FillSmall(const CCircleInfo<TBpp1>* info, CImage1* tile, const CFillCircleTiledParam* p);

    static void FillLarge(const CCircleInfo<TBpp64>* info, CImage64* tile, const CFillCircleTiledParam* p);
    static void FillLarge(const CCircleInfo<TBpp32>* info, CImage32* tile, const CFillCircleTiledParam* p);
    static void FillLarge(const CCircleInfo<TBpp16>* info, CImage16* tile, const CFillCircleTiledParam* p);
    static void FillLarge(const CCircleInfo<TBpp8>* info, CImage8* tile, const CFillCircleTiledParam* p);
    static void FillLarge(const CCircleInfo<TBpp1>* info, CImage1* tile, const CFillCircleTiledParam* p);

    // The colour's alpha (the value for 8 and 16 bit) scaled by the opacity: the flat
    // colour of a wholly covered tile. Nothing for 1 bit.
    static void ApplyAlpha(TBpp64* c, const CCircleInfo<TBpp64>* info);
    static void ApplyAlpha(TBpp32* c, const CCircleInfo<TBpp32>* info);
    static void ApplyAlpha(TBpp16* c, const CCircleInfo<TBpp16>* info);
    static void ApplyAlpha(TBpp8* c, const CCircleInfo<TBpp8>* info);
    static void ApplyAlpha(TBpp1* c, const CCircleInfo<TBpp1>* info);

    // The small kernel's floating-point paths apply: radius <= 3.
    static bool UseFloat(double radius) { return radius <= 3.0; }
};

namespace detail {
// FillSmall of an 8-bit tile with every rim pixel raised one at a time from its own
// coverage, never several at once: what the pen's rim raise must draw.
void FillSmallPixelRims(const CCircleInfo<TBpp8>& info, CImage8* tile, const CFillCircleTiledParam& p);
} // namespace detail

// One liquify step on a displacement pixel (dx in the low, dy in the high signed 32
// bits, in 1/65536 pixel) at image position (x, y) of a dab centred on (cx, cy):
// the displacement moves towards that of a sample point of source by strength / D,
// D falling from 4096000 at liquify strength 0 to 128000 (rotations 512000) at 100.
// Types outside 0 .. 4 change nothing; the liquify strength is taken into 0 .. 100
// and the radius to at least 1, which keep every divisor positive.
void PixelSetLiquify_Inline(const CImageTile<CImage64>* source, TBpp64* pixel, TLiquifyType type,
                            int x, int cx, int y, int cy, int radius, int strength,
                            int liquifyStrength, int dirX65536, int dirY65536);

} // namespace zelk
