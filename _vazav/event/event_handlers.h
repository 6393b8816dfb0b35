// The per-canvas input handlers an edit context owns: the pointer dispatcher, the
// brush stroke handler (event_brush.h) and the rubber-band previews.
//
// The dispatcher records every press, move and release and hands each phase of the
// gesture to the handler of the current tool: brush strokes to the brush handler;
// shape, fill and selection commits (event_commit.cpp); the floating transform drag
// (event_transform_drag.cpp); hover, guide editing and the preview choice
// (event_hover.cpp); vector, pen, layer and material moves (event_object_move.cpp).
// Every handler answers update flags, OR-ed into the event's result.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/mouse_stabilizer.h"
#include "_vazav/layer/layer_overlay_data.h"
#include "_vazav/layer/pen_object.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zelk {

class CVazavEvent;

class CVazavEventMouse {
public:
    explicit CVazavEventMouse(CVazavEvent* owner) : m_owner(owner) {}

    // ---- the dispatcher (event_mouse.cpp) ----

    // Pointer input in client pixels. Results are update flags.
    int32_t OnMouseDown(int button, double x, double y, double pressure);
    int32_t OnMouseMove(int button, double x, double y, double pressure);
    int32_t OnMouseUp(int button, double x, double y, double pressure);
    int32_t OnMouseDouble();
    // Polled by the timer: a 500 ms hold finishes a polygon or a guide as a double click.
    int32_t OnMouseLongHoldCheck();
    // Runs the callback of the view's overlay button at client (x, y); false when none.
    bool OnOverlayButton(double x, double y);

    // Pressed, accepted-press, stylus, long-hold, selection-move, double-click and
    // stamp flags cleared, the button 1.
    void InitStates();
    // Hand keys, layer, object, material and pen moves and the size drag cleared.
    void ClearStates();
    void ClearDragStates() { ClearStates(); }
    // A zoom key took over: the next zoom drag measures from the pointer.
    void InitLastZoom();
    int LastZoomResets() const { return m_lastZoomResets; }
    // The main window's auto-scroll steps since the press.
    void AddAutoScroll(double dx, double dy)
    {
        m_autoScrollX += dx;
        m_autoScrollY += dy;
    }

    // A press was accepted and not yet released.
    bool ButtonDown() const { return m_buttonDown; }
    bool MouseDown() const { return m_buttonDown; }
    void SetMouseDown(bool on) { m_buttonDown = on; }
    void SetMouseDown(bool on, double x, double y)
    {
        m_buttonDown = on;
        SetMouseDownCoord(x, y);
    }
    void SetButtonUp() { m_buttonDown = false; }
    bool Pressed() const { return m_pressed; }
    // The button of the press in progress; 1 when idle.
    int MouseButton() const { return m_button; }
    uint64_t MouseDownTime() const { return m_pressTime; }
    bool StylusDown() const { return m_stylusDown; }
    void SetStylusDown(bool on);
    // Set by the canvas controller while a second pointer is down.
    bool MultiPointer() const { return m_multiPointer; }
    void SetMultiPointer(bool on) { m_multiPointer = on; }
    bool CursorInside() const { return m_inside; }
    double ClientX() const { return m_clientX; }
    double ClientY() const { return m_clientY; }
    // Image positions of the pointer and of the press, and both after shape snapping.
    double ImageX() const { return m_imageX; }
    double ImageY() const { return m_imageY; }
    double PressX() const { return m_pressX; }
    double PressY() const { return m_pressY; }
    double PressClientX() const { return m_pressClientX; }
    double PressClientY() const { return m_pressClientY; }
    double SnapX() const { return m_snapX; }
    double SnapY() const { return m_snapY; }
    double SnapPressX() const { return m_snapPressX; }
    double SnapPressY() const { return m_snapPressY; }
    double PrevClientX() const { return m_prevClientX; }
    double PrevClientY() const { return m_prevClientY; }
    // Image point of the last brush point drawn.
    double StrokeEndX() const { return m_strokeEndX; }
    double StrokeEndY() const { return m_strokeEndY; }
    void SetStrokeEnd(double x, double y)
    {
        m_strokeEndX = x;
        m_strokeEndY = y;
    }
    bool SelectMoving() const { return m_selectMoving; }
    // Space was held when the last press began.
    bool SpaceAtPress() const { return m_spaceAtPress; }
    // Stores the press client point, its image point and both snapped.
    void SetMouseDownCoord(double x, double y);

    // A whole-layer move, or an anchor-state object move, is running.
    bool ObjectMoving() const;
    bool HandEnabled() const { return !m_selectMoving; }
    // 0 none, 1 move the view, 2 rotate it.
    int HandMode() const;
    bool HandModeNone() const { return HandMode() == 0; }
    bool HandModeMove() const { return HandMode() == 1; }
    bool HandModeRot() const { return HandMode() == 2; }
    // Rubber bands may show: space not held, no hand turn, no size drag.
    bool CanDisplayLine() const;

    // The eyedropper of the press and of the held keys.
    int32_t Spoit(int button, int ix, int iy);
    int32_t DoClickZoom(int button);
    int32_t DoRightSpoit(int button);

    // ---- shape, fill and selection commits (event_commit.cpp) ----

    // The fill and selection rectangle of the drag; (cw, ch) its view-aligned size.
    void GetFillSelectRect(double& x, double& y, double& w, double& h, double& cw, double& ch, bool aspect,
                           bool centre) const;
    int32_t DoFillSelectRect(int button, bool editable, bool selectable);
    int32_t DoFillSelectEllipse(int button, bool editable, bool selectable);
    // The rectangle of a brush-drawn shape.
    void GetBrushRect(double& x, double& y, double& w, double& h, bool aspect) const;
    int32_t DoStrokeLine();
    int32_t DoStrokeRect();
    int32_t DoStrokeEllipse();
    int32_t DoDivide();
    int32_t DoWand(int button);
    int32_t DoSelectMove();
    int32_t DoGrad();
    // phase 0 press, 1 drag, 2 release.
    int32_t DoBucket(int button, int phase);
    // The press of a select tool over a selected pixel starts a selection move; each
    // drag step moves the marching ants by it.
    void BeginSelectMove(int button, bool selectable);
    void SelectMoveDrag();

    // ---- floating transform drag (event_transform_drag.cpp) ----

    // The press over floating content: which handle the drag takes. Nothing while no
    // floating transform is active.
    int32_t TransformPress(double x, double y);
    // One hover step of the drag to client (x, y), (dx, dy) the client movement.
    void TransformOp(double x, double y, double dx, double dy);

    // ---- hover, guide editing and preview choice (event_hover.cpp) ----

    // inside is not used: the pointer may be outside during a drag.
    int32_t OnMouseHover(double x, double y, bool inside);
    // Guide placement and curve-guide edits of a press; handled: the press is consumed.
    void CheckMouseDownSnap(int button, int32_t& flags, bool& handled);
    // The rubber band and caption for the current tool and gesture.
    int32_t DisplayLines(int button);

    // ---- vector object edits (event_vector_move.cpp) ----

    // The path tool's press: vertex add, move, removal and pick. Each press and drag
    // hook checks its own tool, keys and layer; editable is the press's, taken before
    // the press was recorded.
    int32_t PathPress(bool editable);
    // One drag step of a pick stretch.
    void PickDrag(bool editable);
    // One drag step of an object move; (dx, dy) the image-space movement of the last hover.
    void ObjectMoveDrag(double dx, double dy);
    // Moves the dragged vertex to the pointer.
    void VectorOp();
    // The path tool's release at client (x, y): vertex edits and object moves commit.
    int32_t VectorRelease(double x, double y);
    // A vertex move or pick stopped short of its release: its change and step stay, and
    // are finished as a release finishes them.
    void FinishVectorEdit();

    // ---- pen, material and layer moves (event_object_move.cpp) ----

    // The path tool's press on a raster layer with materials, and on a pen layer.
    int32_t MaterialPress(bool editable);
    int32_t PenPress(bool editable);
    // The move tool's press: a part lifted into the floating object, or a whole-layer
    // move begun. editable may change: the press can pick another layer first.
    int32_t MovePress(int button, bool& editable, bool selectable);
    // One drag step; (dx, dy) the image-space movement of the last hover.
    void PenDrag(double dx, double dy);
    void MaterialDrag(double dx, double dy);
    int32_t LayerMoveDrag(double dx, double dy, bool editable);
    // The path pen layer's stroke under the pointer.
    void PenHover();
    void PenRelease();
    int32_t DoMaterialMove();
    int32_t DoMaterialStretch();
    int32_t DoLayerMove();
    int32_t OnLayerMoveDone();
    int32_t OnLayerMoveCancel();
    // A drag was aborted.
    void CancelDrag();
    bool PenMoving() const { return m_penMoving; }
    int PenHoverStroke() const { return m_penHover; }
    int PenTransform() const { return m_penTransform; }

    // The hand keys are held: drags scroll or turn the view.
    bool m_handMoveKey = false;
    bool m_handRotKey = false;
    bool m_layerMoving = false;
    bool m_selectMoving = false;
    // Smooths dense stylus samples.
    CMouseStabilizer m_stabilizer;

private:
    // ---- the dispatcher's own ----
    // Tracks the pointer: client, image and snapped points.
    void Track(double x, double y);
    // Client (x, y) to its image point, that point snapped, and the snapped point's
    // client position.
    void MapPoint(double x, double y, double& ix, double& iy, double& sx, double& sy, double& scx,
                  double& scy) const;
    // (x, y) image pixels through the shape snapping of the snap guides.
    void SnapPoint(double x, double y, double& sx, double& sy) const;
    // The movement of the last hover in image space (zoom, mirror and turn undone).
    void DragDelta(double& dx, double& dy) const;
    // A drag sample close to the last one is averaged with the samples before it.
    void Stabilise(double& x, double& y, double& pressure);
    // One step of the brush-size drag to the pointer's x.
    int32_t SizeDrag(double x);
    // The brush line from the last stroke's end to the press (the straight-line key).
    int32_t StraightLine();
    // The brush tool, or any tool while the selection is edited with a pen.
    bool BrushTool() const;
    // The tool builds polygons or curves and the held keys let it.
    bool PolygonTool() const;
    // After a double click the next press starts nothing on these tools.
    bool SwallowsSecondClick() const;
    // The stamp brush's source key, and the press after it that fixes the offset.
    int32_t StampPress();
    // A polygon or curve point of the press; the right button takes the last one back.
    void PolygonPress(int button, bool editable, bool selectable);
    // The view moved or turned by the hand gestures.
    void HandDrag(double x, double y);
    // The zoom keys held: the drag zooms by steps or continuously.
    int32_t ZoomDrag(double x, double y);
    // The edit context's colour pick at image (ix, iy), Shift swapping.
    int32_t AskPick(int ix, int iy);
    // Guide edits of the curve bar finished; ALIGN when the press spanned an ellipse.
    int32_t FinishCurveEdit();
    // A double click reset the view's turn (at m_rotationResetTime).
    bool m_rotationReset = false;

    // ---- commits' own ----
    // The release of a rectangle or ellipse tool: fill, selection or the path tool's pick.
    int32_t CommitRectOrEllipse(int button, bool editable, bool selectable, bool ellipse);
    // The path tool's rubber band over vector objects or pen strokes.
    int32_t PathRect(bool selectable);
    // A selection move whose pointer left the press pixel.
    bool SelectDragged() const;
    // Whole image pixels the selection is being moved by.
    void SelectMoveOffset(int& dx, int& dy) const;
    bool BrushShapeMode(int mode) const;
    int32_t BucketFill(int x, int y);

    // ---- transform drag's own ----

    // ---- hover's own ----
    // The view's overlay shows the guide being placed at the pointer.
    void ShowGuideEdit() const;
    // Guide placement and curve edits of a hover at client (x, y); true when the
    // hover ends there.
    bool HoverGuide(double x, double y);
    // A 3D guide object under the pointer becomes its scene's current one.
    bool Hover3D();

    // ---- preview choice's own ----

    // ---- vector moves' own ----
    // The press's object grabs (the hovered selection, a text layer, a text object)
    // and the path tool's vertex edits.
    void PressObjectHover();
    int32_t PressTextLayer();
    int32_t PressTextObject();
    int32_t PressVertexEdit();

    // ---- pen, material and layer moves' own ----

    CVazavEvent* m_owner;
    // Gesture state.
    bool m_afterDouble = false;
    CStrokePoint m_sample, m_prevSample;
    bool m_pressed = false;
    // Read by the GUI thread's busy test while the brush thread handles the press.
    std::atomic<bool> m_buttonDown{false};
    int m_button = 1;
    bool m_stylusDown = false;
    bool m_polygonAtPress = false;
    bool m_spaceAtPress = false;
    uint64_t m_pressTime = 0;
    uint64_t m_lastPressTime = 0;
    bool m_longHoldDone = false;
    uint64_t m_rotationResetTime = 0;
    uint64_t m_lastHandTime = 0;
    bool m_zoomDragged = false;
    bool m_multiPointer = false;
    // The bucket gesture: drag-fill begun, the composite colour at the press, and
    // what this gesture has filled.
    bool m_bucketDrag = false;
    TBpp32 m_bucketColour{};
    CImageTile<CImage8> m_bucketMask;
    double m_strokeEndX = 0, m_strokeEndY = 0;
    // The active vector layer's centre when a move begins.
    double m_vectorCentreX = 0, m_vectorCentreY = 0;
    bool m_materialMoving = false, m_materialRotating = false, m_penMoving = false;
    double m_penMoveX = 0, m_penMoveY = 0;
    int m_penHover = -1, m_penHoverPrev = -1;
    int m_penTransform = -1;
    NRECT m_penRect{};
    std::vector<CPenObject> m_penObjects;
    CVazavLayerOverlayProp m_materialProp{};
    double m_zoomRefX = 0, m_zoomRefY = 0;
    int m_lastZoomResets = 0;
    double m_hoverDX = 0, m_hoverDY = 0;
    bool m_inside = false;
    double m_clientX = 0, m_clientY = 0;
    double m_imageX = 0, m_imageY = 0;
    double m_pressClientX = 0, m_pressClientY = 0;
    double m_pressX = 0, m_pressY = 0;
    double m_handRefX = 0, m_handRefY = 0;
    double m_snapClientX = 0, m_snapClientY = 0;
    double m_snapX = 0, m_snapY = 0;
    double m_snapPressClientX = 0, m_snapPressClientY = 0;
    double m_snapPressX = 0, m_snapPressY = 0;
    double m_prevClientX = 0, m_prevClientY = 0;
    double m_autoScrollX = 0, m_autoScrollY = 0;
    // The size key's drag is running, has changed the size, and its last client x.
    bool m_sizeDrag = false;
    bool m_sizeChanged = false;
    int m_sizeDragX = 0;
    bool m_stampSource = false;
    CVector2<int> m_stampFrom{0, 0}, m_stampTo{0, 0};
    bool m_stampPending = false;
    // A press of the text tool took a text layer to move.
    bool m_textMove = false;
};

class CVazavEventDisplay {
public:
    explicit CVazavEventDisplay(CVazavEvent* owner) : m_owner(owner) {}

    // Each repaints the view's display image, which clears the last rubber band, and
    // queues the new outline as overlay lines in client pixels, once per symmetric copy.
    void DisplayBrushStraight();
    void DisplayRect();
    void DisplayRectPath();
    void DisplayEllipse();
    void DisplayPolygon(bool closed);
    void DisplayLine();
    // The number of symmetric copies drawn, 0 when none.
    int DisplayCurve();

private:
    CVazavEvent* m_owner;
};

} // namespace zelk
