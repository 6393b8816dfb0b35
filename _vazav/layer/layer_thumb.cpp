// The layer's small read-outs: the thumbnails of the layer list, the colour the
// eyedropper samples and the pyramid level images the display draws.
//
// A thumbnail is resampled by area coverage from the pyramid level nearest above its
// size, in painted-area mode from the painted part of that level; a 1-bit source
// gives 0 .. 255 coverage.
#include "_vazav/layer/layer.h"

#include "zelk/blend/stretch.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace zelk {

namespace {

std::atomic<int> g_thumbBoxSide{CVazavLayer::NThumbSetting{}.boxSide};
std::atomic<bool> g_thumbPaintedArea{CVazavLayer::NThumbSetting{}.paintedArea};

// ---------------------------------------------------------------- resampling

// The whole source scaled onto the whole thumbnail by area coverage, a 1-bit source
// as 0 .. 255 coverage; a source that cannot be mapped leaves a zero thumbnail.
template <class TSrc, class TThumb>
void StretchInto(const TSrc& src, TThumb& out)
{
    const int w = out.Width(), h = out.Height();
    bool ok;
    if constexpr (std::is_same<typename TSrc::PixelType, TBpp1>::value)
        ok = Stretch1to8(&out, &src, 0, 0, w, h, STRETCH_COVER, nullptr);
    else
        ok = Stretch(&out, &src, 0, 0, w, h, STRETCH_COVER, nullptr);
    if (!ok) out.Fill(typename TThumb::PixelType{});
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
    if (!painted) {
        StretchInto(img, thumb);
        return;
    }
    // The painted part of the level as an image of its own; outside the level, 0.
    const NRECT r = ThumbRect(*painted, level);
    typename TImg::ImageType part(r.width, r.height);
    if (part.Width() != r.width || part.Height() != r.height) {
        thumb.Fill(typename TThumb::PixelType{});
        return;
    }
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            part.PixelSet(x, y, SourcePixel(img, int(int64_t(r.x) + x), int(int64_t(r.y) + y)));
    StretchInto(part, thumb);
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
