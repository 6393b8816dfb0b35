#include "_vazav/layer/layer_overlay.h"

namespace zelk {

CVazavLayerOverlay::CVazavLayerOverlay()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

bool CVazavLayerOverlay::Exists() const { return m_list.count() > 0; }

bool CVazavLayerOverlay::Resize(int w, int h)
{
    const bool ok = m_image.Resize(w, h);
    return m_mipmap.ResizeLevels() && ok;
}

void CVazavLayerOverlay::Update()
{
    m_image.Clear();
    // Drawing the materials comes with the materials' code; with none placed the
    // overlay is empty, which is what is left here.
    m_mipmap.Clear();
}

bool CVazavLayerOverlay::Copy(const CVazavLayerOverlay& other)
{
    if (&other == this) return true;
    // Re-adding the materials comes with the materials' code.
    m_list.clear();
    const bool ok = Resize(other.m_image.Width(), other.m_image.Height());
    Update();
    return ok;
}

} // namespace zelk
