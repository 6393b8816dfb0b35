// The whole-layer refresh that every edit of a layer's pixels ends with.
#include "_vazav/layer/layer.h"

namespace zelk {

namespace {

// Level by level from the image, then the tiles that came out uniform stored flat.
template <class TMipmap>
void RebuildPyramid(TMipmap& mipmap)
{
    mipmap.Update();
    mipmap.Optimize();
}

} // namespace

void CVazavLayer::OnUpdate(bool thumbs)
{
    switch (Type()) {
    case Layer64Bpp: RebuildPyramid(m_mipmap64); break;
    case Layer32Bpp:
    case LayerText:
    case LayerPen: RebuildPyramid(m_mipmap32); break;
    case Layer16Bpp: RebuildPyramid(m_mipmap16); break;
    case Layer8Bpp: RebuildPyramid(m_mipmap8); break;
    case Layer1Bpp: RebuildPyramid(m_mipmap1); break;
    // A vector layer's objects are rendered by the vector layer's own code.
    default: break;
    }
    UpdateEffect(nullptr);
    UpdateHalftone();
    UpdateBoundRect();
    if (thumbs) UpdateThumb();
}

} // namespace zelk
