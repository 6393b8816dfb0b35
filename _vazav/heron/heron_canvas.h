// The engine side of one canvas window: it holds a reference on a document of its
// manager, owns the document's view and edit context, and is where every pointer
// event of the window enters the engine. One pointer becomes press, move and
// release on the edit context; two become a pinch that pans, zooms and turns the
// view when one of them lifts. Wheel, key, timer, undo and layer input from the
// window are forwarded from here, and the window repaints through it.
//
// Positions are client pixels (doubles), pressure 0 to 1, times milliseconds of
// the canvas clock (NTick unless a test drives it).
//
// Threads: the pointer entries are driven by one thread at a time, the GUI thread
// or the canvas's brush input thread (HeronCanvasThread). While that thread holds
// events its busy flag is up, and every GUI-only entry here (keys, wheel, timer,
// ants, undo, filter mode, floating edits, received layers, resizes and redraws,
// autosave steps) refuses with 0 / false. QtRepaint copies the view image under the
// view's display lock, which the drawing thread holds only while it writes it.
//
// The front end reads the document through Engine() and changes it only through
// RunEdit (menu commands) and the document road (heron_document.h), which refuse
// while the brush thread or a stroke holds the canvas. Core() is for the engine's
// own tests and benchmarks.
#pragma once

#include "_vazav/layer/layer_type.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintEvent;
class QWidget;

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
class CVazavEvent;
class CVazavView;
class HeronData;
class HeronManager;

// How a guarded entry of a canvas ended.
enum class THeronGuard : int {
    // The step ran.
    Done = 0,
    // The step did not run: the canvas was busy.
    Refused = 1,
};

class HeronCanvas {
public:
    enum TouchType : int {
        TouchFinger = 0,
        TouchStylus = 1,
        TouchStylusSecondary = 2,
        TouchMouse = 3,
        TouchMouseMiddle = 4,
        TouchMouseSecondary = 5,
    };
    static bool IsFinger(TouchType kind) { return kind == TouchFinger; }
    static bool IsStylus(TouchType kind) { return kind == TouchStylus || kind == TouchStylusSecondary; }
    static bool IsMouse(TouchType kind) { return kind >= TouchMouse && kind <= TouchMouseSecondary; }

    struct TouchEvent {
        double x = 0, y = 0, pressure = 0;
        double firstX = 0, firstY = 0, firstPressure = 0;
        int64_t time = 0;
        int id = -1;
        TouchType kind = TouchMouse;
    };

    // Milliseconds after a finger or stylus release during which mouse presses drop.
    static constexpr uint64_t MOUSE_BLOCK_MS = 500;
    // Wheel units of one step.
    static constexpr int WHEEL_STEP = 120;
    // Degrees within which a committed pinch rotation snaps to 0.
    static constexpr double SNAP_DEGREES = 3.0;
    // Repaint areas of a stroke at or above this many pixels go in one rectangle.
    static constexpr int64_t REPAINT_WHOLE_AREA = 0x40000;

    // A new document on manager; null document when no slot is free.
    explicit HeronCanvas(HeronManager* manager);
    // Shares an open document.
    HeronCanvas(HeronManager* manager, HeronData* data);
    ~HeronCanvas();
    HeronCanvas(const HeronCanvas&) = delete;
    HeronCanvas& operator=(const HeronCanvas&) = delete;

    HeronManager* Manager() const { return m_manager; }
    HeronData* Data() const { return m_data; }
    CVazavEngine* Core() const;
    // The document for reading; only for a canvas that has one (Data() not null).
    const CVazavEngine& Engine() const;
    CVazavView* View() const { return m_view.get(); }
    CVazavEvent* Event() const { return m_event.get(); }
    int CanvasID() const { return m_canvasId; }

    void Initialize(int width, int height, TLayerType type, int dpi);
    void Initialize(int width, int height, int dpi) { Initialize(width, height, Layer32Bpp, dpi); }
    void SetCore(CVazavEngine* core);
    // The document's engine becomes core (ownership passes): the undo history is
    // cleared, the view fitted to it and redrawn. False, core untouched and still
    // the caller's, when other canvases show the document too or a floating
    // transform is under way.
    bool ReplaceDocument(CVazavEngine* core);

    // The clock the pointer rules read; NTick by default.
    void SetClock(std::function<uint64_t()> clock) { m_clock = std::move(clock); }
    uint64_t Now() const { return m_clock(); }
    // The brush input thread's busy flag; set by HeronCanvasThread.
    std::atomic<bool>& ThreadBusy() { return m_threadBusy; }
    bool GuiRefused() const { return m_threadBusy.load(std::memory_order_acquire); }
    // Whether the brush thread's last event left a stroke in progress; what the
    // GUI thread asks instead of the handler while the thread works.
    std::atomic<bool>& ThreadBrushing() { return m_threadBrushing; }

    // ---- pointer input: update flags, 0 when nothing changed ----
    int32_t OnTouchPress(double x, double y, double pressure, int id, TouchType kind);
    int32_t OnTouchMove(double x, double y, double pressure, int id, TouchType kind);
    // A release lets go of the canvas also when memory runs out on its way: the
    // stroke it closes ends with what it drew, the pointer is up, and the
    // std::bad_alloc is thrown on for the caller to tell.
    int32_t OnTouchRelease(double x, double y, double pressure, int id, TouchType kind);
    int32_t OnStylus(double x, double y, double pressure, int id, TouchType kind, bool* released);
    int GetButtonType(int id) const;

    int GetTouchCount() const { return int(m_touches.size()); }
    bool SingleTouching() const { return m_touches.size() == 1; }
    bool MultiTouching() const { return m_touches.size() > 1; }
    bool FingerTouching() const { return TouchExistsKind(TouchFinger); }
    bool PenTouching() const { return TouchExistsKind(TouchStylus); }
    bool PenHovering() const { return m_penHovering; }
    bool TouchExists(int id) const { return TouchIndex(id) >= 0; }
    bool TouchExistsKind(TouchType kind) const;
    int TouchIndex(int id) const;
    const TouchEvent* FindTouch(int id) const;
    const TouchEvent* FindMouse() const;
    TouchEvent GetTouch(int index) const { return m_touches.at(size_t(index)); }
    int LastTouchId() const { return m_touches.empty() ? -1 : m_touches.back().id; }
    void TouchRemove(int id);
    int MouseDownCount() const { return m_mouseDownCount; }
    int BrushCancelCount() const { return m_brushCancelCount; }
    int IgnoreMouseCount() const { return m_ignoreMouseCount; }
    // Set at a second press, cleared when the last pointer lifts.
    bool MultiPointer() const;

    // ---- pinch ----
    bool PinchActive() const { return m_pinchActive; }
    void GetPinchCenterFirst(double* x, double* y) const;
    void GetPinchCenterCurrent(double* x, double* y) const;
    void GetPinchOffset(double* x, double* y) const;
    void GetPinchZoomRot(double* zoom, double* rot) const;
    void GetMtApply(double& zoom, double& rot, double& imageX, double& imageY, double& clientX, double& clientY);
    void MtApply(double zoom, double rot, double imageX, double imageY, double clientX, double clientY);
    // Into 0 .. 2 pi, then to 0 within 3 degrees of it when the settings snap.
    void SnapRot(double& rot) const;
    void InitMtPos();
    void ImageToClient(double ix, double iy, double* x, double* y);
    void ClientToImage(double x, double y, double* ix, double* iy);

    void OnPointerDown() { ++m_pointerCount; }
    void OnPointerLeave() { --m_pointerCount; }
    int GetPointerCount() const { return m_pointerCount; }

    // ---- other input (refused while the brush thread works) ----
    int32_t OnMouseWheel(int delta);
    int32_t OnMouseWheel(double x, double y, int delta);
    int32_t OnMouseWheelCenter(int delta);
    int32_t OnKeyDown(unsigned long code);
    int32_t OnKeyUp(unsigned long code);
    int32_t OnDoubleClick();
    int32_t OnLongHoldCheck();
    int32_t OnTimer(bool& longHold, bool& redrawn);
    int32_t OnUndo() { return OnUndo(nullptr); }
    int32_t OnRedo() { return OnRedo(nullptr); }
    int32_t OnUndo(int* kind);
    int32_t OnRedo(int* kind);
    // One step without the refusal: the brush thread runs queued undos through it.
    int32_t UndoStep(bool redo, int* kind);
    bool CanUndo() const;
    bool CanRedo() const;
    void OnActivate();
    void OnDeactivate();
    void BeginFilterMode(void (*preview)());
    void EndFilterMode();
    // Frees the display caches (the view's tile cache and the cache pictures), which the
    // next paint rebuilds; the document and its undo steps stay. False while refused.
    bool HeapSecure();
    void OnResize(int width, int height);
    void OnUpdateView();
    void OnUpdateViewDirty();
    void OnDisplay();
    // Pixels of image replace those of layer id at (x, y); the layer and the
    // document count as edited. Not for the current layer or an unknown id.
    bool OnReceiveLayer(int id, CImage32& image, int x, int y);
    // Runs one autosave step on the GUI thread; false, without running it, while
    // the brush thread works.
    bool AutosaveStep(const std::function<void()>& step);
    // Runs action (an edit action, a fill, a document file operation) on the
    // canvas's edit context on the GUI thread. Refused, without running it, while
    // the brush thread works, a stroke is in progress or a pointer button is down
    // on the canvas, or when the canvas has no document. What the action itself
    // answers (its update flags, or 0 when it declined) is the action's to report.
    THeronGuard RunEdit(const std::function<void(CVazavEditContext&)>& action);

    bool Brushing() const;
    bool MouseDown() const;

    // ---- floating edits (refused, 0, while the brush thread works) ----
    // Ends the edit context's anchor operation, commits a pending layer move (its
    // flags are returned) and, with endLiquify, commits a pending liquify.
    int32_t EndFloating() { return EndFloating(true); }
    int32_t EndFloating(bool endLiquify);
    // The pending liquify committed as one step; before an edit only when the tool
    // is no longer the liquify brush and the document holds one pending.
    void EndLiquify();
    void EndLiquifyBeforeEdit();

    // ---- frames ----
    // A window that repaints on a timer (the canvas window polls every 20 ms) turns
    // frame pacing on and calls OnFrame once per displayed frame, before it takes the
    // repaint rectangles (TakeRepaintRects, QtCheckRepaint). With pacing on, a brush
    // event leaves its pyramid update and its redraw for the frame, which does them
    // once for every event since the last one (and first draws the moves whose passes
    // were held, below); no event is dropped or reordered, only the showing waits. With
    // pacing off (the default) every event shows at once, as a caller that never asks
    // for frames needs.
    // While a paced stroke draws, the pyramid levels above the one the view shows wait
    // for the stroke's end (its step and thumbnails see them complete); a view zoomed
    // to another level meanwhile gets them at its next frame. The window's tick is:
    //     canvas.OnFrame();              // or the brush thread shows it, see below
    //     canvas.QtCheckRepaint(widget); // the rectangles shown so far
    // False, nothing changed, while the brush thread works.
    bool SetFramePaced(bool on);
    bool FramePaced() const;
    // The frame: what the brush drew since the last frame is shown now on the GUI
    // thread, true. While the brush thread works, the thread is asked to show it after
    // the event it is running (or at once when it waits for events) and false is
    // returned: the window takes the repaint rectangles at its next poll, as before.
    bool OnFrame();
    // Whether a frame was asked for while the brush thread worked; cleared by asking.
    bool TakeFrameWanted() { return m_frameWanted.exchange(false, std::memory_order_acq_rel); }
    // What OnFrame does, without the refusal: for the thread that drives the canvas.
    // It draws the points of held passes first, whichever thread held them.
    void FrameStep();
    // A paced stroke's moves on the calling thread join their points to the stroke
    // without a drawing pass of their own, up to MAX_HELD_MOVES in a row, as the brush
    // thread's queued moves do: the next pass draws the same dabs in the same order and
    // blends their union once instead of each move's overlapping rectangle. The frame
    // draws what is held before it shows anything, and so does every other input
    // first (a press, a release, another pointer, a key, the wheel, an undo or redo,
    // pacing turned off).
    static constexpr int MAX_HELD_MOVES = 32;
    int HeldMoves() const { return m_heldMoves; }

    // ---- repaint ----
    // The client rectangles a repaint must show now, taken from the view's dirty
    // set under its lock, which is then empty: per region during a stroke with
    // partial update on, else the one bounding rectangle.
    std::vector<NRECT> TakeRepaintRects();
    bool QtCheckRepaint(QWidget* widget);
    void QtRepaint(QPainter* painter, QPaintEvent* event);
    // A copy of client rectangle r of the view image, made under the display lock.
    void CopyViewImage(const NRECT& r, CImage32& out);
    bool NeedRepaint(NRECT* rect, bool clear = false);
    int QtDrawLines(QPainter* painter);
    bool OnAnts();
    static int AntsCount();

    // ---- transform handles for a touch front end (client pixels, current view) ----
    // The eight handles of a rotate-and-zoom transform; false, none added, otherwise.
    bool GetTransformAnchorRotate(std::vector<CVector2<double>>& out) const;
    // The four corners of a free transform; false, none added, otherwise.
    bool GetTransformAnchorFree(std::vector<CVector2<double>>& out) const;

    // ---- view cache ----
    // The whole document at the largest power-of-two scale that fits width x height,
    // mirrored with a mirrored view when mirror is set. With reuse, the cache as it is
    // while the document, the selection display and its mirroring are unchanged,
    // whatever size is asked. While the brush thread works, the cache as it is.
    const CImage32& GetViewCache(int width, int height, bool mirror, bool reuse);
    const CImage32& GetViewCache(int width, int height, bool reuse) { return GetViewCache(width, height, true, reuse); }
    const CImage32& GetViewCache(int width, int height) { return GetViewCache(width, height, true, true); }
    const CImage32& GetViewCache() const { return m_viewCache; }
    const CImage32& GetViewCacheClient();
    int64_t GetViewCacheMs() const { return m_viewCacheMs; }
    double GetViewCacheScale() const { return m_cacheScale; }
    int ViewCacheRenders() const { return m_cacheRenders; }
    double GetViewCacheZoom() const { return m_pinchZoom; }
    double GetViewCacheRot() const { return m_pinchRot; }

    // ---- pinch preview from the view cache ----
    // Where the preview puts the cache under the pending pinch, with s' the view's zoom
    // over the cache scale times the pinch zoom and r the view's rotation plus the
    // pinch rotation. The cache of a mirrored view is itself mirrored, so its anchor
    // counts from the right edge and its picture turns the other way.
    // The top-left corner of the cache blitted unturned at s'.
    void GetViewCacheMatrix(double* scale, double* x, double* y) const;
    // s', the pinch anchor's point inside the cache, the current pinch centre and r.
    void GetViewCacheMatrix2(double* scale, double* anchorX, double* anchorY, double* centreX,
                             double* centreY, double* rot) const;
    // s', r and where the cache's own centre lands.
    void GetViewCacheMatrix3(double* scale, double* rot, double* x, double* y) const;
    // The window picture copied at the pinch start: the pinch zoom and rotation and
    // where its centre lands, moved as the fingers move it on screen.
    void GetViewCacheMatrix4(double* scale, double* rot, double* x, double* y) const;

    // ---- reports of the profiler ----
    std::vector<std::wstring> GetStrokeBenchResult();
    static std::vector<std::wstring> GetViewBenchResult();
    static std::vector<std::wstring> GetBucketBenchResult();
    static std::vector<std::wstring> GetLassoBenchResult();
    static std::vector<std::wstring> GetTransBenchResult();
    static void ClearStrokeBenchResult();
    static void ClearViewBenchResult();
    static void ClearBucketBenchResult();
    static void ClearLassoBenchResult();
    static void ClearTransBenchResult();
    std::wstring UsedMemoryString() const;

private:
    // The rest of a release whose work ran out of memory: the pointer id goes up.
    void LetGoShort(int id) noexcept;
    // Runs f with the view as the pinch in progress shows it, then restores the view.
    void WithPinchApplied(const std::function<void()>& f);
    void InitViewEvent();
    TouchEvent* Touch(int id);
    int ButtonOf(const TouchEvent* t) const;
    void UpdatePinch();
    void DrawMultiTouchMoveCPU();
    // The view cache rendered for a pinch, or an outside caller, without the refusal.
    const CImage32& RenderViewCache(int width, int height, bool mirror, bool reuse);
    bool ViewCacheCurrent(bool mirror) const;
    // Builds the pinch preview's pictures at the second finger's press.
    void BeginPinchPreview();
    // The pending pinch drawn from the view cache by the manager's test mode; the direct
    // redraw when the cache does not fit this pinch.
    void DrawMultiTouchMoveMipmap();
    bool PinchCacheUsable() const;
    void ClearPointers();
    // ClearPointers after letting go of a stroke whose release will not reach it.
    void ForgetPointers();
    // Whether this move of the stroke's pointer holds its pass, and the pass of the
    // moves held so far.
    bool HoldsMove() const;
    void DrawHeldMoves();

    HeronManager* m_manager;
    HeronData* m_data;
    std::unique_ptr<CVazavView> m_view;
    std::unique_ptr<CVazavEvent> m_event;
    int m_canvasId = 0;
    std::vector<TouchEvent> m_touches;
    bool m_pinchActive = false;
    bool m_penHovering = false;
    int m_pointerCount = 0;
    uint64_t m_lastFingerRelease = 0;
    uint64_t m_lastStylusRelease = 0;
    bool m_fingerReleased = false, m_stylusReleased = false;
    uint64_t m_mouseBlock = MOUSE_BLOCK_MS;
    int m_mouseDownCount = 0;
    int m_brushCancelCount = 0;
    int m_ignoreMouseCount = 0;
    int m_wheel = 0;
    CImage32 m_viewCache;
    CImage32 m_clientCopy;
    int64_t m_viewCacheMs = 0;
    int64_t m_cacheEditId = -1;
    bool m_cacheSelection = true;
    double m_cacheScale = 1.0;
    int m_cacheRenders = 0;
    // Whether the cache was rendered mirrored, and whether this pinch may draw from it.
    bool m_cacheMirrored = false;
    bool m_pinchCacheReady = false;
    double m_pinchOffsetX = 0, m_pinchOffsetY = 0;
    double m_pinchZoom = 1, m_pinchRot = 0;
    double m_pinchAnchorX = 0, m_pinchAnchorY = 0;
    // The stroke figures of the report's last lines.
    int m_reportInputs = 0, m_reportFragments = 0;
    double m_reportFragLen = 0, m_reportFragLen2 = 0, m_reportScatter = 0;
    std::function<uint64_t()> m_clock;
    std::atomic<bool> m_threadBusy{false};
    std::atomic<bool> m_threadBrushing{false};
    std::atomic<bool> m_frameWanted{false};
    // Moves of a paced stroke on the calling thread since its last pass.
    int m_heldMoves = 0;
};

// The press, move and release a stream of pressure samples makes.
class StylusState {
public:
    enum : int { Press = 0, Move = 1, Release = 2 };
    void SetPressure(double p);
    int State() const { return m_state; }
    bool Touching() const { return m_touching; }

private:
    bool m_touching = false;
    int m_state = Press;
};

} // namespace zelk
