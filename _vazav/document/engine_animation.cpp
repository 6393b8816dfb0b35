/*
 * Works out which layers form which animation frame and renders a frame's neighbours into 8-bit
 * onion images. The frame mapping is recomputed from the engine's layer stack on each call; only
 * the current frame number is stored, and it stays as it was until SetActiveFromLayer runs again.
 * UpdateOnion leads through Update to either Rasterize and OnionFromImage or to Clear, and both
 * ways end in Rebind, so a pyramid is rebuilt whenever its image changes here.
 */
#include "_vazav/document/engine_animation.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {

CVazavEngineAnimation::CVazavEngineAnimation(CVazavEngine* engine) : m_engine(engine)
{
    Rebind(m_prev, m_prevMM);
    Rebind(m_next, m_nextMM);
}

void CVazavEngineAnimation::SetFps(int v)
{
    m_fps = v <= 0 ? 1 : v > FPS_MAX ? FPS_MAX : v;
}

// ================================================================ frames

int CVazavEngineAnimation::FrameIndex(int layer) const
{
    if (layer < 0 || layer >= m_engine->LayerNum()) return -1;
    int frame = 0;
    // The layer itself is not counted, so a folder and its contents get the same number. With
    // roots at 2 and 3 and layers 0 and 1 inside folder 2, layers 0 to 2 give frame 0 and layer 3
    // gives frame 1.
    for (int i = 0; i < layer; ++i)
        if (const CVazavLayer* l = m_engine->LayerAt(i); l && l->NoParent()) ++frame;
    return frame;
}

// Inverse of FrameIndex for root layers: with roots at 2 and 3, frame 1 gives index 3 and frame 2
// gives -1.
int CVazavEngineAnimation::LayerIndex(int frame) const
{
    if (frame < 0) return -1;
    int seen = 0;
    for (int i = 0; i < m_engine->LayerNum(); ++i) {
        const CVazavLayer* l = m_engine->LayerAt(i);
        if (!l || !l->NoParent()) continue;
        if (seen == frame) return i;
        ++seen;
    }
    return -1;
}

bool CVazavEngineAnimation::LayerVisible(int layer) const
{
    const int frame = FrameIndex(layer);
    if (frame == -1) return m_currentFrame == -1;
    if (frame == 0 && m_baseLayer) return true;
    return frame == m_currentFrame;
}

bool CVazavEngineAnimation::RasterPrev(int layer) const
{
    return !m_baseLayer || FrameIndex(layer) != 1;
}

bool CVazavEngineAnimation::RasterNext(int layer) const
{
    return !m_baseLayer || FrameIndex(layer) != 0;
}

std::vector<int> CVazavEngineAnimation::GetFrameLayerIndex() const
{
    std::vector<int> frames;
    int last = -1;
    // Repeats are dropped only against the last root kept, so 2, 2, 2, 3 becomes 2, 3. This needs
    // the layers of one frame to lie together.
    for (int root : m_engine->RootLayerIndices()) {
        // A layer whose chain breaks belongs to no frame.
        if (root == -1 || root == last) continue;
        frames.push_back(root);
        last = root;
    }
    return frames;
}

std::vector<int> CVazavEngineAnimation::GetFrameLayerIndex_Raster(int* base) const
{
    std::vector<int> frames = GetFrameLayerIndex();
    int first = 0;
    // A lone frame stays in the list even when it is the base, so there is still something to
    // export.
    if (m_baseLayer && frames.size() >= 2) {
        first = frames.front();
        frames.erase(frames.begin());
    }
    if (base) *base = first;
    return frames;
}

int CVazavEngineAnimation::ActiveRoot() const
{
    // The -1 matches no entry of the frame list, so NextIndex and PrevIndex then return -1 too.
    return m_engine->ActiveLayer() ? m_engine->RootLayerIndex(m_engine->ActiveIndex()) : -1;
}

int CVazavEngineAnimation::NextIndex() const
{
    const std::vector<int> frames = GetFrameLayerIndex();
    if (frames.size() < 2) return -1;
    const int root = ActiveRoot();
    // Stops one short of the end so that frames[k + 1] exists; the last frame does not wrap round
    // to the first.
    for (size_t k = 0; k + 1 < frames.size(); ++k)
        if (frames[k] == root) return frames[k + 1];
    return -1;
}

int CVazavEngineAnimation::PrevIndex() const
{
    const std::vector<int> frames = GetFrameLayerIndex();
    if (frames.size() < 2) return -1;
    const int root = ActiveRoot();
    for (size_t k = 1; k < frames.size(); ++k)
        if (frames[k] == root) return frames[k - 1];
    return -1;
}

// ================================================================ onion images

void CVazavEngineAnimation::UpdateOnion(int layer)
{
    const int n = FrameIndex(layer);
    Update(n - 1, m_prev, m_prevMM);
    Update(n + 1, m_next, m_nextMM);
}

void CVazavEngineAnimation::Update(int frame, CImageTile<CImage8>& image, CMipmapTile8& pyramid)
{
    // A frame past the top makes LayerIndex return -1, and this relies on LayerAt giving null for
    // it.
    CVazavLayer* layer = frame >= 0 && m_engine ? m_engine->LayerAt(LayerIndex(frame)) : nullptr;
    if (layer)
        Rasterize(layer, image, pyramid);
    else
        Clear(image, pyramid);
}

void CVazavEngineAnimation::Rasterize(CVazavLayer* layer, CImageTile<CImage8>& image, CMipmapTile8& pyramid)
{
    // A hidden frame leaves the rendering 0 x 0, so its onion image is empty.
    CImageTile<CImage32> rendered;
    if (layer && layer->Visible() && m_engine) m_engine->Raster()->RasterizeFolder(&rendered, layer);
    OnionFromImage(rendered, image, pyramid);
}

void CVazavEngineAnimation::Rebind(CImageTile<CImage8>& image, CMipmapTile8& pyramid)
{
    pyramid.SetSource(&image);
    pyramid.Resize();
    pyramid.Update();
}

void CVazavEngineAnimation::Clear(CImageTile<CImage8>& image, CMipmapTile8& pyramid)
{
    image.Clear();
    Rebind(image, pyramid);
}

void CVazavEngineAnimation::OnionFromImage(CImageTile<CImage32>& frame, CImageTile<CImage8>& image,
                                           CMipmapTile8& pyramid) const
{
    // Emptied even at the same size, so the blit lays the frame over nothing.
    image.Resize(frame.Width(), frame.Height());
    CBltInfo<TBpp8> info;
    // Opaque white records 0 with Normal but 255 with CopyA.
    info.type = m_onionByOpacity ? TBltType::CopyA : TBltType::Normal;
    BltRect(&info, image, 0, 0, frame, 0, 0, frame.Width(), frame.Height());
    // Collapsing has to follow the blit, which writes the pixels, and comes before the pyramid is
    // built from the tiles.
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, true);
    Rebind(image, pyramid);
}

} // namespace zelk
