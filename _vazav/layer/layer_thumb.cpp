// The layer's small read-outs: the thumbnails of the layer list, the colour the
// eyedropper samples and the pyramid level images the display draws.
//
// A thumbnail is resampled from the pyramid level nearest above its size by area
// coverage on 16.16 fixed-point steps: each thumbnail pixel is the weighted mean of
// the source pixels its footprint covers (colours weighted by alpha as well), with
// 8-bit edge fractions; a pixel the footprint only touches counts 1/255 of a whole
// one. When the thumbnail is a whole multiple of the source in both directions it
// takes the nearest source pixel instead. A 1-bit source gives 0 .. 255 coverage.
#include "_vazav/layer/layer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

std::atomic<int> g_thumbBoxSide{CVazavLayer::NThumbSetting{}.boxSide};
std::atomic<bool> g_thumbPaintedArea{CVazavLayer::NThumbSetting{}.paintedArea};

// ---------------------------------------------------------------- resampling

// Per source pixel type: the thumbnail pixel it gives, the value the coverage
// weighs (the alpha of colour types) and the largest such value.
template <class TPixel>
struct NCover;

template <>
struct NCover<TBpp1> {
    using Out = TBpp8;
    static constexpr bool BIT = true, COLOUR = false;
    static constexpr uint64_t MAX = 255;
    static uint64_t Value(TBpp1 p) { return p.v & 1u; }
    static Out Nearest(TBpp1 p) { return TBpp8{uint8_t((p.v & 1u) ? 255 : 0)}; }
};

template <class TPixel, class TValue, uint64_t M>
struct NCoverChannel {
    using Out = TPixel;
    static constexpr bool BIT = false, COLOUR = false;
    static constexpr uint64_t MAX = M;
    static uint64_t Value(TPixel p) { return p.v; }
    static Out Nearest(TPixel p) { return p; }
    static Out Make(uint64_t v) { return TPixel{TValue(v)}; }
};
template <>
struct NCover<TBpp8> : NCoverChannel<TBpp8, uint8_t, 255> {};
template <>
struct NCover<TBpp16> : NCoverChannel<TBpp16, uint16_t, 65535> {};

template <class TPixel, class TValue, uint64_t M>
struct NCoverColour {
    using Out = TPixel;
    using Channel = TValue;
    static constexpr bool BIT = false, COLOUR = true;
    static constexpr uint64_t MAX = M;
    static uint64_t Value(TPixel p) { return p.a; }
    static Out Nearest(TPixel p) { return p; }
};
template <>
struct NCover<TBpp32> : NCoverColour<TBpp32, uint8_t, 255> {};
template <>
struct NCover<TBpp64> : NCoverColour<TBpp64, uint16_t, 65535> {};

// The w x h part at (ox, oy) of a tiled image, read as an image of its own:
// outside the image, 0; an absent tile, its flat colour.
template <class TImg>
struct NSource {
    const TImg* img;
    int ox, oy, w, h;
    typename TImg::PixelType At(int64_t c, int64_t r) const
    {
        return img->PixelGetAverage(int(ox + c), int(oy + r), 0);
    }
};

// Area coverage of thumbnail pixel (X, Y) for steps (sx, sy).
template <class TImg>
typename NCover<typename TImg::PixelType>::Out CoverPixel(const NSource<TImg>& src, int64_t sx,
                                                            int64_t sy, int X, int Y)
{
    using Pixel = typename TImg::PixelType;
    using T = NCover<Pixel>;
    using Out = typename T::Out;
    const int64_t left = X * sx, right = left + sx, top = Y * sy, bottom = top + sy;
    // A footprint running past the last column or row ends on it, whole.
    const bool pullC = (right >> 16) >= src.w, pullR = (bottom >> 16) >= src.h;
    const int64_t c0 = left >> 16, c1 = pullC ? src.w - 1 : right >> 16;
    const int64_t r0 = top >> 16, r1 = pullR ? src.h - 1 : bottom >> 16;
    if (r0 > r1 || c0 > c1) return Out{};
    const int64_t fl = (left >> 8) & 255, fr = (right >> 8) & 255;
    const int64_t ft = (top >> 8) & 255, fb = (bottom >> 8) & 255;
    uint64_t sumW = 0, sumL = 0, sumR = 0, sumG = 0, sumB = 0;
    bool same = true;
    const uint64_t first = T::Value(src.At(c0, r0));
    for (int64_t r = r0; r <= r1; ++r) {
        const int64_t wr = (r == r0 ? 255 - ft : 255) - (r == r1 && !pullR ? 255 - fb : 0);
        for (int64_t c = c0; c <= c1; ++c) {
            const Pixel p = src.At(c, r);
            const uint64_t v = T::Value(p);
            same = same && v == first;
            uint64_t w, f;
            if (r != r0 && r != r1 && c != c0 && c != c1) {
                w = 65025;
                f = T::BIT ? (v ? w : 0) : v * 255;
            } else {
                const int64_t wc = (c == c0 ? 255 - fl : 255) - (c == c1 && !pullC ? 255 - fr : 0);
                w = uint64_t(std::max<int64_t>(std::max<int64_t>(wr, 0) * std::max<int64_t>(wc, 0), 255));
                const uint64_t pw = v * w;
                f = T::BIT ? (v ? w : 0) : (((pw + 1) >> 8) + pw + 1) >> 8;
            }
            sumW += w;
            sumL += f;
            if constexpr (T::COLOUR) {
                sumR += p.r * f;
                sumG += p.g * f;
                sumB += p.b * f;
            }
        }
    }
    if (sumL == 0) return Out{};
    const uint64_t mean = std::min(sumL * 255 / sumW, T::MAX);
    if constexpr (T::BIT) {
        return TBpp8{uint8_t(mean)};
    } else if constexpr (T::COLOUR) {
        using C = typename T::Channel;
        Out out;
        out.a = C(same ? first : mean);
        out.r = C(std::min<uint64_t>(sumR / sumL, T::MAX));
        out.g = C(std::min<uint64_t>(sumG / sumL, T::MAX));
        out.b = C(std::min<uint64_t>(sumB / sumL, T::MAX));
        return out;
    } else {
        return T::Make(same ? first : mean);
    }
}

template <class TImg>
typename NCover<typename TImg::PixelType>::Out NearPixel(const NSource<TImg>& src, int64_t sx,
                                                            int64_t sy, int X, int Y)
{
    using T = NCover<typename TImg::PixelType>;
    const int64_t c = (sx / 2 + X * sx) >> 16, r = (sy / 2 + Y * sy) >> 16;
    if (c < 0 || r < 0 || c >= src.w || r >= src.h) return typename T::Out{};
    return T::Nearest(src.At(c, r));
}

// The whole source scaled onto the whole thumbnail.
template <class TImg, class TThumb>
void StretchInto(const NSource<TImg>& src, TThumb& out)
{
    using Out = typename TThumb::PixelType;
    const int dw = out.Width(), dh = out.Height();
    if (src.w <= 0 || src.h <= 0) {
        out.Fill(Out{});
        return;
    }
    const bool nearest = dw % src.w == 0 && dh % src.h == 0;
    const int64_t sx = int64_t(double(src.w) / dw * 65536.0);
    const int64_t sy = int64_t(double(src.h) / dh * 65536.0);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            out.PixelSetNC(x, y, nearest ? NearPixel(src, sx, sy, x, y)
                                         : CoverPixel(src, sx, sy, x, y));
}

// ---------------------------------------------------------------- thumbnails

// The painted rectangle at pyramid level n, each field truncated. An area below
// one level pixel keeps one pixel, so that the thumbnail still shows it.
NRECT ThumbRect(const NRECT& r, int n)
{
    const double m = std::ldexp(1.0, -n);
    return NRECT(int(r.x * m), int(r.y * m), std::max(int(r.width * m), 1),
                 std::max(int(r.height * m), 1));
}

template <class TImg, class TThumb>
void DrawFrom(const TImg& img, TThumb& thumb, const NRECT* painted, int level)
{
    if (img.ColoredRect().IsNull()) {
        thumb.Fill(typename TThumb::PixelType{});
        return;
    }
    NSource<TImg> src{&img, 0, 0, img.Width(), img.Height()};
    if (painted) {
        const NRECT r = ThumbRect(*painted, level);
        src = NSource<TImg>{&img, r.x, r.y, r.width, r.height};
    }
    StretchInto(src, thumb);
}

// (w, h): the size that was fitted into the box; the level is the smallest that is
// at most twice the thumbnail each way.
template <class TImg, class TLevel, class TThumb>
void DrawThumb(const TImg& img, const CLayerMipmap<TImg, TLevel>& mipmap, TThumb* thumb, double w,
               double h, const NRECT* painted)
{
    if (!thumb) return;
    const int level = CMipmapStatic<CLayerMipmap<TImg, TLevel>::LEVELS>::FitLevel(
        w, h, thumb->Width(), thumb->Height());
    if (level == 0) {
        DrawFrom(img, *thumb, painted, 0);
    } else if (const TLevel* image = mipmap.Level(level)) {
        DrawFrom(*image, *thumb, painted, level);
    }
}

// A canvas coordinate minus an offset, kept inside int.
int LayerCoord(int canvas, int ofs)
{
    return int(std::clamp<int64_t>(int64_t(canvas) - ofs, INT_MIN, INT_MAX));
}

} // namespace

CVazavLayer::NThumbSetting CVazavLayer::ThumbSetting()
{
    NThumbSetting s;
    s.boxSide = g_thumbBoxSide.load(std::memory_order_relaxed);
    s.paintedArea = g_thumbPaintedArea.load(std::memory_order_relaxed);
    return s;
}

void CVazavLayer::SetThumbSetting(const NThumbSetting& setting)
{
    g_thumbBoxSide.store(std::clamp(setting.boxSide, NThumbSetting::BOX_SIDE_MIN,
                                    NThumbSetting::BOX_SIDE_MAX),
                         std::memory_order_relaxed);
    g_thumbPaintedArea.store(setting.paintedArea, std::memory_order_relaxed);
}

void CVazavLayer::UpdateThumb() { UpdateThumb(&m_thumb64, &m_thumb32, &m_thumb16, &m_thumb8); }

void CVazavLayer::UpdateThumb(CImage64* t64, CImage32* t32, CImage16* t16, CImage8* t8)
{
    const NThumbSetting setting = ThumbSetting();
    const int side = setting.boxSide;
    // Adjustment layers show no picture and keep a 1 x 1 thumbnail.
    NRECT size(1, 1);
    double w = Width(), h = Height();
    NRECT painted;
    bool usePainted = false;
    if (TypeBitmap() && setting.paintedArea) {
        painted = ColoredRectLayer();
        usePainted = !painted.IsNull();
        if (usePainted) w = painted.width, h = painted.height;
    }
    if (!IsAdjust()) size = FitRect(side, side, int(w), int(h));
    // A layer far thinner than the box still gets one pixel across.
    const int tw = std::max(size.width, 1), th = std::max(size.height, 1);
    if (t64) t64->Resize(tw, th);
    if (t32) t32->Resize(tw, th);
    if (t16) t16->Resize(tw, th);
    if (t8) t8->Resize(tw, th);

    const NRECT* area = usePainted ? &painted : nullptr;
    switch (Type()) {
    case Layer64Bpp: DrawThumb(m_img64, m_mipmap64, t64, w, h, area); break;
    case Layer32Bpp:
    case LayerVector:
    case LayerText:
    case LayerPen: DrawThumb(m_img32, m_mipmap32, t32, w, h, area); break;
    case Layer16Bpp: DrawThumb(m_img16, m_mipmap16, t16, w, h, area); break;
    case Layer8Bpp: DrawThumb(m_img8, m_mipmap8, t8, w, h, area); break;
    case Layer1Bpp: DrawThumb(m_img1, m_mipmap1, t8, w, h, area); break;
    default: break;
    }
}

void CVazavLayer::ClearThumb()
{
    m_thumb64.Fill(TBpp64{});
    m_thumb32.Fill(TBpp32{});
    m_thumb16.Fill(TBpp16{0});
    m_thumb8.Fill(TBpp8{0});
}

// A 16-bit density layer is sampled as the 8-bit kind, from the high byte.
bool CVazavLayer::Spoit(int x, int y, TBpp32& out, int radius, bool transparent) const
{
    out.argb = transparent ? 0u : 0xFFFFFFFFu;
    bool found = transparent;
    const int lx = LayerCoord(x, OfsX()), ly = LayerCoord(y, OfsY());
    const int r = std::max(radius, 0);
    auto density = [&out, &found](unsigned v) {
        out.r = out.g = out.b = uint8_t(255 - v);
        found = true;
    };
    switch (Type()) {
    case Layer1Bpp:
        if (m_img1.PixelGetAverage(lx, ly, r).v) out.argb = 0xFF000000u;
        found = true;
        break;
    case Layer8Bpp: density(m_img8.PixelGetAverage(lx, ly, r).v); break;
    case Layer16Bpp: density(unsigned(m_img16.PixelGetAverage(lx, ly, r).v) >> 8); break;
    case Layer32Bpp: {
        const TBpp32 c = m_img32.PixelGetAverage(lx, ly, r);
        if (c.argb != 0) out = c, found = true;
        break;
    }
    case Layer64Bpp: {
        const TBpp64 c = m_img64.PixelGetAverage(lx, ly, r);
        if (c.argb != 0) out = Bpp32(c), found = true;
        break;
    }
    default: break;
    }
    if (!transparent) out.a = 255;
    return found;
}

CImageTile<CImage32>* CVazavLayer::Img32View(int level)
{
    CImageTile<CImage32>& image = UseEffect() ? m_effect.Result() : m_img32;
    CLayerMipmap32& mipmap = UseEffect() ? m_effect.ResultMipmap() : m_mipmap32;
    return level == 0 ? &image : mipmap.Level(level);
}

CImageTile<CImage64>* CVazavLayer::Img64View(int level)
{
    return level == 0 ? &m_img64 : m_mipmap64.Level(level);
}

} // namespace zelk
