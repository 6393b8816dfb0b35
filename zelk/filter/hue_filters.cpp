/*
 * Shifts hue and scales the other components of pixels, or pushes mid-tones toward chosen colours,
 * on tiled layers and plain images. Each model is a small value object whose Convert changes a
 * single pixel. For tiled layers RunTiles hands a copy of the model to a worker per tile, which
 * calls Apply to convert and blend by the mask; for plain images PlainForm calls only the
 * conversion and does the masked write itself. Both paths remember the last converted colour, so a
 * conversion must depend on nothing but the pixel and the model's constants.
 */
#include "zelk/filter/hue_filters.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/colour_space.h"
#include "zelk/core/runner.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/mask_row.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

// Supplies Apply to the hue models, which pass themselves as Model so that Convert is found at
// compile time, without a virtual call per pixel. The old pixel must stay intact until the mix is
// done, so the conversion runs on a copy.
template <class Model, class P>
struct NHueWrite {
    void Apply(P& px, uint32_t m) const
    {
        P n = px;
        static_cast<const Model*>(this)->Convert(n);
        if (m < 255) MixColourExact(n, px, m);
        px = n;
    }
};

struct NHsvInt : NHueWrite<NHsvInt, TBpp32> {
    int dh, ks, kv;
    // The casts truncate: a shift of 90.05 degrees becomes 900 tenths and a factor of 1.2999
    // becomes 1299.
    NHsvInt(double h, double s, double v) : dh(int(h * 10)), ks(int(s * 1000)), kv(int(v * 1000)) {}
    void Convert(TBpp32& p) const
    {
        int h, s, v;
        RGB2HSV_INT(p, &h, &s, &v);
        h += dh;
        // One subtraction is enough because the shift is at most 360 degrees: 3500 + 200 = 3700
        // wraps to 100.
        if (h >= 3600) h -= 3600;
        // Saturation runs to 1000 and value to 255, so each has its own cap: at a factor of 1.5,
        // saturation 800 gives 1200, held to 1000, and value 200 gives 300, held to 255.
        HSV2RGB_INT(h, std::min(1000, s * ks / 1000), std::min(255, v * kv / 1000), &p);
    }
};

template <class P>
struct NHsvFloat : NHueWrite<NHsvFloat<P>, P> {
    float dh, ks, kv;
    NHsvFloat(double h, double s, double v) : dh(float(h)), ks(float(s)), kv(float(v)) {}
    void Convert(P& p) const
    {
        float r, g, b, h, s, v;
        PixelToUnit(p, &r, &g, &b);
        RGB2HSV(r, g, b, &h, &s, &v);
        // Only the upper end is capped, which relies on factors that are not negative.
        HSV2RGB(ShiftHue(h, dh), std::min(1.0f, s * ks), std::min(1.0f, v * kv), &r, &g, &b);
        UnitToPixel(r, g, b, &p);
    }
};

template <class P>
struct NHls : NHueWrite<NHls<P>, P> {
    float dh, kl, ks;
    NHls(double h, double l, double s) : dh(float(h)), kl(float(l)), ks(float(s)) {}
    void Convert(P& p) const
    {
        float r, g, b, h, l, s;
        PixelToUnit(p, &r, &g, &b);
        RGB2HLS(r, g, b, &h, &l, &s);
        HLS2RGB(ShiftHue(h, dh), std::min(1.0f, l * kl), std::min(1.0f, s * ks), &p);
    }
};

// Unlike NHls, lightness is not scaled inside the colour model but applied to red, green and blue
// after the way back, so a factor of 2 reaches white and 0 reaches black from any colour.
template <class P>
struct NHls2 : NHueWrite<NHls2<P>, P> {
    float dh, kl, ks;
    // Clamping to 0..2 keeps the weight l - 1 in Light within 0..1, so a channel cannot pass full
    // scale.
    NHls2(double h, double l, double s) : dh(float(h)), kl(float(std::clamp(l, 0.0, 2.0))), ks(float(s)) {}
    static uint32_t Light(uint32_t c, float l)
    {
        constexpr uint32_t full = HueFullScale<P>();
        // With a full scale of 255 and c = 100, a factor of 0.5 gives 50, and 1.5 gives 100 +
        // trunc(155 x 0.5) = 177. At exactly 1 the channel is unchanged.
        return l <= 1.0f ? uint32_t(float(c) * l) : c + uint32_t(float(full - c) * (l - 1.0f));
    }
    void Convert(P& p) const
    {
        using C = decltype(p.r);
        float r, g, b, h, l, s;
        PixelToUnit(p, &r, &g, &b);
        RGB2HLS(r, g, b, &h, &l, &s);
        // The lightness goes back unscaled here; scaling it as well would apply kl twice.
        HLS2RGB(ShiftHue(h, dh), l, std::min(1.0f, s * ks), &p);
        p.r = C(Light(p.r, kl));
        p.g = C(Light(p.g, kl));
        p.b = C(Light(p.b, kl));
    }
};

struct NHcl : NHueWrite<NHcl, TBpp32> {
    float dh, kc, kl;
    NHcl(double h, double c, double l) : dh(float(h)), kc(float(c)), kl(float(l)) {}
    void Convert(TBpp32& p) const
    {
        float h, c, l;
        RGB2HCL(p, &h, &c, &l);
        // A hue of exactly -1 is a marker and not an angle, so it is handed on unshifted; adding
        // dh would turn it into an ordinary hue.
        if (h != -1.0f) h = ShiftHue(h, dh);
        uint64_t r, g, b;
        HCL2RGB(h, std::min(1.0f, c * kc), std::min(1.0f, l * kl), &r, &g, &b, 255);
        p.r = uint8_t(r);
        p.g = uint8_t(g);
        p.b = uint8_t(b);
    }
};

// Written through the weighted pixel set, which also weighs by the pixel's alpha.
struct NBalance {
    TColorBalance balance;
    // Stands apart from NHueWrite because the blend differs: MaskWeighted does the write even at
    // mask 255, where the hue models store their result directly.
    void Apply(TBpp32& px, uint32_t m) const
    {
        TBpp32 n = px;
        ColorBalance(n, balance);
        MaskWeighted(px, n, m);
    }
};

// One tile of a layer under one model.
template <class T, class Model>
class CHueThread {
public:
    using P = typename CImageTile<T>::PixelType;
    // The work order for one tile: x and y are the layer position of its top left pixel, and the
    // offsets turn layer positions into mask positions. A null mask means full strength
    // everywhere.
    struct Param {
        T* tile;
        int x, y;
        Model model;
        const CImageTile<CImage8>* mask;
        int maskOfsX, maskOfsY;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        uint8_t mask[kTile];
        // Without a mask this buffer is filled once and serves every row, since MaskTileRow is
        // then never called.
        if (!p.mask) std::fill(mask, mask + kTile, uint8_t(255));
        bool have = false;
        P lastIn{}, lastOut{};
        for (int y = 0; y < kTile; ++y) {
            // The sums are 64-bit so that large offsets cannot overflow int. A false result leaves
            // the whole row untouched.
            if (p.mask && !MaskTileRow(*p.mask, int64_t(p.x) + p.maskOfsX, int64_t(p.y) + y + p.maskOfsY, mask))
                continue;
            P* row = p.tile->PixelAddress(0, y);
            for (int x = 0; x < kTile; ++x) {
                const uint32_t m = mask[x];
                if (m == 0 || row[x].a == 0) continue;
                // Partly masked pixels bypass the remembered colour, because their result depends
                // on m as well as on the pixel.
                if (m < 255) {
                    p.model.Apply(row[x], m);
                    continue;
                }
                // Runs of one colour convert once.
                if (have && row[x] == lastIn) {
                    row[x] = lastOut;
                    continue;
                }
                // The input has to be saved before Apply overwrites the pixel in place.
                lastIn = row[x];
                p.model.Apply(row[x], 255);
                lastOut = row[x];
                have = true;
            }
        }
    }
};

using CFilterHSVThread32 = CHueThread<CImage32, NHsvInt>;
using CFilterHSVThread64 = CHueThread<CImage64, NHsvFloat<TBpp64>>;
template <class T>
using CFilterHLSThread = CHueThread<T, NHls<typename CImageTile<T>::PixelType>>;
using CFilterHLS2Thread32 = CHueThread<CImage32, NHls2<TBpp32>>;
using CFilterHLS2Thread64 = CHueThread<CImage64, NHls2<TBpp64>>;
using CFilterHCLThread32 = CHueThread<CImage32, NHcl>;
using CFilterBalanceThread32 = CHueThread<CImage32, NBalance>;

template <class Thread, class T, class Model>
bool RunTiles(CFilterInfo* info, CImageTile<T>* image, const Model& model)
{
    if (!info || !image) return false;
    const CFilterInfo& in = *info;
    return RunStagedTiles<Thread>(in, *image, [&](T* tile, int col, int row) {
        // Tile indices become layer pixels here: column 2 starts at x = 256, and with a mask
        // offset of 10 it reads the mask from column 266.
        return typename Thread::Param{tile, col * kTile, row * kTile, model, in.mask, in.maskOfsX, in.maskOfsY};
    });
}

// A whole plain image; equal neighbours reuse the last result.
template <class I, class Convert>
bool PlainForm(I* image, const CImage8* mask, bool skipClear, const Convert& convert)
{
    using P = std::remove_reference_t<decltype(*image->PixelAddress(0, 0))>;
    // The sizes must match because the mask is read with the image's own x and y, without offsets
    // or range checks.
    if (!image || (mask && (mask->Width() != image->Width() || mask->Height() != image->Height()))) return false;
    bool have = false;
    P lastIn{}, lastOut{};
    for (int y = 0; y < image->Height(); ++y) {
        P* row = image->PixelAddress(0, y);
        const TBpp8* m = mask ? mask->PixelAddress(0, y) : nullptr;
        if (!row) continue;
        for (int x = 0; x < image->Width(); ++x) {
            if ((m && m[x].v == 0) || (skipClear && row[x].a == 0)) continue;
            // The remembered value is the bare conversion, before any mask weighting, so it can be
            // reused between neighbours of different mask values.
            if (!have || !(row[x] == lastIn)) {
                lastIn = row[x];
                lastOut = row[x];
                convert(lastOut);
                have = true;
            }
            if (m) MaskWeighted(row[x], lastOut, m[x].v);
            else row[x] = lastOut;
        }
    }
    return true;
}

// Exposes only a model's Convert, leaving Apply out, since PlainForm blends by the mask itself and
// would otherwise do so twice.
template <class Model>
struct NConvert {
    Model model;
    template <class P>
    void operator()(P& p) const { model.Convert(p); }
};

struct NBalanceConvert {
    TColorBalance balance;
    void operator()(TBpp32& p) const { ColorBalance(p, balance); }
};

} // namespace

void ColorBalance(TBpp32& pixel, const TColorBalance& balance)
{
    const int l8 = int(ARGB2L(pixel));
    if (l8 < 2 || l8 > 253) return;
    // The weight is a triangle over lightness: 128 at 128, 64 at 64 or 192, and down to 2 or 3 at
    // the limits of the test above.
    const int w = 128 - std::abs(l8 - 128);
    float h0, c0, luma;
    RGB2HCL(pixel, &h0, &c0, &luma);
    // The order must match kTargets, as both are read with the same index.
    const int strengths[] = {balance.red, balance.yellow, balance.green, balance.cyan, balance.blue, balance.magenta};
    static constexpr uint32_t kTargets[] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u,
                                            0xFF00FFFFu, 0xFF0000FFu, 0xFFFF00FFu};
    TBpp32 pushed = pixel;
    for (int i = 0; i < 6; ++i) {
        if (strengths[i] <= 0) continue;
        const TBpp32 target = MakeBpp32(kTargets[i]);
        // The shift by 9 limits the opacity to 255 x 128 >> 9 = 63, about a quarter; strength 200
        // at lightness 64 gives 25. Products below 512 give 0. Each push starts from the result of
        // the one before, so the order of the targets affects the outcome.
        PixelSet(&pushed, &target, uint8_t((std::min(strengths[i], 255) * w) >> 9));
    }
    // Nothing pushed: the round trip through HCL would still move the pixel by a step.
    if (pushed.argb == pixel.argb) return;
    float h1, c1, l1;
    RGB2HCL(pushed, &h1, &c1, &l1);
    uint64_t r, g, b;
    // Hue and chroma come from the pushed colour but luma from the original pixel, so the tint
    // changes without the brightness following the target.
    HCL2RGB(h1, c1, luma, &r, &g, &b, 255);
    pixel.r = uint8_t(r);
    pixel.g = uint8_t(g);
    pixel.b = uint8_t(b);
}

bool FilterHSV(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double saturation, double value)
{
    return RunTiles<CFilterHSVThread32>(info, image, NHsvInt(hue, saturation, value));
}
bool FilterHSV(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double saturation, double value)
{
    return RunTiles<CFilterHSVThread64>(info, image, NHsvFloat<TBpp64>(hue, saturation, value));
}
bool FilterHLS(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double lightness, double saturation)
{
    return RunTiles<CFilterHLSThread<CImage32>>(info, image, NHls<TBpp32>(hue, lightness, saturation));
}
bool FilterHLS(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double lightness, double saturation)
{
    return RunTiles<CFilterHLSThread<CImage64>>(info, image, NHls<TBpp64>(hue, lightness, saturation));
}
bool FilterHLS2(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double lightness, double saturation)
{
    return RunTiles<CFilterHLS2Thread32>(info, image, NHls2<TBpp32>(hue, lightness, saturation));
}
bool FilterHLS2(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double lightness, double saturation)
{
    return RunTiles<CFilterHLS2Thread64>(info, image, NHls2<TBpp64>(hue, lightness, saturation));
}
bool FilterHCL(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double chroma, double luma)
{
    return RunTiles<CFilterHCLThread32>(info, image, NHcl(hue, chroma, luma));
}
bool FilterBalance(CFilterInfo* info, CImageTile<CImage32>* image, TColorBalance balance)
{
    return RunTiles<CFilterBalanceThread32>(info, image, NBalance{balance});
}

bool FilterHSV(CImage64* image, double hue, double saturation, double value)
{
    // The inner braces run the model's constructor, so arguments are converted and rounded just as
    // for tiled layers.
    return PlainForm(image, nullptr, false, NConvert<NHsvFloat<TBpp64>>{{hue, saturation, value}});
}
bool FilterHSV(CImage32* image, double hue, double saturation, double value)
{
    return PlainForm(image, nullptr, false, NConvert<NHsvInt>{{hue, saturation, value}});
}
bool FilterHSV(CImage64* image, const CImage8* mask, double hue, double saturation, double value)
{
    // A null mask is refused with false and does not fall back to changing the whole image.
    return mask && PlainForm(image, mask, false, NConvert<NHsvFloat<TBpp64>>{{hue, saturation, value}});
}
bool FilterHSV(CImage32* image, const CImage8* mask, double hue, double saturation, double value)
{
    return mask && PlainForm(image, mask, false, NConvert<NHsvInt>{{hue, saturation, value}});
}
bool FilterHLS(CImage32* image, double hue, double lightness, double saturation)
{
    return PlainForm(image, nullptr, false, NConvert<NHls<TBpp32>>{{hue, lightness, saturation}});
}
bool FilterHLS(CImage32* image, const CImage8* mask, double hue, double lightness, double saturation)
{
    return mask && PlainForm(image, mask, false, NConvert<NHls<TBpp32>>{{hue, lightness, saturation}});
}
bool FilterBalance(CImage32* image, TColorBalance balance)
{
    // The true makes PlainForm skip pixels of alpha 0, which the hue forms above convert as well.
    return PlainForm(image, nullptr, true, NBalanceConvert{balance});
}
bool FilterBalance(CImage32* image, const CImage8* mask, TColorBalance balance)
{
    return mask && PlainForm(image, mask, true, NBalanceConvert{balance});
}

} // namespace zelk
