// The painted rectangles of a layer and the cheap refresh a brush stroke asks
// for while it draws.
#include "_vazav/layer/layer.h"

namespace zelk {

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

void CVazavLayer::OnUpdateBrush(const NRECT* r)
{
    if (!r) return;
    const int levels = CLayerMipmap32::LEVELS;
    switch (Type()) {
    case Layer64Bpp: m_mipmap64.Update(r->x, r->y, r->width, r->height, levels); break;
    case Layer32Bpp:
    case LayerPen: m_mipmap32.Update(r->x, r->y, r->width, r->height, levels); break;
    case Layer16Bpp: m_mipmap16.Update(r->x, r->y, r->width, r->height, levels); break;
    case Layer8Bpp: m_mipmap8.Update(r->x, r->y, r->width, r->height, levels); break;
    case Layer1Bpp: m_mipmap1.Update(r->x, r->y, r->width, r->height, levels); break;
    default: break;
    }
    UpdateEffect(r);
}

} // namespace zelk
