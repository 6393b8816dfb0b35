// The engine-side model of one canvas window: its geometry and the mapping
// between window (client) pixels and canvas (image) pixels.
//
// Image space: canvas pixels as doubles, (0, 0) at the canvas's top-left
// corner, no half-pixel offset. Client space: window pixels as doubles, (0, 0)
// at the window's top-left corner. Every tool and overlay converts through
// ClientToImage / ImageToClient.
//
// The view owns its geometry record, its navigation handlers, the tile cache and
// compositor, and the images of the redraw pipeline:
//   document -> cached 128-pixel tiles at the zoom's mip level -> the staging image,
//   unrotated, at scale max(cz, 1) * (mip scale) -> turned, zoomed by mz and
//   mirrored onto the canvas image -> overlay image blended over it into the
//   display image -> the changed client rectangles queued on the dirty list.
// Edits mark canvas rectangles dirty (AddDirty); a redraw re-renders only missing
// or dirty tiles and carries only what changed onward. The redraw of a pointer move
// (UpdateViewFast) draws only the marked rectangles while the last whole-window
// picture still holds: same geometry, desk colour and overlays, and nothing drawn
// into the overlay image from outside since. Every redraw request is also counted
// per kind (RedrawCount).
#pragma once

#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/layer/overlay_buttons.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/image_view_dirty.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QScrollBar;

namespace zelk {

class CVazavEngine;
class CVazavLayer;
class CVazavSystem;
class CVazavViewAux;
class CVazavViewEvent;
class CVazavViewDraw;
class CVazavViewFilter;
class CVazavViewFloating;
class CBrushInfo;
class CVazavViewGPU;
class CVazavViewInfo;

// What one redraw does; built on the stack by the caller.
struct CUpdateViewState {
    // Dragged, drag-zoomed or rotated: staging marks and most overlays skipped,
    // smoothing only at right angles.
    bool interactive = false;
    // The rotation preview: no smoothing.
    bool rotating = false;
    // Smoothing of the rotate-zoom blit allowed at all.
    bool smooth = true;
    bool snapGuides = true;
    bool penLine = false;
    int penHover = -1;
    // Redraw the overlay image at all.
    bool overlay = true;
    // Queue the merged rectangle for painting.
    bool push = true;
};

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
    // The floating content follows the view's document.
    void SetCore(CVazavEngine* core);
    CVazavViewInfo* Info() const { return m_info.get(); }
    CVazavViewEvent* Event() const { return m_event.get(); }

    // ---- sizes ----

    // The window area, at least 1 x 1.
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    // The window's centre, where the canvas centre (moved by the offset) is shown. The
    // display can only place whole pixels, so an odd side's half is taken down, as the
    // display does; a half pixel here would map the pointer to the pixel beside it.
    double ClientCentreX() const { return double(m_clientWidth / 2); }
    double ClientCentreY() const { return double(m_clientHeight / 2); }
    // The document's canvas; 1 x 1 without a document.
    int CanvasWidth() const;
    int CanvasHeight() const;
    // The canvas centre the view turns and zooms about, in whole pixels for the same
    // reason as the window's: so that at a whole zoom every pixel lands on whole pixels.
    double CanvasCentreX() const { return double(CanvasWidth() / 2); }
    double CanvasCentreY() const { return double(CanvasHeight() / 2); }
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

    // Every navigation change ends here: counted per kind, then a full redraw
    // (interactive for a drag, interactive and rotating for a turn).
    void Redraw(TRedraw kind);
    int RedrawCount(TRedraw kind) const { return kind >= 0 && kind < REDRAW_KINDS ? m_redraws[kind] : 0; }

    // The client-sized overlay image, transparent except for what is drawn over the canvas.
    // Whoever asks for it may draw into it, so the next pointer-move redraw is whole.
    CImage32* ViewAux()
    {
        m_auxHolds = false;
        m_auxInk = NRECT(0, 0, m_aux.Width(), m_aux.Height());
        return &m_aux;
    }
    // The whole overlay image redrawn (default state): cleared, then the document's
    // comic page template and guide lines.
    void UpdateAux();
    void UpdateAux(CUpdateViewState& state);
    // Only client rectangle r (null: the whole client area).
    void UpdateAux(const NRECT* r, CUpdateViewState& state);
    // Merges canvas and overlay into the display image over the whole client area
    // (default state) or client rectangle r; counted.
    void MergeView();
    void MergeView(const NRECT* r, CUpdateViewState& state);
    int MergeCount() const { return m_merges; }
    // A move or transform of lifted content is being shown.
    bool TransformInProgress() const;
    // The brush settings of the control, for the script-base overlay (not owned).
    void SetCurrentBrush(const CBrushInfo* brush) { m_currentBrush = brush; }
    const CBrushInfo* CurrentBrush() const { return m_currentBrush; }
    // The floating transform and the live filter preview, inactive until a tool or
    // a filter dialog fills them.
    CVazavViewFloating* Floating() const { return m_floating.get(); }
    CVazavViewFilter* Filter() const { return m_filter.get(); }
    // The grids, guides and page template drawn over the canvas.
    CVazavViewAux* Aux() const { return m_auxDraw.get(); }
    // The clickable icons over the canvas, offered every press before the tools.
    CVazavViewOverlayButtonList& OverlayButtons() { return m_overlayButtons; }

    // ---- the symmetry guide ----
    // Every view draws its symmetry guide (and maps the pen layer's paths) from one
    // setting, g_symm, which the main window copies from the brush's or the shape
    // fill's symmetry when the tool or that setting changes; a tool without symmetry
    // leaves the last one. A redraw may run on a canvas's brush thread while the GUI
    // thread writes it, so it is read and written whole under its own lock.
    static CVazavBrushSymmetry DisplaySymmetry();
    static void SetDisplaySymmetry(const CVazavBrushSymmetry& symm);

    // ---- pipeline ----

    // The colour around the canvas without a settings record.
    static constexpr uint32_t DESK_COLOR = 0xff707070u;
    // The colour around the canvas: the settings' desk colour.
    TBpp32 DeskColor() const;

    CVazavViewDraw* Draw() const { return m_draw.get(); }
    CVazavViewGPU* GPU() const { return m_gpu.get(); }
    // The image the window paints, and the copy every merge keeps of it.
    CImageView* View() const { return m_display.get(); }
    CImageView* ViewCache() const { return m_viewCache.get(); }
    // Whether the view cache is kept: the settings record's switch (on without one) and a
    // cache of the window's size.
    bool ViewCacheKept() const;
    const CImage32* Staging() const { return &m_staging; }
    const CImage32* CanvasImage() const { return &m_canvas; }
    // Where canvas point (0, 0) lies in the staging image after the last redraw.
    int StagingX() const { return m_stageX; }
    int StagingY() const { return m_stageY; }
    // The staging point the window's centre shows.
    double StagingCentreX() const { return m_staging.Width() / 2 - m_stageRestX; }
    double StagingCentreY() const { return m_staging.Height() / 2 - m_stageRestY; }
    // Display rectangles waiting to be painted. The window holds DirtyLock while it
    // reads and clears them; the view holds it while it pushes. Standard locks, so
    // the thread checker sees both sides of the brush thread's hand-over.
    CImageViewDirty* Dirty() { return &m_dirty; }
    std::mutex* DirtyLock() { return &m_dirtyLock; }
    // Held while the display image is written; a repaint copies it under the same lock.
    std::mutex* DisplayLock() { return &m_displayLock; }
    // Bytes of the display, view-cache, overlay, canvas and staging images.
    int64_t SizeView() const;

    // Full redraw (default state, or the given one).
    void UpdateView();
    void UpdateView(CUpdateViewState& state);
    // Redraw of a canvas rectangle; an all-zero rectangle (or null) is the whole
    // canvas, which also repaints the desk around it.
    void UpdateViewPart(int x, int y, int w, int h, CUpdateViewState& state);
    void UpdateViewPart(const NRECT* r, CUpdateViewState& state);
    void UpdateViewPart(const NRECT* r);
    // Everything marked dirty and every tile dropped, then a full redraw.
    void UpdateViewDirty();
    // The redraw of a pointer move: only the canvas rectangles marked dirty since the
    // last redraw are drawn again, their tiles rendered as one job, when the picture of
    // the last whole-window redraw (default state) still holds; nothing when none was
    // marked. Otherwise, and after AddDirty(), a whole-window redraw. What is drawn
    // into the display image from outside the view is not looked for.
    void UpdateViewFast();
    // The rotation preview: interactive and rotating.
    void UpdateViewRoting();
    // UpdateViewDirty with nearest-neighbour sampling of the floating content: the
    // live preview of a transform drag. The chosen filter is restored afterwards.
    void UpdateViewTransforming();
    // No snap guides and nothing queued: the caller draws and queues next.
    void UpdateViewBeforeCurveOp();
    // Queue the whole display image, or the whole of the given one, for painting.
    void DisplayView();
    void PushDisplay(CImageView* image);
    // The display image copied into the view cache.
    void UpdateViewCache();

    // Canvas rectangles changed: marked in the document's merged image and in the
    // tile cache at the current mip scale. No redraw.
    void AddDirty(int x, int y, int w, int h);
    void AddDirty(const NRECT* r);
    // Everything: the merged image as a whole, every tile dropped.
    void AddDirty();
    // Only the merged image: the stroke's own redraws brought the tiles up to date.
    void AddDirtyAfterStroke(int x, int y, int w, int h);

    // ---- frame pacing ----
    // What a brush stroke draws costs its layer's pyramid update and a redraw of its
    // rectangle. Per event (pacing off) both run at once; with pacing on they wait
    // for FlushBrushDrawn, which the canvas's once-per-frame entry calls, so the events
    // of one frame share one pyramid update and one redraw of their united tiles. The
    // pixels of the layer are written per event either way.
    // Turning pacing off shows what is waiting first.
    void SetFramePaced(bool on);
    bool FramePaced() const { return m_framePaced; }
    // Rectangle r (layer pixels) of layer was drawn by the brush: its pyramid (of every
    // layer the stroke reaches when engineWide), the layer's screen tone when halftone,
    // and the view under it are brought up to date now or, paced, at the next flush.
    void ShowBrushDrawn(CVazavLayer* layer, const NRECT& r, bool engineWide, bool halftone);
    // The frame: everything ShowBrushDrawn kept is shown now, its pyramid brought up
    // to date down to the level the view shows (the levels above wait, under the
    // stroke's rectangles, for FlushBrushDrawn); false when nothing waited.
    bool ShowBrushFrame();
    // The frame, and the pyramid levels above the one shown brought up to date; the
    // stroke's end calls it before its step reads the layer.
    bool FlushBrushDrawn();

    // The raw input points of the brush stroke in progress (canvas coordinates), and
    // the control's stroke as it was when the last brush stroke closed.
    CBrushStroke& InputStroke() { return m_inputStroke; }
    const CBrushStroke& InputStroke() const { return m_inputStroke; }
    CBrushStroke& LastStroke() { return m_lastStroke; }
    const CBrushStroke& LastStroke() const { return m_lastStroke; }

    // Whether the rotate-zoom blit smooths for factor mz, angle rot (radians), under the
    // settings record's never-smooth and always-smooth switches (both off without one).
    static bool IsAA(double mz, double rot, const CUpdateViewState& state, const CVazavSystem* system);

private:
    // The parts the constructor adds beside geometry and events.
    void InitPipeline();
    // The display, view-cache and canvas images and the tile cache to the client size.
    void ResizePipeline();
    // What a whole-window picture is drawn from, besides the document and the overlays.
    struct NShownGeometry {
        double zoom = 0.0, rot = 0.0, viewX = 0.0, viewY = 0.0, mirrorX = 1.0, mirrorY = 1.0;
        int clientWidth = 0, clientHeight = 0, canvasWidth = 0, canvasHeight = 0;
        uint32_t desk = 0;
        bool Same(const NShownGeometry& o) const;
    };
    // The zoom's split into mip level, staging scale and final blit factor.
    struct NStageSplit {
        NMipInfo mip;
        double mz = 1.0;
        double cp = 1.0; // the staging image's scale over the mip scale, at least 1
    };
    NShownGeometry Geometry() const;
    NStageSplit Split();

    // The whole window: desk, every tile, the staging marks, the blit, overlay and merge.
    void RedrawWindow(CUpdateViewState& state);
    // Canvas rectangle r (clipped to the canvas) drawn again. With shownGrid (the
    // staging marks of the picture that still holds) only the pixels that depend on r
    // change: the marks cut exactly to what was staged again, the overlay image kept;
    // false, nothing drawn, when the marks cannot be cut so. Without it the marks are
    // listed for the staged area and the overlay drawn again inside the rectangle.
    bool RedrawRect(const NRECT& r, CUpdateViewState& state, const COverlayList* shownGrid);
    // Whether the last whole-window picture still holds for state; grid receives the
    // staging marks as that redraw listed them.
    bool ShownHolds(const CUpdateViewState& state, COverlayList& grid);
    // The part of staged (staging pixels) that canvas rectangle r can change.
    NRECT StagedPart(const NRECT& r, const NStageSplit& split, const NRECT& staged) const;
    // The marks the grid and the brush guides put on the staging rectangle staged.
    void StagingMarks(COverlayList& out, const NRECT& staged, const NStageSplit& split);
    // The overlay commands of the client rectangle area.
    void AuxCommands(COverlayList& out, const NRECT& area, CUpdateViewState& state);

    // The marks drawn onto the staging image.
    void ExecuteStagingMarks(const COverlayList& marks);
    void ResizeStaging(double mz);
    // The listed tiles and their staging rectangles for canvas rectangle r.
    void PrepareMipmapGPU(const NRECT& r, double s, double cp, double mz);
    // Missing or dirty tiles of the list rendered: as one job when asked or for 16 or
    // more (only their dirty parts, in parallel), else one by one. With stage, the job
    // also copies each tile it renders into its staging rectangle, as CopyTiles would
    // at scale 1 (the rectangles of distinct tiles do not overlap then).
    void RasterMipmapGPU(int level, double s, bool job, bool stage = false);
    // The staging image's tile places as they are now; when they moved since the
    // last copy, nothing counts as copied there any more.
    void CheckStageKey(double s, double cp);
    // The listed tiles into the staging image; the union of what was written, and
    // each tile's written rectangle into written when given.
    NRECT CopyTiles(const NRECT& r, int level, double s, double cp, std::vector<NRECT>* written = nullptr);
    void PushDirty(CImageView* image, const NRECT* r);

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
    int m_stageX = 0;
    int m_stageY = 0;
    // The part of the staging origin below a whole pixel, which the blit's centre takes.
    double m_stageRestX = 0.0;
    double m_stageRestY = 0.0;
    std::unique_ptr<CVazavViewFloating> m_floating;
    const CBrushInfo* m_currentBrush = nullptr;
    std::unique_ptr<CVazavViewFilter> m_filter;
    std::unique_ptr<CVazavViewAux> m_auxDraw;
    CVazavViewOverlayButtonList m_overlayButtons;
    std::unique_ptr<CVazavViewDraw> m_draw;
    std::unique_ptr<CVazavViewGPU> m_gpu;
    std::unique_ptr<CImageView> m_display;
    std::unique_ptr<CImageView> m_viewCache;
    CImage32 m_staging;
    // Where the tiles of the last copy went into the staging image.
    struct NStageKey {
        int x = 0, y = 0, width = -1, height = -1;
        double scale = 0.0, cp = 0.0;
        bool Same(const NStageKey& o) const
        {
            return x == o.x && y == o.y && width == o.width && height == o.height && scale == o.scale &&
                   cp == o.cp;
        }
    };
    NStageKey m_stageKey;
    CImage32 m_canvas;
    CImageViewDirty m_dirty;
    std::mutex m_dirtyLock;
    std::mutex m_displayLock;
    static CVazavBrushSymmetry g_symm;
    static std::mutex g_symmLock;
    CBrushStroke m_inputStroke;
    CBrushStroke m_lastStroke;

    // The last whole-window redraw, while its picture (display, canvas and staging
    // images) is all that was drawn since, apart from rectangles drawn again exactly.
    bool m_shownHolds = false;
    NShownGeometry m_shown;
    NRECT m_shownStaged;
    COverlayList m_shownGrid;
    // The overlay image is m_auxList as a whole-window redraw drew it.
    bool m_auxHolds = false;
    // Where the overlay image may hold ink: outside it every pixel is clear, and
    // merging it over the canvas leaves the canvas as it is.
    NRECT m_auxInk;
    COverlayList m_auxList;
    // Canvas rectangles marked dirty since the last redraw; all of it after AddDirty().
    std::vector<NRECT> m_pending;
    bool m_pendingAll = false;
    // Brush rectangles waiting for the next frame, in layer pixels of one layer; and
    // where the pyramid of upperLayer is stale above level upperLevel.
    struct NBrushDrawn {
        CVazavLayer* layer = nullptr;
        bool engineWide = false;
        bool halftone = false;
        CDirtyRect area;
        // The same rectangles on a finer grid, for the levels of a layer whose
        // pyramid reduces only the pixels it is given.
        CDirtyRect fine;
        CVazavLayer* upperLayer = nullptr;
        int upperLevel = 0;
        NRECT upper;
    };
    // The pyramid's every level (with pyramid) and the view's marks of a brush
    // rectangle, and its redraw when asked.
    void RefreshBrushDrawn(CVazavLayer* layer, const NRECT& r, bool engineWide, bool halftone, bool redraw,
                           bool pyramid = true);
    // Levels 1 .. levels of the layer's pyramid under rects, the levels above noted for later.
    void UpdateBrushLevels(CVazavLayer* layer, const std::vector<NRECT>& rects, int levels);
    void RedrawBrushDrawn(const NRECT& onCanvas);
    // The canvas rectangles of a frame drawn again as one redraw of each would draw
    // them, in fewer passes; false, nothing drawn, when they must be drawn one by one.
    bool RedrawBrushParts(const std::vector<NRECT>& parts);
    void CompleteBrushLevels();
    // With allLevels, the pyramid's levels above the one shown too.
    bool ShowBrushFrame(bool allLevels);
    bool m_framePaced = false;
    NBrushDrawn m_brushDrawn;
};

} // namespace zelk
