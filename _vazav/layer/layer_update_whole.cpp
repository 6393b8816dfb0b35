// The whole-layer refresh that every edit of a layer's pixels ends with, the
// refresh after a clear, and the rendering of a vector layer's objects.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_propagation.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/mipmap_tile_path.h"

#include <cmath>

namespace zelk {

using layer_detail::WithPyramid;

namespace {

// Every level rebuilt. The 16-bit pyramid takes the calling thread, the 1-bit one
// its own full rebuild from the bits; the others spread each level over the pool.
void RebuildWhole(CLayerMipmap16& mipmap) { mipmap.Update(); }
void RebuildWhole(CLayerMipmap1& mipmap) { CMipmapBoost::Update(&mipmap); }
template <class TMipmap>
void RebuildWhole(TMipmap& mipmap)
{
    CMipmapBoost::UpdateMT(&mipmap);
}

} // namespace

void CVazavLayer::OnUpdate(bool thumbs)
{
    if (IsText()) {
        // A text layer is rebuilt rarely and whole; it stays on the calling thread.
        m_mipmap32.Update();
        m_mipmap32.Optimize();
    } else {
        WithPyramid(*this, [](auto& mipmap) {
            RebuildWhole(mipmap);
            mipmap.Optimize();
        });
    }
    if (IsVector()) UpdateVectorBuffer();
    UpdateEffect(nullptr);
    UpdateHalftone();
    UpdateBoundRect();
    if (thumbs) UpdateThumb();
}

// The bound rectangle stays: a cleared layer paints nothing beyond it.
void CVazavLayer::OnUpdateClear()
{
    if (OpMask()) {
        m_mask->Mipmap().Clear();
        m_mask->Thumb().Fill(TBpp16{0});
        return;
    }
    WithPyramid(*this, [](auto& mipmap) { mipmap.Clear(); });
    if (UseEffect()) m_effect.Clear();
    ClearThumb();
    UpdateHalftone();
}

void CVazavLayer::UpdateVectorBuffer()
{
    if (!IsVector()) return;
    const int cursor = BeginWaitCursor();
    m_img32.Clear();
    const int dx = MovingX_Int(), dy = MovingY_Int();
    m_vector.RenderObjects(Width(), Height(), &m_img32, AA(), dx, dy);
    CMipmapBoost::UpdateMT(&m_mipmap32);
    EndWaitCursor(cursor);
}

} // namespace zelk
