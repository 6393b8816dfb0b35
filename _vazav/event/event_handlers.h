// The per-canvas input handlers an edit context owns: the pointer dispatcher, the
// brush stroke handler (event_brush.h) and the rubber-band previews.
//
// The dispatcher records every press, move and release and hands each phase of the
// gesture to the handler of the current tool by its table: brush strokes to the
// brush handler; fills, selections, moves, previews and the eyedropper to their
// handlers, which answer 0 (nothing handled) until their tools' edits exist.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/mouse_stabilizer.h"

#include <cstdint>

namespace zelk {

class CVazavEvent;

class CVazavEventMouse {
public:
    explicit CVazavEventMouse(CVazavEvent* owner) : m_owner(owner) {}

    // Pointer input in client pixels. Results are update flags.
    int32_t OnMouseDown(int button, double x, double y, double pressure);
    int32_t OnMouseMove(int button, double x, double y, double pressure);
    int32_t OnMouseUp(int button, double x, double y, double pressure);
    // inside: the pointer is over the view.
    int32_t OnMouseHover(double x, double y, bool inside);
    int32_t OnMouseDouble() { return 0; }
    int32_t OnMouseLongHoldCheck() { return 0; }

    // Pressed and accepted-press flags cleared, the button 1.
    void InitStates();
    void ClearDragStates() { m_selectMoving = false; }
    void CancelDrag() { ClearDragStates(); }
    void OnLayerMoveDone() { m_layerMoving = false; }
    void OnLayerMoveCancel() { m_layerMoving = false; }
    // A zoom key took over: the next zoom click or drag starts afresh.
    void InitLastZoom() { ++m_lastZoomResets; }
    int LastZoomResets() const { return m_lastZoomResets; }

    // A press was accepted and not yet released.
    bool ButtonDown() const { return m_buttonDown; }
    bool MouseDown() const { return m_buttonDown; }
    void SetMouseDown(bool on) { m_buttonDown = on; }
    void SetButtonUp() { m_buttonDown = false; }
    bool Pressed() const { return m_pressed; }
    // The button of the press in progress; 1 when idle.
    int MouseButton() const { return m_button; }
    uint64_t MouseDownTime() const { return m_pressTime; }
    bool CursorInside() const { return m_inside; }
    double ClientX() const { return m_clientX; }
    double ClientY() const { return m_clientY; }
    // Image positions of the pointer and of the press.
    double ImageX() const { return m_imageX; }
    double ImageY() const { return m_imageY; }
    double PressX() const { return m_pressX; }
    double PressY() const { return m_pressY; }
    // Image point of the last brush point drawn.
    double StrokeEndX() const { return m_strokeEndX; }
    double StrokeEndY() const { return m_strokeEndY; }
    void SetStrokeEnd(double x, double y)
    {
        m_strokeEndX = x;
        m_strokeEndY = y;
    }
    // Stores the press client point and its image point.
    void SetMouseDownCoord(double x, double y);

    // ---- the handlers of the other tools, called by the dispatch table ----
    // Each answers 0 (nothing handled) until its tool's edits are built.
    int32_t Spoit(int button, int ix, int iy);
    int32_t DoBucket(int button, int phase);
    int32_t DoFillSelectRect(int button, bool editable, bool selectable);
    int32_t DoFillSelectEllipse(int button, bool editable, bool selectable);
    int32_t DoDivide();
    int32_t DoStrokeLine();
    int32_t DoStrokeRect();
    int32_t DoStrokeEllipse();
    int32_t DoWand(int button);
    int32_t DoSelectMove();
    int32_t DoGrad();
    int32_t DoLayerMove();
    int32_t DoMaterialMove();
    int32_t DoMaterialStretch();
    int32_t DoClickZoom(int button);
    int32_t DoRightSpoit(int button);
    int32_t DisplayLines(int button);

    // The hand keys are held: drags scroll or turn the view.
    bool m_handMoveKey = false;
    bool m_handRotKey = false;
    bool m_layerMoving = false;
    bool m_selectMoving = false;
    // Smooths dense stylus samples.
    CMouseStabilizer m_stabilizer;

private:
    void Track(double x, double y);
    // The brush tool, or any tool while the selection is edited with a pen.
    bool BrushTool() const;

    CVazavEvent* m_owner;
    bool m_pressed = false;
    bool m_buttonDown = false;
    int m_button = 1;
    uint64_t m_pressTime = 0;
    uint64_t m_lastPressTime = 0;
    bool m_inside = false;
    double m_clientX = 0, m_clientY = 0;
    double m_imageX = 0, m_imageY = 0;
    double m_pressX = 0, m_pressY = 0;
    double m_pressClientX = 0, m_pressClientY = 0;
    double m_strokeEndX = 0, m_strokeEndY = 0;
    int m_lastZoomResets = 0;
};

class CVazavEventDisplay {
public:
    explicit CVazavEventDisplay(CVazavEvent* owner) : m_owner(owner) {}

    void DisplayBrushStraight() { ++m_straightShown; }
    void DisplayLine() {}
    int StraightShown() const { return m_straightShown; }

private:
    CVazavEvent* m_owner;
    int m_straightShown = 0;
};

} // namespace zelk
