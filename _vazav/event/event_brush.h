// The brush stroke handler of one canvas: turns the points of one pen or mouse
// stroke into pixels on the current layer, its mask or the selection, holds them to
// the snap guide, and on release records one undo step.
//
// It owns no pixels: it drives the control's brush stroke and stroke engine, writes
// into the document engine's current target, reports changed rectangles to the
// layer, the engine and the view, and pushes the step into the edit context's undo
// history. Calls for one canvas come from one thread at a time (the GUI thread or
// the canvas's brush thread); nothing is locked here.
//
// Targets: the selection while the settings' selection editing switch is on; the
// layer mask while the layer edits its mask; otherwise the layer's image of its
// depth. A 16-bit layer takes the stroke like a mask, through the engine's 16-bit
// path. Points arrive in canvas coordinates and are drawn in the target's (the
// layer or mask offset subtracted).
#pragma once

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/stroke_point.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CBrushInfo;
class CBrushStroke;
class CVazavBrush;
class CVazavControl;
class CVazavEngine;
class CVazavEvent;
class CVazavLayer;
class CVazavSystem;

// Keep-edge and density bookkeeping at the start and end of a brush stroke (also
// used by the brush fill).
void ClearDensityInBrush_Begin(CVazavEngine* engine, const CBrushInfo* brush);
void ClearDensityInBrush_Close(CVazavEngine* engine, const CBrushInfo* brush);

class CVazavEventBrush {
public:
    // Client pixels the first movement must cover before a redrawing guide chooses
    // its line.
    static constexpr double SNAP_DISTANCE = 15.0;
    // Client pixels that map to speed 1.0.
    static constexpr double SPEED_SCALE = 30.0;

    enum TTarget : int { TargetLayer = 0, TargetSelect = 1, TargetMask = 2 };

    explicit CVazavEventBrush(CVazavEvent* owner);
    CVazavEventBrush(const CVazavEventBrush&) = delete;
    CVazavEventBrush& operator=(const CVazavEventBrush&) = delete;

    // One input point (canvas coordinates). Without force nothing happens unless a
    // button is down; update false only collects the point.
    int32_t Draw(CStrokePoint point, bool force, bool update);
    // Smooths and draws points in target coordinates.
    void DrawPoints(std::vector<CStrokePoint>& points, bool update);
    // Ends the stroke at the release point and records its step; always 0. A stroke
    // always ends here, also when its layer was hidden or locked meanwhile or the
    // tool changed: what was drawn keeps its step. A step memory could not hold is
    // left out and the shortage noted; a std::bad_alloc elsewhere on the way still
    // ends the stroke, with what it drew, before it is thrown on.
    int32_t Close(CStrokePoint point);
    // Ends the stroke where its input stopped, without the closing flush.
    void Finish();
    // Abandons the stroke and restores its target (layer, mask or selection).
    void CancelDrag();
    // Forgets the stroke without drawing, restoring or recording; what it drew is
    // shown first (a std::bad_alloc there is thrown on with the stroke forgotten).
    void EndBrushing();

    // ---- admission ----
    bool CanBeginBrush() const;
    bool ValidKeyState() const;
    bool BrushTypeOK() const;
    // 0 drawable; 1 hidden, 2 locked, 3 still being processed, 4 brush type refused.
    int DrawableType() const;
    bool Drawable() const { return DrawableType() == 0; }
    bool DoSnap() const;
    bool DelayUpdate() const { return m_delayUpdate; }
    // While held, each point joins the stroke without a drawing pass of its own; the
    // next pass draws all the points that joined meanwhile, the dabs a pass per point
    // would draw. The brush input thread holds the passes of moves that have more
    // moves queued behind them.
    void SetPassHeld(bool on) { m_passHeld = on; }
    bool PassHeld() const { return m_passHeld; }
    // The pass for the points that joined while held or while passes were throttled;
    // nothing when every point is drawn. A frame calls it, so the throttle of slow
    // passes never keeps points undrawn past the next frame.
    void FlushPass();
    void SetForceBrushFade(bool on) { m_forceFade = on; }

    // ---- stroke set-up ----
    void SetBrushFeeling(CBrushStroke* stroke) const;
    void SetVazavBrush(CVazavBrush& engine, bool eraser) const;
    void SetVazavBrushUpdateInfo(CVazavBrushUpdateInfo& info, const CBrushInfo* brush, const CVazavControl* control,
                                 const CVazavBrush* engine) const;

    // ---- targets ----
    TTarget Target(const CVazavSystem* system, const CVazavLayer* layer) const;
    void DrawBuffer(const CVazavSystem* system, const CVazavLayer* layer, bool& toLayer, bool& toSelect,
                    bool& toMask) const;
    // Canvas to target coordinates and back.
    void ApplyOffset(const CVazavSystem* system, const CVazavLayer* layer, CStrokePoint& point) const;
    void RevertOffset(const CVazavSystem* system, const CVazavLayer* layer, CStrokePoint& point) const;

    // ---- parts of Close ----
    void CloseStroke(CStrokePoint point);
    void ForgetStroke() noexcept;
    void CloseMany(CVazavLayer* layer, const NRECT& rect);
    void CloseManyLiquify(CVazavLayer* layer, const NRECT& rect);
    void SyncCopy(CVazavLayer* layer, const NRECT& rect);

    // ---- snapping to the guide (stroke_snap.cpp) ----
    // Moves a point (target coordinates) onto the guide line chosen for the stroke.
    void Snap(CStrokePoint& point);
    // Chooses the line from the first movement, snaps the whole stroke, redraws it.
    void SnapRedraw();
    // One canvas position; the output starts as the input.
    void SnapXY(double x, double y, double& ox, double& oy) const;
    void SnapGrid(double x, double y, double& ox, double& oy) const;
    void SnapPara(double x, double y, double& ox, double& oy) const;
    void Snap3D(double x, double y, double& ox, double& oy) const;
    // Every point of the stroke in place (target coordinates).
    void SnapXY(CBrushStroke* stroke) const;
    void SnapGrid(CBrushStroke* stroke) const;
    void SnapPara(CBrushStroke* stroke) const;
    void Snap3D(CBrushStroke* stroke) const;
    // The 3D guide's object, and its vanishing point or direction for the drag
    // ending at last (target coordinates); the choice stays clear when none fits.
    void Choose3DLine(const CStrokePoint& last);
    // angle + pi when (dx, dy) points along the angle.
    static void ParaSnapAdjust(double dx, double dy, double& angle);
    // The curve guide's subdivision point nearest the pointer, -1 for none.
    int NearestSnapCurveSubdiv() const;

    // ---- state ----
    bool StrokeActive() const { return m_strokeActive; }
    void SetStrokeActive(bool on) { m_strokeActive = on; }
    bool SnapRedrawn() const { return m_snapRedrawn; }
    double DragX() const { return m_dragX; }
    double DragY() const { return m_dragY; }
    void SetDrag(double x, double y)
    {
        m_dragX = x;
        m_dragY = y;
    }
    int DrawnCount() const { return m_drawn; }
    const CVazavBrushUpdateInfo& UpdateInfo() const { return m_info; }
    const std::vector<CStrokePoint>& Produced() const { return m_produced; }

private:
    // One drawing pass over the stroke from the first undrawn point.
    void DrawPass();
    // A drawing pass unless the brush thread throttles it; t0 is when the points'
    // work began, so a slow pass counts it.
    void ThrottledPass(uint64_t t0);
    // A drawing pass timed from t0, marking passes slow when it took too long.
    void TimedPass(uint64_t t0);
    // The view marks the canvas rectangle dirty and redraws it without its overlay.
    void ShowPart(const NRECT& canvasRect) const;
    // The step of what the stroke drew into rect (target coordinates); false when
    // the target took none.
    void PushStep(TTarget target, CVazavLayer* layer, const NRECT& rect, const std::string& name);
    // A script brush's "last" at the stroke's final point, shown as a drawing pass
    // shows its dabs; what it drew joins the brush engine's stroke rectangle.
    void RunScriptEnd(TTarget target, CVazavLayer* layer);
    // The layer image of the current layer's depth restored from the working copy in
    // rect, the whole stroke drawn again; rect becomes what it drew.
    bool RedrawLayer(CVazavLayer* layer, NRECT& rect, bool draw);

    CVazavEvent* m_owner;
    bool m_forceFade = true;
    bool m_snapRedrawn = false;
    double m_dragX = 0.0, m_dragY = 0.0;
    CVazavBrushUpdateInfo m_info;
    // Read by the GUI thread's busy test while the brush thread draws.
    std::atomic<bool> m_strokeActive{false};
    int m_drawn = 0;
    // The cells a step of the stroke drew, kept between steps: clearing what a step
    // marked costs less than a new table for every pointer event.
    CDirtyRect m_passDirty;
    uint64_t m_lastDraw = 0;
    bool m_delayUpdate = false;
    bool m_passHeld = false;
    CStrokePoint m_prev;
    std::vector<CStrokePoint> m_produced;
};

} // namespace zelk
