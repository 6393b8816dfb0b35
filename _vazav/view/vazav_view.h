// The engine-side model of one canvas window: its geometry and the mapping
// between window (client) pixels and canvas (image) pixels.
//
// Image space: canvas pixels as doubles, (0, 0) at the canvas's top-left
// corner, no half-pixel offset. Client space: window pixels as doubles, (0, 0)
// at the window's top-left corner. Every tool and overlay converts through
// ClientToImage / ImageToClient.
//
// The view owns its geometry record and its navigation handlers. The tile cache,
// compositor, staging and display images and the redraw pipeline join it later;
// until then a redraw request is counted (RedrawCount) and the display split is
// whatever the last SetDisplaySplit stored.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <memory>

class QScrollBar;

namespace zelk {

class CVazavEngine;
class CVazavViewEvent;
class CVazavViewInfo;

class CVazavView {
public:
    // The kinds of redraw the navigation asks for.
    enum TRedraw : int {
        RedrawFull = 0,        // the whole view at full quality
        RedrawInteractive = 1, // while dragged or drag-zoomed: overlays and smoothing trimmed
        RedrawRotating = 2,    // while a rotation gesture or key repeat goes on
        REDRAW_KINDS = 3,
    };

    explicit CVazavView(CVazavEngine* core);
    ~CVazavView();
    CVazavView(const CVazavView&) = delete;
    CVazavView& operator=(const CVazavView&) = delete;

    CVazavEngine* Core() const { return m_core; }
    void SetCore(CVazavEngine* core) { m_core = core; }
    CVazavViewInfo* Info() const { return m_info.get(); }
    CVazavViewEvent* Event() const { return m_event.get(); }

    // ---- sizes ----

    // The window area, at least 1 x 1.
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    // The document's canvas; 1 x 1 without a document.
    int CanvasWidth() const;
    int CanvasHeight() const;
    // Stores the client size (each side at least 1) and sizes the overlay image to
    // it. Does not redraw.
    void ResizeView(int w, int h);

    // ---- coordinates ----

    void ClientToImage(double x, double y, double& ix, double& iy) const;
    void ImageToClient(double ix, double iy, double& x, double& y) const;
    // The image point under the window centre.
    void GetViewCenter(double* ix, double* iy) const;
    // Puts an image point at the window centre, exactly, at any turn and mirror.
    void SetViewCenter(double ix, double iy);
    // Puts the canvas centre at the window centre.
    void SetViewCenter();
    // Puts image point (ix, iy) under client point (x, y).
    void SetViewAt(double ix, double iy, int x, int y);
    // The canvas pixels the window shows (a bound when turned), clipped to the canvas.
    NRECT ShownCanvasRect() const;
    // Where an image point lies in a tile of canvas rectangle r drawn at scale s.
    void ImageToCanvasMipmap(double ix, double iy, double s, const NRECT& r, double& px, double& py) const;
    // A client rectangle that surely holds the canvas rectangle as last drawn.
    void ImageToViewRect(int x, int y, int w, int h, NRECT& out) const;

    // ---- display split of the last redraw ----

    double CZ() const { return m_cz; }
    double MZ() const { return m_mz; }
    void SetDisplaySplit(double cz, double mz)
    {
        m_cz = cz;
        m_mz = mz;
    }

    // ---- scroll bars (the window's, not owned) ----

    // Until both are bound the operations below do nothing.
    void SetScrollBar(QScrollBar* horizontal, QScrollBar* vertical);
    // Ranges and page steps from the turned canvas and the zoom, then CorrectScrollBar.
    void InitScrollBar();
    // Both bars moved to match the view offset, without emitting their signals.
    void CorrectScrollBar();
    // The view offset taken from the bars' positions.
    void EffectScrollBar();
    // The ranges follow the zoom commands; a resize alone leaves them.
    void ResizeScrollBar() {}

    // ---- redraw ----

    // Every navigation change ends here. Counted per kind; the redraw pipeline
    // renders from here once it exists.
    void Redraw(TRedraw kind);
    int RedrawCount(TRedraw kind) const { return kind >= 0 && kind < REDRAW_KINDS ? m_redraws[kind] : 0; }

    // The client-sized overlay image, transparent except for what is drawn over the canvas.
    CImage32* ViewAux() { return &m_aux; }
    // The whole overlay image redrawn: for now cleared, as the overlays that draw
    // into it are not built yet.
    void UpdateAux();
    // Merges canvas and overlay into the display image; counted for now.
    void MergeView() { ++m_merges; }
    int MergeCount() const { return m_merges; }
    // A move or transform of lifted content is being shown; the floating
    // transform will answer once the view holds one.
    bool TransformInProgress() const { return false; }

private:
    CVazavEngine* m_core;
    std::unique_ptr<CVazavViewInfo> m_info;
    std::unique_ptr<CVazavViewEvent> m_event;
    double m_cz = 1.0;
    double m_mz = 1.0;
    int m_clientWidth = 1;
    int m_clientHeight = 1;
    QScrollBar* m_scrollH = nullptr;
    QScrollBar* m_scrollV = nullptr;
    CImage32 m_aux;
    int m_redraws[REDRAW_KINDS] = {};
    int m_merges = 0;
};

} // namespace zelk
