// The edit context of one canvas: what the canvas controller feeds with pointer,
// stylus, key, wheel and timer input, and the first argument of the document edit
// operations. It binds one view to the shared application state (tool, control,
// settings record), owns the canvas's input handlers, the key history and its rules,
// and the points of a polygon being clicked, and answers what the handlers ask:
// may the active layer be edited, which selection operation do the held keys ask
// for, which layer lies under a point.
//
// Modes: 0 edit, 1 filter preview, 2 view, 3 wait. Only mode 0 edits; in mode 3 the
// timer, stylus samples, keys and double clicks answer 0 at once.
//
// Operations that change what the front end shows return update flags: 0x1 LAYER,
// 0x2 OBJECT, 0x4 BRUSHCONTROL, 0x10 NAVI, 0x20 NAVI_R, 0x40 ALIGN, 0x80 OBJECT_R,
// 0x100 CHILD, 0x200 CHILD_R, 0x800 LAYER_R, 0x2000 TOOL, 0x20000 LAYERACTIVE, 0x40000 CHILD_SCROLL.
//
// One thread at a time drives a context: the GUI thread, or the canvas's brush
// thread while it draws. While the installed busy flag is set the key, wheel and
// timer entries refuse with 0, so the GUI thread never touches a document the brush
// thread is drawing on.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/anchor_info.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/key_state.h"
#include "zelk/core/button_type.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk_sys.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CVazavControl;
class CVazavEngine;
class CVazavLayer;
class CVazavSystem;
class CVazavTool;
class CVazavUndo;
class CVazavView;

namespace update {
constexpr int32_t LAYER = 0x1;
constexpr int32_t OBJECT = 0x2;
constexpr int32_t BRUSHCONTROL = 0x4;
constexpr int32_t NAVI = 0x10;
constexpr int32_t NAVI_R = 0x20;
constexpr int32_t ALIGN = 0x40;
constexpr int32_t OBJECT_R = 0x80;
constexpr int32_t CHILD = 0x100;
constexpr int32_t CHILD_R = 0x200;
constexpr int32_t BRUSHLIST = 0x400;
constexpr int32_t LAYER_R = 0x800;
constexpr int32_t TOOL = 0x2000;
constexpr int32_t LAYERACTIVE = 0x20000;
constexpr int32_t CHILD_SCROLL = 0x40000;
} // namespace update

class CVazavEvent : public CVazavEditContext {
public:
    enum TMode : int { ModeEdit_ = 0, ModeFilter_ = 1, ModeView_ = 2, ModeWait_ = 3 };
    // The held-key states the key rules derive (9 and 11 never occur).
    enum TKeyState : int {
        KeyNone = 0,
        KeyHandMove = 1,
        KeyHandRot = 2,
        KeySpoit = 3,
        KeySpoitShift = 4,
        KeyStampGet = 5,
        KeyZoomIn = 6,
        KeyZoomOut = 7,
        KeyBrushStraight = 8,
        KeyBrushSize = 10,
        KeyActive = 12,
        KeyPath = 13,
    };
    // Milliseconds one timer tick may spend on a pen layer's redraw.
    static constexpr uint64_t PEN_TIMER_BUDGET_MS = 100;

    // view, undo and control must outlive the context; tablet may be null.
    CVazavEvent(CVazavView* view, CVazavUndo* undo, CVazavControl* control, CTablet* tablet);
    ~CVazavEvent();
    CVazavEvent(const CVazavEvent&) = delete;
    CVazavEvent& operator=(const CVazavEvent&) = delete;

    CVazavView* View() const override { return m_view; }
    CVazavEngine* Core() const override;
    // The document's active layer; null without a document or a layer.
    CVazavLayer* ActiveLayer() const;
    CVazavControl* Control() const override { return m_control; }
    // The document's undo history; null records nothing.
    CVazavUndo* Undo() const override { return m_undo; }
    CVazavTool* Tool() const override;
    bool MouseButtonHeld() const override;
    double ViewRotation() const override;
    // The move tool's pending-move flag, for the layer move actions.
    bool LayerMoveFlag() const override;
    void SetLayerMoveFlag(bool on) override;
    // The moved object snapped to the shared alignment guides and the settings' grid at
    // the view's zoom.
    void SnapMovedVector(CVazavVector& object) const override;
    // The view's floating content.
    CVazavViewFloating* Floating() const override;
    // The document's settings record; a default one when it has none.
    const CVazavSystem& System() const;
    CTablet* Tablet() const { return m_tablet; }
    CVazavEventMouse* Mouse() const { return m_mouse.get(); }
    CVazavEventBrush* Brush() const { return m_brush.get(); }
    CVazavEventDisplay* Display() const { return m_display.get(); }
    CKeySequence& Keys() { return m_keys; }
    const CVazavKeyState* KeyRules() const { return m_keyRules.get(); }

    // The brush thread's drawing flag (not owned; null: never busy).
    void SetBrushThreadBusy(const std::atomic<bool>* busy) { m_brushBusy = busy; }

    void InitStates(bool clearKeys);
    void ClearStates(bool clearKeys);

    // ---- mode ----
    void SetMode(int mode)
    {
        m_mode = mode;
        m_filterPreview = nullptr;
    }
    int GetMode() const { return m_mode; }
    bool ModeEdit() const { return m_mode == ModeEdit_; }
    bool ModeFilter() const { return m_mode == ModeFilter_; }
    bool ModeView() const { return m_mode == ModeView_; }
    bool ModeWait() const { return m_mode == ModeWait_; }
    void SetModeFilterPreviewCallback(void (*callback)()) { m_filterPreview = callback; }
    void CallModeFilterPreview();
    void CallModeFilterOrigin();

    // ---- pointer input (client pixels) ----
    int32_t OnMouseDown(int button, double x, double y, double pressure);
    int32_t OnMouseMove(int button, double x, double y, double pressure);
    int32_t OnMouseUp(int button, double x, double y, double pressure);
    int32_t OnMouseHover(double x, double y, bool inside);
    int32_t OnMouseDouble();
    // A brush press or move of button 1 or 2, as a stroke point for the brush handler.
    int32_t OnMouseBrushDraw(int button, double x, double y, double pressure);
    int32_t OnBrushClose(const CStrokePoint& point);
    void OnCancelDrag();

    // ---- timer ----
    // Advances every running pen-layer redraw by one timed step. Wait mode or a busy
    // brush thread: 0 with the out-parameters untouched.
    int32_t OnTimer(bool& longHold, bool& redrawn);

    // ---- questions about the canvas ----
    bool Editable() const;
    bool Selectable() const;
    // 1 add, 2 subtract, 3 intersect from the held keys, else the control's choice.
    int SelectOp() const;
    bool SelectKeydown() const;
    bool NoKeydown() const { return m_keys.NoKeydown(); }
    bool EllipseKeyDown() const { return m_keys.JustKeydown(key::Control); }
    bool CursorIsInsideCanvas() const;
    // The fill rectangle, ellipse and frame rectangle cannot draw on a vector layer
    // through a turned or mirrored view.
    bool RectEllipseEnabled() const;
    // The current selection mask at the pointer: 255 while no tile of it holds
    // pixels, 0 outside the canvas.
    int SelectPixelGet() const;
    bool SelectPixelExists() const;
    // The material of the active layer under the pointer, -1 for none.
    int InsideMaterial() const;
    // A layer move is pending, or lifted content has been shifted.
    bool LayerMoving() const;
    // While the selection is dragged: the pointer minus the press, per axis; else 0.
    double SelectMoveX() const;
    double SelectMoveY() const;

    // ---- text ----
    // Whether text may be edited on the active layer (useActive) or on layer.
    bool EditableText(bool useActive, int layer) const;
    // With the text tool: the text layer under the pointer, the active one first,
    // else the lowest; false and layer untouched when none.
    bool CanEditTextLayer(int& layer) const;
    // With the text tool: the first visible text object under the pointer, layers
    // from the top; with activate its layer becomes active.
    bool CanEditTextVector(int& layer, int& object, bool activate);
    // A click at image point (x, y) may start a new text.
    bool CanAddText(double x, double y) const;

    // ---- active vector object ----
    bool ChangeActiveObject(int layer, int object);
    int ActiveObjectLayer() const { return m_activeLayer; }
    int ActiveObjectIndex() const { return m_activeObject; }

    // ---- snap guides ----
    // The curve guide becomes the ellipse spanned by the press and the pointer;
    // with checkSize one of half-extent product 9 or less is refused.
    bool SetSnapCurveEllipse(bool checkSize);
    // With Control held over the curve guide: the curve point nearest the pointer
    // within 8 client pixels (distance given), else -1.
    int OnSnapCurveVertex(double* distance) const;

    // The current brush has a script base (ScriptBaseShown: and the pen is the tool).
    bool ScriptBaseEnabled() const;
    bool ScriptBaseShown() const;
    // The view is told the control's current brush (its guide marks read it).
    void SetCurrentBrush();

    // ---- base lines ----
    // Crosshair lines through the pointer over the whole view.
    void OnBase();
    bool BaseLinesShown() const { return m_baseLines; }

    // ---- layer picking ----
    // The top-most layer showing a pixel at image point (x, y) becomes active, draft
    // layers only where no other shows one; its material, or its top-most vector
    // object, under the point becomes the only one chosen. 0 when none shows a pixel.
    int32_t SetLayerActive(int x, int y);
    int32_t SetLayerActive();

    // ---- modifier keys ----
    int32_t OnKeyDown(int code);
    int32_t OnKeyUp(int code);
    void ChangeKeyState();
    void ClearKeyState();
    int KeyState() const { return m_keyState; }
    bool EndHandUpdatePending() const { return m_endHandUpdatePending; }
    void SetEndHandUpdatePending(bool on) { m_endHandUpdatePending = on; }

    // ---- polygon points (image pixels) ----
    std::vector<CVector2<double>>& PolygonPoints() { return m_points; }
    // Applies the clicked points with the current tool; 0 when none was clicked.
    int32_t FinishPolygon();

    // ---- stylus samples ----
    bool UseMouseEvent() const;
    bool UseStylusEvent() const { return !UseMouseEvent(); }
    bool HoveringWintab() const;
    bool LowBrushLatency() const;
    void CheckThroughTablet(double x, double y);
    // A raw sample in client pixels; pressure 0 ends the stroke (closed then tells
    // whether it had points).
    int32_t OnStylus(CStrokePoint sample, bool& closed);
    bool SubPixelInput() const { return m_subPixel; }
    void SetSnapDrag(bool on) { m_snapDrag = on; }
    // Set while the guide-placement flag of the snap guides is up (read by the
    // stylus rules).
    void SetGuidePlacing(bool on) { m_guidePlacing = on; }
    bool GuidePlacing() const { return m_guidePlacing; }

    // ---- view commands ----
    int32_t OnWheelDown(int x, int y);
    int32_t OnWheelUp(int x, int y);
    int32_t OnWheelDown();
    int32_t OnWheelUp();
    int32_t OnWheelDownCenter();
    int32_t OnWheelUpCenter();
    int32_t OnSetZoom(double zoom);
    int32_t OnMulZoom(double factor);
    void OnDragZoom(int imageX, int imageY, int clientX, int clientY, int distance);
    void OnNaviZoom(double x, double y, double percent);
    void OnNaviMouseMove(double x, double y);
    void OnNaviMouseUp();
    void EndHandUpdate();
    int32_t OnViewRotate(bool direction, int step);

    // ---- handles under the pointer ----
    CAnchorInfo& Anchor() { return m_anchor; }
    const CAnchorInfo& Anchor() const { return m_anchor; }
    CTransformInfo& TransformState() { return m_transform; }
    const CTransformInfo& TransformState() const { return m_transform; }
    // The canvas window's material properties dialog, opened from the material strip.
    void SetMaterialPropCallback(void (*callback)()) { m_materialProp = callback; }
    void CallMaterialProp()
    {
        if (m_materialProp) m_materialProp();
    }

    // ---- captions ----
    // The status readouts of the pointer: the default and temporary texts, the drag's
    // offset, rectangle and ruler, and the colour under the pointer.
    void SetCaptionDefault();
    void SetCaptionTemporary() { m_captionTemp.clear(); }
    void SetCaptionOffset();
    void SetCaptionRect(double x, double y, double w, double h);
    void SetCaptionRuler();
    void SetCaptionColor();
    void SetCaptionTemporary(const std::wstring& text) { m_captionTemp = text; }
    const std::wstring& CaptionTemporary() const { return m_captionTemp; }

    // ---- edits of other tools the dispatcher reaches; each answers 0 (nothing
    // handled) until that edit exists ----
    int32_t DoSpoit(int x, int y, bool swap);

    // The pointer was within reach of the curve guide at the press.
    bool SnapCurveHover() const { return m_snapCurveHover; }
    void SetSnapCurveHover(bool on) { m_snapCurveHover = on; }
    bool TransformShown() const;

    // ---- canvas cursor ----
    // The cursor number for the tool, the active layer, the held keys, what lies under
    // the pointer and the drag (numbers in canvas_cursor.h).
    int Cursor() const;

private:
    bool Refused() const { return ModeWait() || (m_brushBusy && m_brushBusy->load()); }
    // The active layer may take edits: visible and unlocked.
    bool ActiveLayerOpen() const;
    bool RightButtonSpoit() const;
    // The preconditions shared by the text-layer and text-object searches.
    bool TextToolReady() const;
    bool PointerInText(const CVazavLayer& layer) const;
    int32_t Wheel(bool in, const int* x, const int* y);
    void RedrawView();

    CVazavView* m_view;
    CVazavUndo* m_undo;
    CVazavControl* m_control;
    CTablet* m_tablet;
    bool m_subPixel = false;
    bool m_snapDrag = false;
    bool m_busy = false;
    std::unique_ptr<CVazavEventBrush> m_brush;
    std::unique_ptr<CVazavEventDisplay> m_display;
    std::unique_ptr<CVazavEventMouse> m_mouse;
    int m_mode = ModeEdit_;
    void (*m_filterPreview)() = nullptr;
    std::wstring m_captionCoord, m_captionTemp, m_captionTool;
    CKeySequence m_keys;
    std::unique_ptr<CVazavKeyState> m_keyRules;
    int m_keyState = KeyNone;
    bool m_endHandUpdatePending = false;
    bool m_baseLines = false;
    std::vector<CVector2<double>> m_points;
    int m_activeLayer = -1, m_activeObject = -1;
    bool m_guidePlacing = false;
    bool m_snapCurveHover = false;
    const std::atomic<bool>* m_brushBusy = nullptr;
    CAnchorInfo m_anchor;
    CTransformInfo m_transform;
    void (*m_materialProp)() = nullptr;

public:
    // ---- eyedropper ----
    // Whether a pick at image point (x, y) gives a colour; swap exchanges the canvas
    // and active-layer sources. The second form asks at the pointer.
    bool CanSpoit(int x, int y, bool swap) const;
    bool CanSpoit(bool swap) const;
    // The canvas colour at (x, y) as the eyedropper sees it, averaged over its radius.
    TBpp32 SpoitColorCanvas(int x, int y) const;
    // ---- caption texts ----
    const std::wstring& CaptionCoord() const { return m_captionCoord; }
    const std::wstring& CaptionTool() const { return m_captionTool; }
};

// The texts of the canvas status readout, built from the edit context's state.
struct CVazavCaption {
    static std::wstring Coord(const CVazavEvent& event);
    // Empty when nothing is being moved.
    static std::wstring Offset(const CVazavEvent& event);
    static std::wstring Rect(const CVazavEvent& event);
    static std::wstring Color(const CVazavEvent& event);
    static std::wstring Ruler(const CVazavEvent& event);
    // The hint line for the current tool.
    static std::wstring Default(const CVazavEvent& event);
};

} // namespace zelk
