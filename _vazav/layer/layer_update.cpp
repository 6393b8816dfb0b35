// The painted rectangles of a layer, the rectangle update every edit of its pixels
// ends with, and the cheaper refresh a brush stroke asks for while it draws.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_propagation.h"
#include "zelk/core/mipmap_tile_path.h"

namespace zelk {

using layer_detail::WithPyramid;

namespace {

// The pyramid under r rebuilt on every level. The 16-bit and the 1-bit pyramids
// take the calling thread; the others spread each level over the thread pool.
void RebuildRect(CLayerMipmap16& mipmap, const NRECT& r)
{
    mipmap.Update(r.x, r.y, r.width, r.height, CLayerMipmap16::LEVELS);
}
void RebuildRect(CLayerMipmap1& mipmap, const NRECT& r)
{
    mipmap.Update(r.x, r.y, r.width, r.height, CLayerMipmap1::LEVELS);
}
template <class TMipmap>
void RebuildRect(TMipmap& mipmap, const NRECT& r)
{
    CMipmapBoost::UpdateMT(&mipmap, &r);
}

// Levels first .. last under r; the per-pixel pyramids always start at level 1.
void RebuildLevels(CLayerMipmap16& mipmap, const NRECT& r, int, int last)
{
    mipmap.Update(r.x, r.y, r.width, r.height, last);
}
void RebuildLevels(CLayerMipmap1& mipmap, const NRECT& r, int, int last)
{
    mipmap.Update(r.x, r.y, r.width, r.height, last);
}
template <class TMipmap>
void RebuildLevels(TMipmap& mipmap, const NRECT& r, int first, int last)
{
    CMipmapBoost::UpdateLevelsMT(&mipmap, r, first, last);
}
// A stroke reports every pixel it changed: of the tiles under r only the level
// pixels above r are reduced again.
void RebuildLevels(CLayerMipmap32& mipmap, const NRECT& r, int first, int last)
{
    CMipmapBoost::UpdateLevelsExactMT(&mipmap, r, first, last);
}
void RebuildLevels(CLayerMipmap32& mipmap, const std::vector<NRECT>& rects, int first, int last)
{
    CMipmapBoost::UpdateLevelsExactMT(&mipmap, rects, first, last);
}
template <class TMipmap>
void RebuildLevels(TMipmap& mipmap, const std::vector<NRECT>& rects, int first, int last)
{
    for (const NRECT& r : rects) RebuildLevels(mipmap, r, first, last);
}

} // namespace

NRECT CVazavLayer::ColoredRectLayer() const
{
    switch (Type()) {
    case Layer1Bpp: return m_img1.ColoredRect();
    case Layer8Bpp: return m_img8.ColoredRect();
    case Layer16Bpp: return m_img16.ColoredRect();
    case Layer64Bpp: return m_img64.ColoredRect();
    case Layer32Bpp:
    case LayerPen: return m_img32.ColoredRect();
    case LayerText: return m_text.Rect(m_img32);
    default: return NRECT(0, 0, Width(), Height());
    }
}

NRECT CVazavLayer::ColoredRectCanvas() const
{
    NRECT r = ColoredRectLayer();
    if (TypeBitmap()) r.Move(OfsX(), OfsY());
    return r;
}

void CVazavLayer::UpdateColoredRectDetail()
{
    switch (Type()) {
    case Layer1Bpp: m_detailRect = m_img1.ColoredRectDetail(); break;
    case Layer8Bpp: m_detailRect = m_img8.ColoredRectDetail(); break;
    case Layer16Bpp: m_detailRect = m_img16.ColoredRectDetail(); break;
    case Layer64Bpp: m_detailRect = m_img64.ColoredRectDetail(); break;
    case Layer32Bpp:
    case LayerPen: m_detailRect = m_img32.ColoredRectDetail(); break;
    case LayerText: m_detailRect = m_text.Rect(m_img32); break;
    default: m_detailRect.SetNull(); break;
    }
}

NRECT CVazavLayer::ColoredRectDetail()
{
    UpdateColoredRectDetail();
    return m_detailRect;
}

// A pen layer keeps its strokes' pixels in the 32-bit image like a colour layer,
// so it answers from there as its painted rectangle does.
bool CVazavLayer::IsTileColored(const NRECT& r) const
{
    switch (Type()) {
    case Layer1Bpp: return m_img1.IsTileColored(r);
    case Layer8Bpp: return m_img8.IsTileColored(r);
    case Layer16Bpp: return m_img16.IsTileColored(r);
    case Layer32Bpp:
    case LayerPen: return m_img32.IsTileColored(r);
    case Layer64Bpp: return m_img64.IsTileColored(r);
    default: return false;
    }
}

// A text layer is rebuilt over r as well: its pyramid would otherwise fall behind
// an edit of its rendered pixels.
void CVazavLayer::OnUpdate(int x, int y, int w, int h, bool thumbs)
{
    const NRECT r(x, y, w, h);
    WithPyramid(*this, [&r](auto& mipmap) {
        RebuildRect(mipmap, r);
        mipmap.Optimize(&r);
    });
    if (IsVector()) UpdateVectorBuffer();
    UpdateEffect(&r);
    if (Is8Bpp() && HalftoneType() != HalftoneNone) {
        DrawHalftone(r);
        m_mipmap1.Update(x, y, w, h, CLayerMipmap1::LEVELS);
    }
    UpdateBoundRect();
    if (thumbs) UpdateThumb();
}

void CVazavLayer::OnUpdate(const NRECT* r, bool thumbs)
{
    if (r) OnUpdate(r->x, r->y, r->width, r->height, thumbs);
}

// Level optimisation, screen tone, bounds and thumbnails wait for the stroke's end.
void CVazavLayer::OnUpdateBrush(int x, int y, int w, int h)
{
    const NRECT r(x, y, w, h);
    WithPyramid(*this, [&r](auto& mipmap) { RebuildRect(mipmap, r); });
    UpdateEffect(&r);
}

void CVazavLayer::OnUpdateBrushLevels(const NRECT& r, int first, int last)
{
    WithPyramid(*this, [&](auto& mipmap) { RebuildLevels(mipmap, r, first, last); });
    if (first <= 1) UpdateEffect(&r);
}

void CVazavLayer::OnUpdateBrushLevels(const std::vector<NRECT>& rects, int first, int last)
{
    WithPyramid(*this, [&](auto& mipmap) { RebuildLevels(mipmap, rects, first, last); });
    if (first <= 1)
        for (const NRECT& r : rects) UpdateEffect(&r);
}

void CVazavLayer::OnUpdateBrush(const NRECT* r)
{
    if (r) OnUpdateBrush(r->x, r->y, r->width, r->height);
}

void CVazavLayer::OnUpdateBrushClose() { UpdateThumb(); }

} // namespace zelk
