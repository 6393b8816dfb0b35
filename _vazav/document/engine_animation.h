// The animation settings of a document, the mapping between layers and frames, and
// the two onion-skin images the canvas view draws tinted over the canvas.
//
// The frames are the root layers (parent id -1), numbered from the bottom of the
// stack; since a folder's contents lie directly below it, the frame holding the
// layer at index i is the number of root layers below i. Frame 0 may serve as a base
// frame, shown under every other frame and left out of the onion skin and the
// exported frame list.
//
// The onion images are 8-bit: how dark the neighbouring frame is, or with onion by
// opacity where it has paint. They are rebuilt only when the active layer changes.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavLayer;

class CVazavEngineAnimation {
public:
    static constexpr int FPS_DEFAULT = 24;
    static constexpr int FPS_MAX = 120;

    explicit CVazavEngineAnimation(CVazavEngine* engine);
    CVazavEngineAnimation(const CVazavEngineAnimation&) = delete;
    CVazavEngineAnimation& operator=(const CVazavEngineAnimation&) = delete;

    CVazavEngine* Engine() const { return m_engine; }

    // ---- settings; everything else matters only while enabled ----

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    // The view draws the onion skin.
    bool ShowNextPrev() const { return m_showNextPrev; }
    void SetShowNextPrev(bool on) { m_showNextPrev = on; }
    // Frame 0 is the base frame.
    bool BaseLayer() const { return m_baseLayer; }
    void SetBaseLayer(bool on) { m_baseLayer = on; }
    // Onion images from the frame's coverage instead of its darkness.
    bool OnionByOpacity() const { return m_onionByOpacity; }
    void SetOnionByOpacity(bool on) { m_onionByOpacity = on; }
    int Fps() const { return m_fps; }
    // v brought into 1 .. FPS_MAX.
    void SetFps(int v);

    // ---- frames ----

    // The frame of the active layer; -1 when the active index lies outside the stack.
    int CurrentFrame() const { return m_currentFrame; }
    // The number of root layers below layer; -1 outside the stack.
    int FrameIndex(int layer) const;
    // The index of the root layer that is frame number frame; -1 when there is none.
    int LayerIndex(int frame) const;
    void SetActiveFromLayer(int layer) { m_currentFrame = FrameIndex(layer); }
    // Whether layer belongs to a frame shown now: the current frame, or the base
    // frame. A layer outside the stack is shown exactly when no frame is current.
    bool LayerVisible(int layer) const;
    // Whether the view may draw the previous / next onion while layer is active:
    // not when that neighbour, respectively the active frame, is the base frame.
    bool RasterPrev(int layer) const;
    bool RasterNext(int layer) const;

    // The index of every root layer, ascending: frame 0 first.
    std::vector<int> GetFrameLayerIndex() const;
    // The frames to export: with a base frame and at least two frames, the list
    // without its first entry, which goes to *base; else the whole list and *base 0.
    std::vector<int> GetFrameLayerIndex_Raster(int* base) const;
    // The root layer of the frame after, respectively before, the active one; -1 at
    // the last, respectively first, frame and with fewer than two frames.
    int NextIndex() const;
    int PrevIndex() const;

    // ---- onion images ----

    CImageTile<CImage8>& Prev() { return m_prev; }
    CImageTile<CImage8>& Next() { return m_next; }
    CMipmapTile8& PrevMM() { return m_prevMM; }
    CMipmapTile8& NextMM() { return m_nextMM; }

    // Rebuilds the onion images of the frames around layer's frame: the previous
    // frame's into Prev, the next frame's into Next.
    void UpdateOnion(int layer);
    // The onion image of frame number frame, or Clear when there is no such frame.
    // Renders through the compositor.
    void Update(int frame, CImageTile<CImage8>& image, CMipmapTile8& pyramid);
    // The onion image of one frame: a visible layer is rendered alone, with its
    // contents when it is a folder, by the compositor's folder rendering into a
    // canvas-sized image, which OnionFromImage turns into the onion image; a hidden
    // one leaves a 0 x 0 image.
    void Rasterize(CVazavLayer* layer, CImageTile<CImage8>& image, CMipmapTile8& pyramid);
    // image becomes frame's size and records frame's darkness (255 minus luminance,
    // weighted by alpha) or, with onion by opacity, its alpha; uniform tiles are
    // collapsed and the pyramid is bound, sized and rebuilt. frame is only read, but
    // the blit reads through its line buffer 0.
    void OnionFromImage(CImageTile<CImage32>& frame, CImageTile<CImage8>& image,
                        CMipmapTile8& pyramid) const;
    // Every tile of image released to its empty value, its size kept; the pyramid
    // rebuilt over it.
    static void Clear(CImageTile<CImage8>& image, CMipmapTile8& pyramid);

private:
    // The root layer of the active layer, as the stepping compares it.
    int ActiveRoot() const;
    // The pyramid bound to image, its levels sized from it and rebuilt.
    static void Rebind(CImageTile<CImage8>& image, CMipmapTile8& pyramid);

    CVazavEngine* m_engine;
    bool m_enabled = false;
    bool m_showNextPrev = true;
    int m_fps = FPS_DEFAULT;
    int m_currentFrame = 0;
    bool m_baseLayer = false;
    bool m_onionByOpacity = false;
    // Images before pyramids, so that the pyramids go first on destruction.
    CImageTile<CImage8> m_prev;
    CImageTile<CImage8> m_next;
    CMipmapTile8 m_prevMM;
    CMipmapTile8 m_nextMM;
};

} // namespace zelk
