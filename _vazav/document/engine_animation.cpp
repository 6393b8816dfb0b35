#include "_vazav/document/engine_animation.h"

#include "_vazav/document/document_engine.h"

namespace zelk {

int CVazavEngineAnimation::FrameIndex(int layer) const
{
    if (layer < 0 || layer >= m_engine->LayerNum()) return -1;
    int frame = 0;
    for (int i = 0; i < layer; ++i)
        if (const CVazavLayer* l = m_engine->LayerAt(i); l && l->NoParent()) ++frame;
    return frame;
}

void CVazavEngineAnimation::UpdateOnion(int layer)
{
    // The onion images are drawn by the animation's renderer, which is not part of
    // the document yet.
    (void)layer;
}

std::vector<int> CVazavEngineAnimation::GetFrameLayerIndex() const
{
    std::vector<int> frames;
    int last = -1;
    for (int root : m_engine->RootLayerIndices()) {
        // A layer whose chain breaks belongs to no frame.
        if (root == -1 || root == last) continue;
        frames.push_back(root);
        last = root;
    }
    return frames;
}

int CVazavEngineAnimation::ActiveRoot() const
{
    return m_engine->ActiveLayer() ? m_engine->RootLayerIndex(m_engine->ActiveIndex()) : -1;
}

int CVazavEngineAnimation::NextIndex() const
{
    const std::vector<int> frames = GetFrameLayerIndex();
    if (frames.size() < 2) return -1;
    const int root = ActiveRoot();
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

} // namespace zelk
