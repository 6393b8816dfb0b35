// The view's compositor: renders the canvas tiles the tile cache asks for.
//
// For now a tile is the document's own composite (the engine compositor, band by
// band) at canvas resolution, reduced by a box average at the coarser mip levels;
// what lies beyond the canvas is the desk colour. The display-only parts (the
// selection tint, the floating transform, the filter preview, the checkerboard of
// a transparent background, the layers' own mipmaps) are not drawn yet.
//
// GetMipmapTile may run on several pool workers at once: it reads the document and
// writes nothing but its output image and a per-call buffer.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>

namespace zelk {

class CVazavView;

class CVazavViewDraw {
public:
    // The colour around the canvas.
    static constexpr uint32_t DESK_COLOR = 0xff707070u;

    explicit CVazavViewDraw(CVazavView* view) : m_view(view) {}
    CVazavViewDraw(const CVazavViewDraw&) = delete;
    CVazavViewDraw& operator=(const CVazavViewDraw&) = delete;

    // Composes canvas rectangle rect at the level (scale 1 / 2^level) into out, whose
    // pixel (0, 0) is rect's corner and which is rect's size times scale; output
    // pixels beyond the canvas get the desk colour. worker is 0 ... 15 on the pool,
    // -1 on the calling thread.
    void GetMipmapTile(CImage32* out, const NRECT& rect, int level, double scale, int worker);
    // The desk colour on every output pixel of out (rect drawn at scale) that lies
    // beyond the canvas, all of them for a rectangle wholly outside it.
    void FillCanvasOuter(CImage32* out, const NRECT& rect, double scale) const;

    // The shared state the renders read, brought up to date on the redrawing thread
    // before tiles are rendered (the workers only read it): the enclosing
    // pass-through folders of every layer.
    void Prepare();

    // Tiles rendered since construction (whole or in part), and Prepare calls.
    int RenderCount() const { return m_renders.load(std::memory_order_relaxed); }
    int PrepareCount() const { return m_prepares; }

private:
    CVazavView* m_view;
    std::atomic<int> m_renders{0};
    int m_prepares = 0;
};

} // namespace zelk
