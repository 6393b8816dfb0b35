/*
 * Paints a 32-, 8- or 1-bit texture into a layer, tile by tile. The public entry points meet in
 * Fill, which checks the arguments, tries a hue-shifted copy of a small 32-bit texture and has
 * MapTexture turn angle, zoom and offsets into 16.16 steps. FillInto then gives the staged runner
 * one Param per destination tile, and Func picks the RunTile that fits the destination set in it.
 * RunTile walks u and v along each row and passes mask value and texel to Put32 or PutCoverage.
 * The tile jobs share texture, mask, dither and info through const pointers, so these must stay
 * alive and unchanged until the run returns.
 */
#include "zelk/effect/texture_fill.h"

#include "zelk/blend/blend_math.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/core/runner.h"
#include "zelk/filter/hue_model.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zelk {

namespace {

// One texel in 16.16 fixed point; a texture side times this is the period of the walk.
constexpr int64_t ONE = 65536;
// Fixed-point values beyond this are refused: with layer coordinates below 2^15 every
// sum of products stays far inside 64 bits.
constexpr double FIXED_LIMIT = 70368744177664.0; // 2^46

// u and v are the position at layer pixel (0, 0) and the steps are what one pixel right or down
// adds, all in 16.16; ox and oy are whole texels. GetFillTextureVar relies on the zero defaults
// for whatever MapTexture does not set.
struct NTextureMap {
    int64_t u = 0, v = 0, dudx = 0, dvdx = 0, dudy = 0, dvdy = 0;
    int ox = 0, oy = 0;
};

bool Fixed(double value, int64_t* out)
{
    // The range is tested before the cast because converting a double that does not fit is
    // undefined. The cast then drops the fraction toward zero: -1.5 gives -1.
    if (!std::isfinite(value) || std::fabs(value) > FIXED_LIMIT) return false;
    *out = int64_t(value);
    return true;
}

bool Texel(double value, int* out)
{
    if (!std::isfinite(value) || std::fabs(value) > 1073741824.0) return false;
    *out = int(value);
    return true;
}

// Fills the fields in order and stops at the first value that does not fit, so after false some
// fields may be set and others not. For zoom 2, angle 0, tw 100 and centerX 10: r is 0.5, itx is
// 5, u is (50 - 5) * 65536 = 2949120 and dudx is 32768, so layer pixel 10 samples texel 45 + 5 =
// 50, the middle.
bool MapTexture(const CFilterTextureInfo& info, double tw, double th, NTextureMap* m)
{
    // Written as a negated comparison so that a NaN zoom is refused as well.
    if (!(info.zoom > 0.0) || !std::isfinite(info.zoom) || !std::isfinite(info.angle) ||
        !std::isfinite(info.scale) || !std::isfinite(info.hueShift))
        return false;
    const double c = std::cos(info.angle), s = std::sin(-info.angle), r = 1.0 / info.zoom;
    // The double cosine of 90 degrees: the x step turned a quarter turn.
    const double k = 6.123233995736766e-17;
    double tx = info.centerX * c - info.centerY * s, ty = info.centerY * c + info.centerX * s;
    if (info.scale < 1.0) {
        tx *= info.scale;
        ty *= info.scale;
    }
    const double itx = std::trunc(tx * r), ity = std::trunc(ty * r);
    return Fixed((tw * 0.5 - itx) * 65536.0, &m->u) && Fixed((th * 0.5 - ity) * 65536.0, &m->v) &&
           Fixed(r * c * 65536.0, &m->dudx) && Fixed(r * s * 65536.0, &m->dvdx) &&
           Fixed((r * c * k - r * s) * 65536.0, &m->dudy) &&
           Fixed((r * s * k + r * c) * 65536.0, &m->dvdy) &&
           Texel((info.offsetX * c - info.offsetY * s) * info.scale, &m->ox) &&
           Texel((info.offsetY * c + info.offsetX * s) * info.scale, &m->oy);
}

inline unsigned Mul255(unsigned p, unsigned q) { return D8(p * q); }

// l and s go through unchanged; h + shift is handed on without being reduced to one turn.
inline void ShiftHue(TBpp32& t, float shift)
{
    float r, g, b, h, l, s;
    PixelToUnit(t, &r, &g, &b);
    RGB2HLS(r, g, b, &h, &l, &s);
    HLS2RGB(h + shift, l, s, &t);
}

// One coordinate of the walk along a row: exact, or reduced into [0, period).
struct NAxis {
    int64_t value, step, period;
    bool wrap;
    NAxis(int64_t start, int64_t dx, int64_t size, bool repeat)
        : value(start), step(dx), period(size * ONE), wrap(repeat)
    {
        // A step to the left becomes a step forward of almost a whole period: size 4 has the
        // period 262144, and a step of -65536 turns into 196608.
        if (wrap) {
            value = WrapIndex(value, period);
            step = WrapIndex(step, period);
        }
    }
    void Next()
    {
        value += step;
        // One subtraction is enough because value and step are both below the period: 196608 +
        // 196608 = 393216 becomes 131072.
        if (wrap && value >= period) value -= period;
    }
    // The sampler's int position, or false when it lies beyond the unrepeated texture.
    bool Position(int* out) const
    {
        // Up to one texel before the edge is let through, leaving the smooth sampler to decide on
        // pixels that straddle the border. With texture sides up to 32768 texels value stays below
        // 2^31 and fits the int.
        if (!wrap && (value < -ONE || value >= period)) return false;
        *out = int(value);
        return true;
    }
};

template <class TexImage>
using TTexel = typename CImageTile<TexImage>::PixelType;

// The texel at (u, v), or false where the pixel stays.
template <class TexImage>
bool Sample(const typename CFilterTextureThread<TexImage>::Param& p, const NAxis& u,
            const NAxis& v, TTexel<TexImage>& t)
{
    // Smooth sampling is compiled out for 1-bit textures, so they take the nearest path whatever
    // info->smooth says.
    if constexpr (!std::is_same<TexImage, CImage1>::value) {
        if (p.info->smooth) {
            int x, y;
            if (!u.Position(&x) || !v.Position(&y)) return false;
            // Both axes get wrap from info.repeat, so asking u answers for v too.
            if (!u.wrap) return PixelGetAA(p.texture, x, y, t);
            PixelGetAALoop(p.texture, x, y, t);
            return true;
        }
    }
    // The shift rounds down: half a texel left of the edge, -32768, gives -1 and is rejected
    // below, where a division would give 0 and smear the first texel outwards.
    const int64_t x = u.value >> 16, y = v.value >> 16;
    if (!u.wrap && (x < 0 || x >= p.tw || y < 0 || y >= p.th)) return false;
    t = SourcePixel(*p.texture, int(x), int(y));
    return true;
}

inline void Write32(CImage32* tile, int x, int y, TBpp32 c, unsigned a, bool protect)
{
    if (protect) tile->PixelSet(x, y, c, uint8_t(a));
    else tile->PixelSetDA(x, y, c, uint8_t(a));
}

inline void Write8(CImage8* tile, int x, int y, unsigned value, unsigned a, bool binarize)
{
    // Value and opacity are both forced, 127 to 0 and 128 to 255, so no grey in between is blended
    // in.
    if (binarize) {
        value = value >= 128 ? 255 : 0;
        a = a >= 128 ? 255 : 0;
    }
    tile->PixelSet(x, y, TBpp8{uint8_t(value)}, uint8_t(a));
}

// One pixel of a 32-bit texel into the destination tile.
template <class Dst>
void Put32(const CFilterTextureThread<CImage32>::Param& p, Dst* tile, int x, int y, int X, int Y,
           unsigned m, TBpp32 t)
{
    const CFilterTextureInfo& info = *p.info;
    if (t.a == 0) return;
    if (info.darknessAsAlpha) {
        // Computed before argb is cleared, since clearing wipes both the colour and the alpha it
        // is derived from.
        const unsigned alpha = Mul255(t.a, 255 - ARGB2Y(t));
        t.argb = 0;
        t.a = uint8_t(alpha);
    }
    if (p.hue) ShiftHue(t, float(info.hueShift));
    const unsigned op = unsigned(info.opacity);
    if constexpr (std::is_same<Dst, CImage32>::value) {
        // The texel's own alpha is left out here because it travels inside t to the blend. An 8-
        // or 1-bit tile receives no texel alpha, so the other branch multiplies it into a.
        const unsigned a = op != 255 ? Mul255(m, op) : m;
        Write32(tile, x, y, t, a, info.protectAlpha);
    } else {
        const unsigned a = Mul255(Mul255(m, t.a), op);
        const unsigned level = 255 - ARGB2Y(t);
        if constexpr (std::is_same<Dst, CImage8>::value) {
            Write8(tile, x, y, level, a, info.binarize);
        } else if (a >= 128) {
            // A 0 is written as well, so a light texel can clear a dot, unlike in PutCoverage. X
            // and Y are layer coordinates, which keeps the dither screen continuous across tiles.
            tile->PixelSet(x, y, TBpp1{uint8_t(p.dither->Exists(X, Y, uint8_t(level)) ? 1 : 0)});
        }
    }
}

// One pixel of black coverage v (an 8-bit texel, or a set 1-bit texel as 255).
template <class Param, class Dst>
void PutCoverage(const Param& p, Dst* tile, int x, int y, int X, int Y, unsigned m, unsigned v)
{
    if (v == 0) return;
    const CFilterTextureInfo& info = *p.info;
    // The texel scales the opacity while the colour stays fixed, so partial coverage gives
    // translucent black rather than an opaque grey.
    const unsigned a = Mul255(Mul255(m, unsigned(info.opacity)), v);
    if constexpr (std::is_same<Dst, CImage32>::value) {
        Write32(tile, x, y, MakeBpp32(0xFF000000), a, info.protectAlpha);
    } else if constexpr (std::is_same<Dst, CImage8>::value) {
        Write8(tile, x, y, 255, a, info.binarize);
    } else {
        if (p.dither->Exists(X, Y, uint8_t(a))) tile->PixelSet(x, y, TBpp1{1});
    }
}

// The mask value governing layer pixel (X, Y); -1 outside the mask.
inline int MaskValue(const CImageTile<CImage8>* mask, int x, int y)
{
    // The unsigned casts fold the lower bound into the upper one: -1 becomes 4294967295 and fails
    // the same comparison.
    if (unsigned(x) >= unsigned(mask->Width()) || unsigned(y) >= unsigned(mask->Height())) return -1;
    return SourcePixel(*mask, x, y).v;
}

template <class TexImage, class Dst>
void RunTile(const typename CFilterTextureThread<TexImage>::Param& p, Dst* tile)
{
    const CFilterTextureInfo& info = *p.info;
    constexpr int N = IMAGE_TILE_SIZE;
    for (int y = 0; y < N; ++y) {
        const int Y = p.tileY + y;
        // Each row starts afresh from the layer origin in whole numbers, so tiles can run in any
        // order and still meet without drift. With steps up to 2^46 and coordinates below 2^15
        // each product stays below 2^61, which leaves room for the sum.
        NAxis u(p.u + p.tileX * p.dudx + Y * p.dudy + p.ox * ONE, p.dudx, p.tw, info.repeat);
        NAxis v(p.v + p.tileX * p.dvdx + Y * p.dvdy + p.oy * ONE, p.dvdx, p.th, info.repeat);
        // The axes advance in the loop header so that a continue, for a masked pixel or a missing
        // texel, still moves them on.
        for (int x = 0; x < N; ++x, u.Next(), v.Next()) {
            const int X = p.tileX + x;
            unsigned m = 255;
            if (p.mask) {
                const int mv = MaskValue(p.mask, X + info.maskOffsetX, Y + info.maskOffsetY);
                if (mv <= 0) continue;
                m = unsigned(mv);
            }
            TTexel<TexImage> t;
            if (!Sample<TexImage>(p, u, v, t)) continue;
            if constexpr (std::is_same<TexImage, CImage32>::value) Put32(p, tile, x, y, X, Y, m, t);
            else if constexpr (std::is_same<TexImage, CImage8>::value)
                PutCoverage(p, tile, x, y, X, Y, m, t.v);
            else PutCoverage(p, tile, x, y, X, Y, m, (t.v & 1) ? 255u : 0u);
        }
    }
}

template <class TexImage, class DstImage>
bool FillInto(CImageTile<DstImage>& dst, const NRECT& rect, const CImageTile<CImage8>* mask,
              const CImageTile<TexImage>* texture, const NTextureMap& map, bool hue,
              const CFilterTextureInfo* info, const CDither& dither)
{
    using Thread = CFilterTextureThread<TexImage>;
    NStagedRun run;
    run.cells = TStagedCells::Covered;
    run.progress = info->progress;
    return RunStaged<Thread>(dst, rect, run, [&](DstImage* tile, int col, int row) {
        typename Thread::Param p;
        p.dudx = map.dudx;
        p.dvdx = map.dvdx;
        p.u = map.u;
        p.v = map.v;
        p.dudy = map.dudy;
        p.dvdy = map.dvdy;
        p.ox = map.ox;
        p.oy = map.oy;
        // Func chooses the tile type by the first of these pointers that is set, so the other two
        // keep their null default.
        if constexpr (std::is_same<DstImage, CImage32>::value) p.dst32 = tile;
        else if constexpr (std::is_same<DstImage, CImage8>::value) p.dst8 = tile;
        else p.dst1 = tile;
        p.mask = mask;
        // At least 1, because the period derived from it is what the walk is reduced by and must
        // not be zero.
        p.tw = std::max(texture->Width(), 1);
        p.th = std::max(texture->Height(), 1);
        p.tileX = col * IMAGE_TILE_SIZE;
        p.tileY = row * IMAGE_TILE_SIZE;
        p.dither = &dither;
        p.info = info;
        p.texture = texture;
        p.hue = hue;
        return p;
    });
}

template <class TexImage>
bool Fill(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8, CImageTile<CImage1>* dst1,
          const NRECT& rect, const CImageTile<CImage8>* mask, CImageTile<TexImage>* texture,
          CFilterTextureInfo* info, const CDither& dither)
{
    // Each comparison counts as 0 or 1, so the sum is the number of destinations given.
    if (!info || !texture || (dst32 != nullptr) + (dst8 != nullptr) + (dst1 != nullptr) != 1)
        return false;
    const CImageTile<TexImage>* tex = texture;
    bool hue = false;
    // Declared at this level because tex may point to it until FillInto has returned.
    CImageTile<CImage32> cache;
    if constexpr (std::is_same<TexImage, CImage32>::value) {
        // With a cache, hue stays false, or the shift would be applied twice. When no cache is
        // made, tex still names the original texture and each sampled texel is shifted instead.
        if (CreateFilterTextureCache(cache, texture, info)) tex = &cache;
        else hue = info->hueShift != 0.0;
    }
    NTextureMap map;
    if (!MapTexture(*info, std::max(tex->Width(), 1), std::max(tex->Height(), 1), &map)) return false;
    if (dst32) return FillInto(*dst32, rect, mask, tex, map, hue, info, dither);
    if (dst8) return FillInto(*dst8, rect, mask, tex, map, hue, info, dither);
    return FillInto(*dst1, rect, mask, tex, map, hue, info, dither);
}

// A 16.16 value in an int ends just below 32768 texels; anything larger is pinned there instead of
// wrapping round.
int Saturate(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

template <class TexImage>
void CFilterTextureThread<TexImage>::Func(void* param)
{
    int thread = 0, threads = 0, id = 0;
    const Param& p = *static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p.dst32) RunTile<TexImage>(p, p.dst32);
    else if (p.dst8) RunTile<TexImage>(p, p.dst8);
    else if (p.dst1) RunTile<TexImage>(p, p.dst1);
}

// Func is defined in this source file, so the three texture types are instantiated here for other
// units to link against.
template class CFilterTextureThread<CImage32>;
template class CFilterTextureThread<CImage8>;
template class CFilterTextureThread<CImage1>;

bool FilterTexture32(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                     CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                     CImageTile<CImage32>* texture, double, double, CFilterTextureInfo* info,
                     CDither& dither)
{
    return Fill(dst32, dst8, dst1, rect, mask, texture, info, dither);
}

bool FilterTexture8(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                    CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                    CImageTile<CImage8>* texture, double, double, CFilterTextureInfo* info,
                    CDither& dither)
{
    return Fill(dst32, dst8, dst1, rect, mask, texture, info, dither);
}

bool FilterTexture1(CImageTile<CImage32>* dst32, CImageTile<CImage8>* dst8,
                    CImageTile<CImage1>* dst1, NRECT& rect, CImageTile<CImage8>* mask,
                    CImageTile<CImage1>* texture, double, double, CFilterTextureInfo* info,
                    CDither& dither)
{
    return Fill(dst32, dst8, dst1, rect, mask, texture, info, dither);
}

bool IsFillTextureSlow(CImageTile<CImage32>* texture, CFilterTextureInfo* info)
{
    // Widened before multiplying so that the product cannot overflow an int. 255 x 257 = 65535
    // texels can still be cached; 256 x 256 = 65536 cannot and counts as slow.
    return texture && info && info->hueShift != 0.0 &&
           int64_t(texture->Width()) * texture->Height() > 65535;
}

bool CreateFilterTextureCache(CImageTile<CImage32>& cache, CImageTile<CImage32>* texture,
                              CFilterTextureInfo* info)
{
    if (!texture || !info || info->hueShift == 0.0 || !std::isfinite(info->hueShift) ||
        int64_t(texture->Width()) * texture->Height() >= 65536)
        return false;
    const int w = texture->Width(), h = texture->Height();
    if (!cache.Resize(w, h)) return false;
    const float shift = float(info->hueShift);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TBpp32 t = SourcePixel(*texture, x, y);
            ShiftHue(t, shift);
            CImage32* tile = cache.TileAlloc(x >> CImageTile<CImage32>::TILE_SHIFT,
                                             y >> CImageTile<CImage32>::TILE_SHIFT);
            // Leaves the cache partly filled, so its content must not be used after false.
            if (!tile) return false;
            tile->PixelSetNC(x & CImageTile<CImage32>::TILE_MASK, y & CImageTile<CImage32>::TILE_MASK, t);
        }
    return true;
}

void GetFillTextureVar(CFilterTextureInfo* info, double w, double h, int& offsetX, int& offsetY,
                       int& uStart, int& vStart, int& dudx, int& dvdx, int& dudy, int& dvdy)
{
    NTextureMap m;
    // The result is not read: a null info or a zoom that is not positive yields zeros, and a value
    // out of range leaves itself and the fields after it at zero.
    if (info) MapTexture(*info, std::max(w, 1.0), std::max(h, 1.0), &m);
    offsetX = m.ox;
    offsetY = m.oy;
    uStart = Saturate(m.u);
    vStart = Saturate(m.v);
    dudx = Saturate(m.dudx);
    dvdx = Saturate(m.dvdx);
    dudy = Saturate(m.dudy);
    dvdy = Saturate(m.dvdy);
}

} // namespace zelk
