// The animation settings of a document and the mapping between layers and frames.
// The frames are the root layers (parent id -1), numbered from the bottom of the
// stack; since a folder's contents lie directly below it, the frame holding the
// layer at index i is the number of root layers below i. The onion-skin images
// are built by the animation's rendering code.
#pragma once

#include <vector>

namespace zelk {

class CVazavEngine;

class CVazavEngineAnimation {
public:
    explicit CVazavEngineAnimation(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineAnimation(const CVazavEngineAnimation&) = delete;
    CVazavEngineAnimation& operator=(const CVazavEngineAnimation&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    // The frame of the active layer; -1 when no layer is active.
    int CurrentFrame() const { return m_currentFrame; }

    // The number of root layers below layer; -1 outside the stack.
    int FrameIndex(int layer) const;
    void SetActiveFromLayer(int layer) { m_currentFrame = FrameIndex(layer); }
    // Rebuilds the onion images of the frames around layer's frame.
    void UpdateOnion(int layer);
    // The index of every root layer, ascending: frame 0 first.
    std::vector<int> GetFrameLayerIndex() const;
    // The root layer of the frame after, respectively before, the active one; -1 at
    // the last, respectively first, frame and with fewer than two frames.
    int NextIndex() const;
    int PrevIndex() const;

private:
    // The root layer of the active layer, as the stepping compares it.
    int ActiveRoot() const;

    CVazavEngine* m_engine;
    bool m_enabled = false;
    int m_currentFrame = 0;
};

} // namespace zelk
