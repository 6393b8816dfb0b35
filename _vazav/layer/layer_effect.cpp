#include "_vazav/layer/layer_effect.h"

#include <algorithm>

namespace zelk {

CVazavLayerEffect::CVazavLayerEffect()
{
    m_resultMipmap.Bind(&m_result);
    m_resultMipmap.ResizeLevels();
}

void CVazavLayerEffect::SetWcPixel(int px) { m_prop.wcPixel = std::clamp(px, WC_PIXEL_MIN, WC_PIXEL_MAX); }

void CVazavLayerEffect::SetWcAlpha(int alpha) { m_prop.wcAlpha = std::clamp(alpha, 0, 255); }

void CVazavLayerEffect::CopyProp(const CVazavLayerEffect* src)
{
    if (src) m_prop = src->m_prop;
}

bool CVazavLayerEffect::Resize(int w, int h)
{
    bool ok = m_edge.Resize(w, h);
    ok = m_scratch.Resize(w, h) && ok;
    ok = m_result.Resize(w, h) && ok;
    return m_resultMipmap.ResizeLevels() && ok;
}

void CVazavLayerEffect::Clear()
{
    m_edge.Clear();
    m_scratch.Clear();
    m_result.Clear();
    m_resultMipmap.Clear();
}

// The edge computation comes with the watercolour-edge code; until then the result
// stays as it is.
void CVazavLayerEffect::Update(CImageTile<CImage32>&, const NRECT*) {}
void CVazavLayerEffect::Update(CImageTile<CImage8>&, const NRECT*, TBpp32) {}
void CVazavLayerEffect::Update(CImageTile<CImage1>&, const NRECT*, TBpp32) {}

} // namespace zelk
